#pragma once
// The read-only configuration tables and the player archive.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/background_writer.hpp"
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
  static constexpr float FileVersion = kArchiveVersion;
  static constexpr std::string_view ArchiveFileName = "persistentInfo.json";

  // The archive's path: the persistent data folder + "/persistentInfo.json".
  std::string ArchiveFilePath() const;

  // Null until the archive is loaded.
  std::shared_ptr<tilefall::PlayerInfo> playerInfo;
  OrderedMap<int, std::shared_ptr<RoleInfo>> roleInfoDic;
  OrderedMap<int, std::shared_ptr<LevelInfo>> levelInfoDic;
  OrderedMap<int, std::shared_ptr<TaskInfo>> taskInfoDic;

  // Archive first, then the tables; once per process. A selected skin with no
  // row in the skin table (an edited archive, a newer version's skin) falls
  // back to the table's first skin, saved.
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
  // archive is replaced by a new one, written at once. The replaced file is
  // first kept beside it so its content is not lost: "<archive>.unreadable"
  // for content that does not parse, "<archive>.v<version>" for another
  // version. A file that cannot be read at all (no permission, an I/O error,
  // not a regular file) is left as it is, and nothing is saved over it in
  // this run: the game plays on a new record in memory.
  void InitArchive();
  // The loaded record; loads it first when none is (no version check).
  std::shared_ptr<tilefall::PlayerInfo> GetPlayerInfo();
  // Hands the loaded record, serialised here, to the archive's writer thread,
  // which replaces the file crash-safely; while it writes only the newest
  // record waits. False when there is nothing to save or saving is off for
  // this run; a failed write is reported (logged) on this thread by a later
  // save, PollSaves or FlushSaves, and the next save writes everything again.
  bool SavePlayerInfo();
  // Writes `info` to `filePath` at once, on this thread; false when it could
  // not be written (logged).
  bool SavePlayerInfo(const std::string& filePath, const tilefall::PlayerInfo& info);
  // Waits until every save so far is on disk or has failed (quitting, the app
  // leaving the foreground), then reports like PollSaves.
  void FlushSaves();
  // Logs the outcome of writes that ended since the last call. True while the
  // newest ended write failed (or saving is off): progress is then only in memory.
  bool PollSaves();
  // How many times saving has started to fail (a failure after a success or
  // at the first save): one notice to the player per fault.
  int SaveFaults() const { return saveFaults_; }
  // The newest save on disk, counted from 1 per writer (0: none yet). For the crash test.
  std::uint64_t SavesWritten() const { return writer_ ? writer_->written() : 0; }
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
  // Moves the file to "<file><suffix>", never over an earlier kept file.
  void KeepAside(const std::string& filePath, const std::string& suffix);
  void FallBackToAKnownSkin();
  void Report(const eng::BackgroundFileWriter::Outcome& outcome);

  std::string saveBuffer_;  // reused by every save
  std::unique_ptr<eng::BackgroundFileWriter> writer_;
  std::string writerFolder_;  // the data folder the writer's target is in
  bool savingOff_ = false;   // the archive could not be read: never replace it
  bool saveFailing_ = false;
  int saveFaults_ = 0;
};

}  // namespace tilefall
