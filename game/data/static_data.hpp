#pragma once
// The read-only configuration tables and the player archive.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/dictionary_extension.hpp"
#include "game/core/singleton2.hpp"
#include "game/data/player_archive.hpp"
#include "game/data/records.hpp"
#include "game/data/ordered_map.hpp"
#include "game/data/text_encoding.hpp"

namespace tilefall {

class StaticData : public Singleton2<StaticData> {
  friend class Singleton2<StaticData>;

 public:
  static constexpr std::string_view ConfigPath = "Config/";
  static constexpr float FileVersion = 1.5f;
  static constexpr std::string_view ArchiveFileName = "persistentInfo.json";

  // The archive's path: the persistent data folder + "/persistentInfo.json".
  std::string ArchiveFilePath() const;

  // Null until the archive is loaded.
  std::shared_ptr<tilefall::PlayerInfo> playerInfo;
  OrderedMap<int, std::shared_ptr<RoleInfo>> roleInfoDic;
  OrderedMap<int, std::shared_ptr<LevelInfo>> levelInfoDic;
  OrderedMap<int, std::shared_ptr<TaskInfo>> taskInfoDic;

  // Archive first, then the tables; once per process.
  void InitInfo();
  void LoadInfo();
  // Rows of the table text at path + name, or none when there is no such
  // text or it is not an array of rows.
  template <class T>
  std::optional<std::vector<std::shared_ptr<T>>> LoadInfo(std::string_view path, std::string_view name);

  // The row itself (rows are shared, never copied), or null.
  std::shared_ptr<RoleInfo> GetRoleInfo(int id) const { return DictionaryExtension::TryGet(roleInfoDic, id); }
  std::shared_ptr<LevelInfo> GetLevelInfo(int id) const { return DictionaryExtension::TryGet(levelInfoDic, id); }
  std::shared_ptr<TaskInfo> GetTaskInfo(int id) const { return DictionaryExtension::TryGet(taskInfoDic, id); }
  // A new list of every row, in the order of the table's JSON array.
  std::vector<std::shared_ptr<RoleInfo>> GetRoleInfoList() const {
    return DictionaryExtension::GetValueList(roleInfoDic);
  }
  std::vector<std::shared_ptr<LevelInfo>> GetLevelInfoList() const {
    return DictionaryExtension::GetValueList(levelInfoDic);
  }
  std::vector<std::shared_ptr<TaskInfo>> GetTaskInfoList() const {
    return DictionaryExtension::GetValueList(taskInfoDic);
  }

  // Loads the archive if none is loaded; a missing, unreadable or other-version
  // archive is replaced by a new one, written at once. An unreadable file is
  // first kept beside it as "<archive>.unreadable" so its content is not lost.
  void InitArchive();
  // The loaded record; loads it first when none is (no defaults, no version check).
  std::shared_ptr<tilefall::PlayerInfo> GetPlayerInfo();
  // Writes the loaded record to the archive; false when it could not be written
  // (logged; the record stays in memory and the next save writes it).
  bool SavePlayerInfo();
  bool SavePlayerInfo(const std::string& filePath, const tilefall::PlayerInfo& info);
  // The record in the file, or null when it is missing, empty or unreadable.
  std::shared_ptr<tilefall::PlayerInfo> LoadPlayerInfo(const std::string& filePath);
  // The file's encoding from its byte-order mark; UTF-8 without one.
  static TextEncoding GetEncoding(const std::string& filePath);

  // A new archive's record.
  static std::shared_ptr<tilefall::PlayerInfo> CreatePlayerInfo();

  // Back to the state of a new process (no archive, empty tables). For tests.
  void Reset();

 private:
  StaticData() = default;

  ArchiveText ReadArchive(const std::string& filePath);
  void KeepUnreadable(const std::string& filePath);

  std::string saveBuffer_;  // reused by every save
};

}  // namespace tilefall
