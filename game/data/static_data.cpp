/*
 * Loads the skin, level and task tables and the player's archive, and writes the archive back.
 * InitInfo drives start-up: the archive is read or created, the tables are filled, and then the
 * selected skin is checked against them. Later saves serialize playerInfo into a buffer and queue
 * it on a background writer, whose outcomes are collected by PollSaves and recorded by Report. Two
 * flags carry the state of saving: savingOff_ stops queued saves altogether, and saveFailing_
 * follows the latest reported result.
 */
#include "game/data/static_data.hpp"

#include <filesystem>
#include <fstream>

#include "engine/core/app_paths.hpp"
#include "engine/core/file_io.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "game/data/json_record.hpp"

namespace tilefall {
namespace {

// The name is appended to ConfigPath to form the resource name, so it must match the table's
// resource; a new row type needs its own specialization.
template <class T>
constexpr std::string_view RowName();
template <>
constexpr std::string_view RowName<RoleInfo>() { return "RoleInfo"; }
template <>
constexpr std::string_view RowName<LevelInfo>() { return "LevelInfo"; }
template <>
constexpr std::string_view RowName<TaskInfo>() { return "TaskInfo"; }

// A table that cannot be loaded leaves the map as it was, and start-up goes on without its rows.
template <class T>
void Fill(StaticData& data, OrderedMap<int, std::shared_ptr<T>>& table) {
  auto rows = data.LoadInfo<T>(StaticData::ConfigPath, RowName<T>());
  if (!rows) return;
  for (auto& row : *rows) {
    // Copied before the row is moved into Add, because the warning needs the id even when the row
    // was turned away.
    const int id = row->ID;
    if (!table.Add(id, std::move(row)))
      eng::log::warning(std::string(RowName<T>()) + ": id " + std::to_string(id) + " repeated; the first row is kept");
  }
}

}  // namespace

std::string StaticData::ArchiveFilePath() const {
  std::string p = eng::persistentDataPath();
  p.push_back('/');
  p.append(ArchiveFileName);
  return p;
}

// Must run before GetPlayerInfo loads a record: once playerInfo is set this returns at once,
// without the version check or the tables. The skin check comes last because it needs both the
// record and the skin table.
void StaticData::InitInfo() {
  if (playerInfo) return;
  InitArchive();
  LoadInfo();
  FallBackToAKnownSkin();
}

void StaticData::FallBackToAKnownSkin() {
  // With an empty skin table there is nothing to choose from, so the selection stays as stored.
  // Otherwise the replacement is the first row of the JSON array, since the map keeps insertion
  // order.
  if (roleInfoDic.size() == 0 || GetRoleInfo(playerInfo->SelectRoleID)) return;
  // Without a row there is no runner to race with.
  const int first = roleInfoDic.begin()->second->ID;
  eng::log::warning("selected skin " + std::to_string(playerInfo->SelectRoleID) +
                    " has no row in the skin table; skin " + std::to_string(first) + " selected instead");
  playerInfo->SelectRoleID = first;
  SavePlayerInfo();
}

void StaticData::LoadInfo() {
  Fill(*this, roleInfoDic);
  Fill(*this, levelInfoDic);
  Fill(*this, taskInfoDic);
}

// Gives nullopt for a missing or unreadable table and an empty list for an empty array. One bad
// row discards the whole table, as the rows read before it are dropped with the local list.
template <class T>
std::optional<std::vector<std::shared_ptr<T>>> StaticData::LoadInfo(std::string_view path, std::string_view name) {
  std::string resource(path);
  resource.append(name);
  const auto text = eng::resources().loadText(resource);
  if (!text) {
    eng::log::warning("table not found: " + resource);
    return std::nullopt;
  }
  json_record::Json j;
  std::string error;
  std::vector<std::shared_ptr<T>> rows;
  if (!json_record::ParseText(*text, j, error) || !json_record::ReadRows(j, rows, error)) {
    eng::log::warning("table " + resource + " not read: " + error);
    return std::nullopt;
  }
  return rows;
}

// The template's body is in this source file, so other source files can link only to the row types
// instantiated here.
template std::optional<std::vector<std::shared_ptr<RoleInfo>>> StaticData::LoadInfo<RoleInfo>(std::string_view,
                                                                                            std::string_view);
template std::optional<std::vector<std::shared_ptr<LevelInfo>>> StaticData::LoadInfo<LevelInfo>(std::string_view,
                                                                                              std::string_view);
template std::optional<std::vector<std::shared_ptr<TaskInfo>>> StaticData::LoadInfo<TaskInfo>(std::string_view,
                                                                                            std::string_view);

void StaticData::InitArchive() {
  const std::string path = ArchiveFilePath();
  // Starts as Record so that a playerInfo already in memory takes neither of the failure branches
  // below.
  ArchiveText::Status status = ArchiveText::Status::Record;
  std::string error;
  if (!playerInfo) {
    ArchiveText loaded = ReadArchive(path);
    status = loaded.status;
    error = std::move(loaded.error);
    playerInfo = std::move(loaded.record);
  }
  if (playerInfo && playerInfo->FileVersion == FileVersion) return;
  if (status == ArchiveText::Status::ReadFailed) {
    // Out of reach is not damaged: the file may hold whole progress, so it is
    // neither moved nor replaced.
    eng::log::warning("archive not read, left as it is (nothing will be saved over it): " + error);
    // The fresh record is played in memory only; SavePlayerInfo() refuses to queue it until Reset
    // clears the flag.
    savingOff_ = true;
    playerInfo = CreatePlayerInfo();
    return;
  }
  if (playerInfo) {
    eng::log::info("存档版本不一样，重新存档");
    // The old version goes into the name, so version 1.0 gets the suffix ".v1.0". A text without a
    // version key was read as 0 and gets ".v0.0".
    KeepAside(path, ".v" + json_record::FormatFloat(playerInfo->FileVersion));
  }
  if (status == ArchiveText::Status::Error) KeepAside(path, ".unreadable");
  playerInfo = CreatePlayerInfo();
  SavePlayerInfo(path, *playerInfo);
}

// May return null, when there is no archive or it cannot be read; the next call then tries the
// file again. The record is shared, so a caller's changes go into the next save.
std::shared_ptr<PlayerInfo> StaticData::GetPlayerInfo() {
  if (!playerInfo) playerInfo = LoadPlayerInfo(ArchiveFilePath());
  return playerInfo;
}

// True means the save was queued, not that it reached the disk; the outcome shows up in a later
// PollSaves.
bool StaticData::SavePlayerInfo() {
  if (!playerInfo) return false;  // nothing loaded: never write a "null" archive
  PollSaves();
  if (savingOff_) return false;
  // The folder is set once at start-up (tests move it); compared, not rebuilt, so a save allocates nothing.
  if (writer_ && writerFolder_ != eng::persistentDataPath()) {
    writer_->flush();
    // The last outcome has to be collected before the writer is destroyed, or a failed save would
    // go unreported.
    PollSaves();
    writer_.reset();
  }
  if (!writer_) {
    writerFolder_ = eng::persistentDataPath();
    writer_ = std::make_unique<eng::BackgroundFileWriter>(ArchiveFilePath());
  }
  // WriteArchive appends, so the previous save's text must be removed first.
  saveBuffer_.clear();
  WriteArchive(*playerInfo, saveBuffer_);
  writer_->submit(saveBuffer_);
  return true;
}

// Writes before returning and does not look at savingOff_; InitArchive returns before this call
// when the file could not be read.
bool StaticData::SavePlayerInfo(const std::string& filePath, const tilefall::PlayerInfo& info) {
  // A queued save of the same file must not land after this one.
  if (writer_) FlushSaves();
  std::string bytes;
  WriteArchive(info, bytes);
  std::string error;
  const bool ok = eng::writeFileAtomically(filePath, bytes, &error);
  // Passing through Report lets a direct save set and clear the same failure flag as a queued one.
  Report({1, ok, std::move(error)});
  return ok;
}

void StaticData::FlushSaves() {
  if (writer_) writer_->flush();
  PollSaves();
}

// True while progress is not reaching the file, either because the last reported save failed or
// because saving is off. Ticket 0 means there is no outcome to report.
bool StaticData::PollSaves() {
  if (writer_) {
    const auto outcome = writer_->takeOutcome();
    if (outcome.ticket != 0) Report(outcome);
  }
  return saveFailing_ || savingOff_;
}

void StaticData::Report(const eng::BackgroundFileWriter::Outcome& outcome) {
  if (outcome.ok) {
    saveFailing_ = false;
    return;
  }
  // A full disk or a read-only folder must not end the game: the record stays
  // in memory and every later save writes it whole again.
  eng::log::warning("archive not saved (progress kept in memory until the next save): " + outcome.error);
  // Counts runs of failures, not single ones: fail, fail, success, fail adds two.
  if (!saveFailing_) ++saveFaults_;
  saveFailing_ = true;
}

std::shared_ptr<PlayerInfo> StaticData::LoadPlayerInfo(const std::string& filePath) {
  return ReadArchive(filePath).record;
}

// A missing file leaves the default status Empty, so it is not logged as an error. ReadFailed is
// kept apart from Error because InitArchive moves and replaces a file only in the latter case.
ArchiveText StaticData::ReadArchive(const std::string& filePath) {
  ArchiveText r;
  eng::FileRead file = eng::readFile(filePath, json_record::kMaxTextBytes);
  if (file.status == eng::FileRead::Status::Missing) return r;
  if (file.status == eng::FileRead::Status::Failed) {
    r.status = ArchiveText::Status::ReadFailed;
    r.error = std::move(file.error);
    return r;
  }
  if (file.ok()) {
    // The bytes are at hand: their mark is what GetEncoding would read from the file.
    r = ParseArchive(file.bytes, DetectEncoding(file.bytes));
  } else {
    r.status = ArchiveText::Status::Error;
    r.error = std::move(file.error);
  }
  if (r.status == ArchiveText::Status::Error) {
    eng::log::info("读档错误");
    eng::log::info(r.error);
  }
  return r;
}

TextEncoding StaticData::GetEncoding(const std::string& filePath) {
  char head[4] = {};
  std::ifstream in(filePath, std::ios::binary);
  if (!in) return TextEncoding::Utf8;
  in.read(head, sizeof head);
  // Only the bytes actually read are examined, so a file shorter than four bytes does not pass on
  // the zero padding.
  return DetectEncoding(std::string_view(head, static_cast<std::size_t>(in.gcount())));
}

void StaticData::KeepAside(const std::string& filePath, const std::string& suffix) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Never overwrite an earlier kept file: it may hold older progress.
  std::string kept = filePath + suffix;
  // Tries the plain suffix, then ".2" up to ".100". The loop can also end on the limit with ".100"
  // taken, which is why existence is tested again afterwards.
  for (int n = 2; fs::exists(kept, ec) && n <= 100; ++n) kept = filePath + suffix + "." + std::to_string(n);
  if (fs::exists(kept, ec)) {
    eng::log::warning("archive not kept: " + kept + " and its siblings already exist");
    return;
  }
  fs::rename(filePath, kept, ec);
  if (ec) {
    eng::log::warning("archive not kept as " + kept + ": " + ec.message());
    return;
  }
  eng::log::warning("archive kept as " + kept);
}

std::shared_ptr<PlayerInfo> StaticData::CreatePlayerInfo() { return NewPlayerInfo(); }

void StaticData::Reset() {
  // Queued saves are finished before the writer goes, and the flags are cleared only afterwards
  // because reporting the last outcome may set them. With playerInfo empty again, InitInfo can run
  // anew.
  FlushSaves();
  writer_.reset();
  savingOff_ = false;
  saveFailing_ = false;
  saveFaults_ = 0;
  playerInfo.reset();
  roleInfoDic.clear();
  levelInfoDic.clear();
  taskInfoDic.clear();
}

}  // namespace tilefall
