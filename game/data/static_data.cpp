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

template <class T>
constexpr std::string_view RowName();
template <>
constexpr std::string_view RowName<RoleInfo>() { return "RoleInfo"; }
template <>
constexpr std::string_view RowName<LevelInfo>() { return "LevelInfo"; }
template <>
constexpr std::string_view RowName<TaskInfo>() { return "TaskInfo"; }

template <class T>
void Fill(StaticData& data, OrderedMap<int, std::shared_ptr<T>>& table) {
  auto rows = data.LoadInfo<T>(StaticData::ConfigPath, RowName<T>());
  if (!rows) return;
  for (auto& row : *rows) {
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

void StaticData::InitInfo() {
  if (playerInfo) return;
  InitArchive();
  LoadInfo();
}

void StaticData::LoadInfo() {
  Fill(*this, roleInfoDic);
  Fill(*this, levelInfoDic);
  Fill(*this, taskInfoDic);
}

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

template std::optional<std::vector<std::shared_ptr<RoleInfo>>> StaticData::LoadInfo<RoleInfo>(std::string_view,
                                                                                            std::string_view);
template std::optional<std::vector<std::shared_ptr<LevelInfo>>> StaticData::LoadInfo<LevelInfo>(std::string_view,
                                                                                              std::string_view);
template std::optional<std::vector<std::shared_ptr<TaskInfo>>> StaticData::LoadInfo<TaskInfo>(std::string_view,
                                                                                            std::string_view);

void StaticData::InitArchive() {
  const std::string path = ArchiveFilePath();
  bool unreadable = false;
  if (!playerInfo) {
    ArchiveText loaded = ReadArchive(path);
    unreadable = loaded.status == ArchiveText::Status::Error;
    playerInfo = std::move(loaded.record);
  }
  if (playerInfo && playerInfo->FileVersion == FileVersion) return;
  if (playerInfo) eng::log::info("存档版本不一样，重新存档");
  if (unreadable) KeepUnreadable(path);
  playerInfo = CreatePlayerInfo();
  SavePlayerInfo(path, *playerInfo);
}

std::shared_ptr<PlayerInfo> StaticData::GetPlayerInfo() {
  if (!playerInfo) playerInfo = LoadPlayerInfo(ArchiveFilePath());
  return playerInfo;
}

bool StaticData::SavePlayerInfo() {
  if (!playerInfo) return false;  // nothing loaded: never write a "null" archive
  return SavePlayerInfo(ArchiveFilePath(), *playerInfo);
}

bool StaticData::SavePlayerInfo(const std::string& filePath, const tilefall::PlayerInfo& info) {
  saveBuffer_.clear();
  WriteArchive(info, saveBuffer_);
  std::string error;
  if (eng::writeFileAtomically(filePath, saveBuffer_, &error)) return true;
  // A full disk or a read-only folder must not end the game: the record stays
  // in memory and every later save writes it whole again.
  eng::log::warning("archive not saved (progress kept in memory until the next save): " + error);
  return false;
}

std::shared_ptr<PlayerInfo> StaticData::LoadPlayerInfo(const std::string& filePath) {
  return ReadArchive(filePath).record;
}

ArchiveText StaticData::ReadArchive(const std::string& filePath) {
  ArchiveText r;
  eng::FileRead file = eng::readFile(filePath, json_record::kMaxTextBytes);
  if (file.status == eng::FileRead::Status::Missing) return r;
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
  return DetectEncoding(std::string_view(head, static_cast<std::size_t>(in.gcount())));
}

void StaticData::KeepUnreadable(const std::string& filePath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Never overwrite an earlier kept file: it may hold older progress.
  std::string kept = filePath + ".unreadable";
  for (int n = 2; fs::exists(kept, ec) && n <= 100; ++n) kept = filePath + ".unreadable." + std::to_string(n);
  if (fs::exists(kept, ec)) {
    eng::log::warning("unreadable archive not kept: " + kept + " and its siblings already exist");
    return;
  }
  fs::rename(filePath, kept, ec);
  if (ec) {
    eng::log::warning("unreadable archive not kept as " + kept + ": " + ec.message());
    return;
  }
  eng::log::warning("unreadable archive kept as " + kept);
}

std::shared_ptr<PlayerInfo> StaticData::CreatePlayerInfo() {
  auto p = std::make_shared<tilefall::PlayerInfo>();
  p->FileVersion = FileVersion;
  p->ResurgenceTime.reset();
  p->IsMusic = true;
  p->IsMusicEffect = true;
  p->Name = "游客";
  p->Gold = 0;
  p->Diamond = 0;
  p->Crown = 0;
  p->Level = 1;
  p->Unlock = 0;
  p->SelectRoleID = 201;
  p->Key = 0;
  p->First = true;
  p->TaskInfo.reset();
  p->RolePriceInfoList = {RolePriceInfo{201, 0}};
  return p;
}

void StaticData::Reset() {
  playerInfo.reset();
  roleInfoDic.clear();
  levelInfoDic.clear();
  taskInfoDic.clear();
}

}  // namespace tilefall
