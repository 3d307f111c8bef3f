// The archive file: its exact bytes, start-up replacement, and what happens
// to damaged files and failing writes.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "data_fixture.hpp"
#include "engine/core/log.hpp"
#include "engine/core/utf8.hpp"

namespace tilefall::test {
namespace {

using Archive = DataTest;

TEST_F(Archive, FirstStartWritesExactlyTheNewArchiveLine) {
  eng::LogCapture log;
  Boot();
  EXPECT_EQ(archiveBytes(), kNewArchive);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  EXPECT_FALSE(std::filesystem::exists(archive().string() + ".tmp"));
  // Loading it again changes nothing.
  StaticData::Instance().Reset();
  Boot();
  EXPECT_EQ(StaticData::Instance().playerInfo->Name, "游客");
  EXPECT_EQ(archiveBytes(), kNewArchive);
}

TEST_F(Archive, NameWithQuoteAndChineseIsEscapedAndReadsBackEqual) {
  Boot();
  const std::string name = "a\"游b";
  GameData::Instance().ChangeName(name);
  EXPECT_NE(archiveBytes().find(R"("Name":"a\"\u6E38b")"), std::string::npos) << archiveBytes();
  StaticData::Instance().Reset();
  GameData::Instance().Reset();
  Boot();
  EXPECT_EQ(GameData::Instance().PlayerInfo()->Name, name);
}

TEST_F(Archive, TaskProgressIsWrittenWithEveryFieldAndFloatsAsDecimals) {
  Boot();
  auto task = std::make_shared<TaskInfo>();
  task->Ranking = 10;
  GameData::Instance().SaveTaskInfo(task);
  EXPECT_NE(archiveBytes().find(R"("TaskInfo":{"ID":0,"Des":null,"TaskType":0,"FlightTime":0.0,"FlightNumber":0,)"
                                R"("PassLevelManner":0,"Ranking":10,"SpeedUpTime":0.0,"DiamondNumber":0})"),
            std::string::npos)
      << archiveBytes();
  // The record stays shared: a later change reaches the file with the next save.
  task->DiamondNumber = 3;
  task->FlightTime = 1.25f;
  GameData::Instance().Save();
  EXPECT_NE(archiveBytes().find(R"("FlightTime":1.25,)"), std::string::npos);
  EXPECT_NE(archiveBytes().find(R"("DiamondNumber":3})"), std::string::npos);
}

TEST_F(Archive, FilesThatLoadAsTheyAre) {
  std::string withoutKey = kNewArchive;
  withoutKey.replace(withoutKey.find(R"("Key":0,)"), 8, "");
  std::string unknownKey = kNewArchive;
  unknownKey.insert(1, R"("Comment":{"x":[1,2]},)");
  struct Case {
    const char* what;
    std::string bytes;
    bool keptAsIs;  // the file is not rewritten at start-up
  };
  const Case cases[] = {
      {"with a UTF-8 byte-order mark", "\xEF\xBB\xBF" + kNewArchive, true},
      {"without the key Key", withoutKey, true},
      {"with a key the record does not have", unknownKey, true},
      {"pretty-printed", "{\n  \"FileVersion\": 1.5,\n  \"Gold\": 7\n}\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StaticData::Instance().Reset();
    WriteBytes(archive(), c.bytes);
    eng::LogCapture log;
    Boot();
    EXPECT_EQ(log.count("读档错误"), 0);
    EXPECT_EQ(log.count("存档版本不一样，重新存档"), 0);
    EXPECT_EQ(archiveBytes(), c.bytes);
    EXPECT_EQ(StaticData::Instance().playerInfo->Key, 0);
  }
  // The unknown key is dropped at the next save; the rest stays as it was.
  StaticData::Instance().Reset();
  WriteBytes(archive(), unknownKey);
  Boot();
  StaticData::Instance().SavePlayerInfo();
  EXPECT_EQ(archiveBytes(), kNewArchive);
}

TEST_F(Archive, OtherTextEncodingsByTheirMark) {
  // The same archive as UTF-16 little-endian with its mark, as an editor may save it.
  std::string utf16 = "\xFF\xFE";
  const std::string text = R"({"FileVersion":1.5,"Name":"游","Gold":9})";
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = eng::utf8::next(text, i);
    utf16.push_back(static_cast<char>(cp & 0xFF));
    utf16.push_back(static_cast<char>(cp >> 8));
  }
  WriteBytes(archive(), utf16);
  EXPECT_EQ(StaticData::GetEncoding(archive().string()), TextEncoding::Utf16LE);
  Boot();
  EXPECT_EQ(StaticData::Instance().playerInfo->Name, "游");
  EXPECT_EQ(StaticData::Instance().playerInfo->Gold, 9);
  EXPECT_EQ(StaticData::GetEncoding((dir / "none").string()), TextEncoding::Utf8);
}

TEST_F(Archive, AnotherVersionIsReplacedAndNotKept) {
  std::string old = kNewArchive;
  old.replace(old.find("1.5"), 3, "1.0");
  old.replace(old.find(R"("Gold":0)"), 8, R"("Gold":500)");
  WriteBytes(archive(), old);
  eng::LogCapture log;
  Boot();
  EXPECT_EQ(log.count("存档版本不一样，重新存档"), 1);
  EXPECT_EQ(GameData::Instance().PlayerInfo()->Gold, 0);
  EXPECT_EQ(archiveBytes(), kNewArchive);
  EXPECT_FALSE(std::filesystem::exists(archive().string() + ".unreadable"));
}

TEST_F(Archive, GetPlayerInfoLoadsWithoutDefaultsOrVersionCheck) {
  WriteBytes(archive(), R"({"FileVersion":1.0,"Gold":500})");
  auto p = StaticData::Instance().GetPlayerInfo();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Gold, 500);
  EXPECT_EQ(p->Level, 0);
  EXPECT_EQ(archiveBytes(), R"({"FileVersion":1.0,"Gold":500})");
  // The archive check then looks at the record it finds loaded.
  StaticData::Instance().InitArchive();
  EXPECT_EQ(archiveBytes(), kNewArchive);
}

TEST_F(Archive, MissingOrEmptyFilesGiveANewArchiveSilently) {
  for (const std::string bytes : {"", "\xEF\xBB\xBF", "null"}) {
    StaticData::Instance().Reset();
    WriteBytes(archive(), bytes);
    eng::LogCapture log;
    Boot();
    EXPECT_EQ(log.count("读档错误"), 0);
    EXPECT_EQ(archiveBytes(), kNewArchive);
    EXPECT_FALSE(std::filesystem::exists(archive().string() + ".unreadable"));
  }
}

TEST_F(Archive, UnreadableFilesAreKeptBesideTheNewArchive) {
  const std::string truncated = kNewArchive.substr(0, 80);
  std::string deep(100000, '[');
  const std::string huge = "{\"Name\":\"" + std::string(2 << 20, 'x') + "\"}";
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"cut short by a crash", truncated},
      {"a wrong type", R"({"FileVersion":1.5,"Gold":"lots"})"},
      {"an array", "[1,2,3]"},
      {"nested beyond the limit", deep},
      {"larger than the limit", huge},
      {"binary garbage", std::string("\x00\x01\x02\xff", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StaticData::Instance().Reset();
    std::filesystem::remove(archive().string() + ".unreadable");
    WriteBytes(archive(), c.bytes);
    eng::LogCapture log;
    Boot();
    EXPECT_EQ(log.count("读档错误"), 1);
    EXPECT_TRUE(log.contains("persistentInfo.json.unreadable"));
    EXPECT_EQ(archiveBytes(), kNewArchive);
    EXPECT_EQ(ReadBytes(archive().string() + ".unreadable"), c.bytes);
  }
  // A second unreadable archive does not overwrite the first one kept.
  StaticData::Instance().Reset();
  WriteBytes(archive(), "{broken");
  Boot();
  EXPECT_EQ(ReadBytes(archive().string() + ".unreadable"), cases[std::size(cases) - 1].bytes);
  EXPECT_EQ(ReadBytes(archive().string() + ".unreadable.2"), "{broken");
}

TEST_F(Archive, AFolderThatCannotBeWrittenKeepsTheRecordInMemory) {
  // A regular file where the data folder should be: every write fails, even as root.
  const std::filesystem::path blocked = dir / "blocked";
  WriteBytes(blocked, "");
  eng::setPersistentDataPath(blocked.string());
  auto failures = [](const eng::LogCapture& log) {
    int n = 0;
    for (const auto& line : log.lines()) n += line.text.starts_with("archive not saved") ? 1 : 0;
    return n;
  };
  {
    eng::LogCapture log;
    Boot();
    EXPECT_EQ(failures(log), 1);
    EXPECT_EQ(log.lines().size(), 1u);
  }
  eng::LogCapture log;
  GameData::Instance().AddDiamond(4, true);
  EXPECT_EQ(failures(log), 1);
  EXPECT_EQ(GameData::Instance().PlayerInfo()->Diamond, 4);
  // Once the folder is usable the next save writes everything kept so far.
  std::filesystem::remove(blocked);
  std::filesystem::create_directory(blocked);
  GameData::Instance().AddGold(1, true);
  const std::string bytes = ReadBytes(blocked / "persistentInfo.json");
  EXPECT_NE(bytes.find(R"("Gold":1,"Diamond":4,)"), std::string::npos) << bytes;
}

TEST_F(Archive, AFullDiskLeavesTheOldArchiveWhole) {
  Boot();
  GameData::Instance().AddGold(3, true);
  const std::string before = archiveBytes();

  // Writes beyond 64 bytes fail as on a full disk.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool saved_ok;
  {
    eng::LogCapture log;
    GameData::Instance().ChangeName(std::string(300, 'n'));
    saved_ok = !log.contains("archive not saved");
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(archiveBytes(), before);
  EXPECT_FALSE(std::filesystem::exists(archive().string() + ".tmp"));
  EXPECT_EQ(GameData::Instance().PlayerInfo()->Name, std::string(300, 'n'));
  GameData::Instance().Save();
  EXPECT_NE(archiveBytes().find(std::string(300, 'n')), std::string::npos);
}

}  // namespace
}  // namespace tilefall::test
