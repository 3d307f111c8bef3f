#pragma once
// The archive text, apart from the file system: what the file's bytes mean
// and what bytes a record is written as.

#include <memory>
#include <string>
#include <string_view>

#include "game/data/records.hpp"
#include "game/data/text_encoding.hpp"

namespace tilefall {

// The format version a new archive is written with.
inline constexpr float kArchiveVersion = 1.5f;

// The name of a player who has not chosen one, or who cleared theirs.
inline constexpr std::string_view kDefaultPlayerName = "游客";

// A new archive's record.
std::shared_ptr<PlayerInfo> NewPlayerInfo();

struct ArchiveText {
  enum class Status {
    Record,      // `record` holds the parsed record
    Empty,       // no text (or JSON null): there is no archive
    Error,       // not an archive; `error` says why
    ReadFailed,  // the file is there but could not be read; `error` says why
  };
  Status status = Status::Empty;
  std::shared_ptr<PlayerInfo> record;
  std::string error;
};

// Decodes the file's bytes in `encoding` (a matching byte-order mark is
// dropped) and parses them as a `PlayerInfo`. A key the text lacks takes a new
// archive's value (the version excepted: a text without one is of no known
// version); values the game cannot play with are brought into range: a
// negative balance reads as 0, a level below 1 as 1.
ArchiveText ParseArchive(std::string_view bytes, TextEncoding encoding);

// Appends the record's file content: one JSON object and a line feed.
void WriteArchive(const PlayerInfo& info, std::string& out);

}  // namespace tilefall
