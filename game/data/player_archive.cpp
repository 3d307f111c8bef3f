#include "game/data/player_archive.hpp"

#include "game/data/json_record.hpp"

namespace tilefall {

ArchiveText ParseArchive(std::string_view bytes, TextEncoding encoding) {
  ArchiveText r;
  const std::string text = DecodeText(bytes, encoding);
  if (text.empty()) return r;
  json_record::Json j;
  if (!json_record::ParseText(text, j, r.error)) {
    r.status = ArchiveText::Status::Error;
    return r;
  }
  if (j.is_null()) return r;
  auto record = std::make_shared<PlayerInfo>();
  if (!json_record::Read(j, *record, r.error)) {
    r.status = ArchiveText::Status::Error;
    return r;
  }
  r.status = ArchiveText::Status::Record;
  r.record = std::move(record);
  return r;
}

void WriteArchive(const PlayerInfo& info, std::string& out) {
  json_record::Writer(out).Object(info);
  out.push_back('\n');
}

}  // namespace tilefall
