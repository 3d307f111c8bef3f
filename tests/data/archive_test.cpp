// The archive file: its exact bytes, start-up replacement, and what happens
// to damaged files and failing writes.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <sys/stat.h>

#include <csignal>
#include <climits>
#include <functional>

#include "data_fixture.hpp"
#include "engine/core/log.hpp"
#include "engine/core/utf8.hpp"
#include "game/boot/launcher.hpp"

namespace tilefall::test {
namespace {

using Archive = DataTest;

// Puts chosen bytes where the archive belongs, starts the game's data with Boot, and checks the
// record in memory, the file afterwards and the log. Many tests repeat one cycle: Reset drops the
// loaded record, WriteBytes plants a file, Boot loads or replaces it. A save may reach the disk
// later than the call that asked for it, so archiveBytes or FlushSaves has to come before a look
// at the file or at save failures. Archives that get replaced are kept under other names, and a
// failed write leaves the record in memory for a later save.
TEST_F(Archive, FirstStartWritesExactlyTheNewArchiveLine) {
  eng::LogCapture log;
  Boot();
  EXPECT_EQ(archiveBytes(), kNewArchive);
  // The streamed text is evaluated only when the check fails, so front() is reached only with at
  // least one line present.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  EXPECT_EQ(strayTemporaries(), 0);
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
  // The letter b after the escape is itself a hex digit, so the reader must take exactly four
  // digits to get both characters back. Resetting both singletons below makes sure the name comes
  // from the file.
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
  // The eight characters are the quoted key, its colon, the value and the comma, so what remains
  // is still valid JSON.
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
    // Loading alone must not write: a rewrite would come out in the compact form of a new archive
    // and differ from each of these inputs.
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
    // next moves i on, so the loop header has no step. Each code point here fits one 16-bit unit
    // and needs no surrogate pair; 游 is U+6E38 and becomes the bytes 38 6E.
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

TEST_F(Archive, AnotherVersionIsReplacedAndKeptAside) {
  std::string old = kNewArchive;
  old.replace(old.find("1.5"), 3, "1.0");
  old.replace(old.find(R"("Gold":0)"), 8, R"("Gold":500)");
  WriteBytes(archive(), old);
  eng::LogCapture log;
  Boot();
  EXPECT_EQ(log.count("存档版本不一样，重新存档"), 1);
  // The old file holds 500, so 0 shows that the record in memory was replaced too, not just the
  // file.
  EXPECT_EQ(GameData::Instance().PlayerInfo()->Gold, 0);
  EXPECT_EQ(archiveBytes(), kNewArchive);
  EXPECT_FALSE(std::filesystem::exists(archive().string() + ".unreadable"));
  // Its progress is not lost: the file is beside the new one, named by its version.
  EXPECT_EQ(ReadBytes(archive().string() + ".v1.0"), old);
  // A second one of that version does not overwrite the first.
  StaticData::Instance().Reset();
  WriteBytes(archive(), R"({"FileVersion":1.0,"Gold":7})");
  Boot();
  EXPECT_EQ(ReadBytes(archive().string() + ".v1.0"), old);
  EXPECT_EQ(ReadBytes(archive().string() + ".v1.0.2"), R"({"FileVersion":1.0,"Gold":7})");
}

TEST_F(Archive, GetPlayerInfoLoadsWithoutVersionCheck) {
  WriteBytes(archive(), R"({"FileVersion":1.0,"Gold":500})");
  auto p = StaticData::Instance().GetPlayerInfo();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Gold, 500);
  EXPECT_EQ(p->Level, 1);
  EXPECT_EQ(archiveBytes(), R"({"FileVersion":1.0,"Gold":500})");
  // The archive check then looks at the record it finds loaded.
  StaticData::Instance().InitArchive();
  // InitArchive does not load the file again: the 1.0 record left by GetPlayerInfo fails the
  // version check now, and a new archive is written.
  EXPECT_EQ(archiveBytes(), kNewArchive);
}

TEST_F(Archive, MissingOrEmptyFilesGiveANewArchiveSilently) {
  // An empty file, a lone byte-order mark and the JSON value null hold no record and so nothing to
  // lose; they are replaced without an error line or a kept copy.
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
  // The garbage needs its explicit length of 4: it starts with a zero byte, where a plain C string
  // would end and count as an empty file, which is replaced silently. The array is valid JSON but
  // not an object, so it is refused as well.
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
    // Kept copies are not overwritten, so without this removal the next case would land in
    // .unreadable.2 and the comparison below would read the bytes of the case before.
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
  // The write may still be under way when AddDiamond returns; waiting for it makes sure its
  // failure is logged before the lines are counted.
  StaticData::Instance().FlushSaves();
  EXPECT_EQ(failures(log), 1);
  EXPECT_EQ(GameData::Instance().PlayerInfo()->Diamond, 4);
  // Once the folder is usable the next save writes everything kept so far.
  std::filesystem::remove(blocked);
  std::filesystem::create_directory(blocked);
  // A save writes the whole record, so the 4 diamonds whose own save failed go out together with
  // this gold.
  GameData::Instance().AddGold(1, true);
  StaticData::Instance().FlushSaves();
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
  // Passing the file-size limit raises SIGXFSZ, which by default ends the process. When it is
  // ignored, the write fails with an error instead, which the saving code can report. Only the
  // soft limit is lowered below, so it can be raised again without privileges.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool saved_ok;
  {
    eng::LogCapture log;
    GameData::Instance().ChangeName(std::string(300, 'n'));
    StaticData::Instance().FlushSaves();
    saved_ok = !log.contains("archive not saved");
  }
  // The limit holds for the whole process, test report included, so it is lifted before any check.
  // The signal comes after it: with the limit still small, the default action could end the run.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(archiveBytes(), before);
  EXPECT_EQ(strayTemporaries(), 0);
  EXPECT_EQ(GameData::Instance().PlayerInfo()->Name, std::string(300, 'n'));
  GameData::Instance().Save();
  EXPECT_NE(archiveBytes().find(std::string(300, 'n')), std::string::npos);
}

TEST_F(Archive, ValuesTheGameCannotPlayWithAreBroughtIntoRange) {
  struct Case {
    const char* what;
    std::string bytes;
    std::function<void(const PlayerInfo&)> check;
  };
  // A key left out takes the value of a new archive, while a present but impossible value is
  // corrected: -5 gold becomes 0 and level -1 becomes 1. The largest int is accepted as a level
  // and not cut.
  const Case cases[] = {
      {"only the version: every other key as in a new archive", R"({"FileVersion":1.5})",
       [](const PlayerInfo& p) {
         EXPECT_EQ(p.Level, 1);
         EXPECT_EQ(p.SelectRoleID, 201);
         EXPECT_TRUE(p.IsMusic);
         EXPECT_TRUE(p.IsMusicEffect);
         EXPECT_TRUE(p.First);
         EXPECT_EQ(p.Name, "游客");
         EXPECT_EQ(p.RolePriceInfoList, (std::vector<RolePriceInfo>{{201, 0}}));
       }},
      {"level 0", R"({"FileVersion":1.5,"Level":0})", [](const PlayerInfo& p) { EXPECT_EQ(p.Level, 1); }},
      {"level -1", R"({"FileVersion":1.5,"Level":-1})", [](const PlayerInfo& p) { EXPECT_EQ(p.Level, 1); }},
      {"level at the top", R"({"FileVersion":1.5,"Level":2147483647})",
       [](const PlayerInfo& p) { EXPECT_EQ(p.Level, INT_MAX); }},
      {"negative balances", R"({"FileVersion":1.5,"Gold":-5,"Diamond":-1,"Crown":-3,"Key":-2,"Unlock":-7})",
       [](const PlayerInfo& p) {
         EXPECT_EQ(p.Gold, 0);
         EXPECT_EQ(p.Diamond, 0);
         EXPECT_EQ(p.Crown, 0);
         EXPECT_EQ(p.Key, 0);
         EXPECT_EQ(p.Unlock, 0);
       }},
      {"a skin with no row", R"({"FileVersion":1.5,"Gold":3,"SelectRoleID":999})",
       [this](const PlayerInfo& p) {
         EXPECT_EQ(p.SelectRoleID, StaticData::Instance().GetRoleInfoList().front()->ID);
         EXPECT_EQ(p.Gold, 3);
         EXPECT_NE(archiveBytes().find(R"("SelectRoleID":201,)"), std::string::npos) << "saved";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StaticData::Instance().Reset();
    WriteBytes(archive(), c.bytes);
    Boot();
    c.check(*StaticData::Instance().playerInfo);
    EXPECT_FALSE(std::filesystem::exists(archive().string() + ".unreadable"));
  }
}

TEST_F(Archive, AFileThatCannotBeReadIsLeftAsItIsAndNeverReplaced) {
  // A folder and a FIFO where the file should be: neither can be read, even as root,
  // and the FIFO must not block the start waiting for a writer.
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
  };
  const Case cases[] = {
      {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
      {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StaticData::Instance().Reset();
    std::filesystem::remove_all(archive());
    c.make(archive());
    // status reads the type without opening the file, so it does not block on the FIFO. Noted
    // before the start, the type can show later that nothing was put in its place.
    const auto type = std::filesystem::status(archive()).type();
    // 2 is also the exit status of the executable when its save cannot be read. Boot is called
    // here all the same, to show that the data code by itself leaves the file alone too.
    EXPECT_EQ(claimDataDir(dir), 2);
    eng::LogCapture log;
    Boot();
    // This message is for content that was read but could not be used. Here no content was
    // obtained, so the other message appears and no copy is set aside.
    EXPECT_EQ(log.count("读档错误"), 0);
    EXPECT_TRUE(log.contains("archive not read"));
    EXPECT_EQ(StaticData::Instance().playerInfo->Level, 1);
    GameData::Instance().AddGold(1, true);
    StaticData::Instance().FlushSaves();
    EXPECT_TRUE(StaticData::Instance().PollSaves()) << "progress is only in memory";
    EXPECT_EQ(std::filesystem::status(archive()).type(), type);
    EXPECT_FALSE(std::filesystem::exists(archive().string() + ".unreadable"));
  }
}

TEST_F(Archive, SavingFaultsAreCountedOncePerFault) {
  Boot();
  const std::filesystem::path blocked = dir / "blocked";
  WriteBytes(blocked, "");  // a file where the folder should be: every write fails
  // Changing the path writes nothing by itself; the added gold is the change that causes a save,
  // and the flush waits for its outcome.
  auto saveIn = [&](const std::filesystem::path& folder) {
    eng::setPersistentDataPath(folder.string());
    GameData::Instance().AddGold(1, true);
    StaticData::Instance().FlushSaves();
  };
  saveIn(blocked);
  saveIn(blocked);
  // Two failures in a row are one fault. A successful save ends it, so the failure after that one
  // counts as the second.
  EXPECT_EQ(StaticData::Instance().SaveFaults(), 1);
  EXPECT_TRUE(StaticData::Instance().PollSaves());
  saveIn(dir);  // the next change is tried again, and succeeds
  EXPECT_FALSE(StaticData::Instance().PollSaves());
  // Gold is 3 because both additions whose saves failed stayed in memory and were written with the
  // third.
  EXPECT_NE(archiveBytes().find(R"("Gold":3,)"), std::string::npos);
  saveIn(blocked);
  EXPECT_EQ(StaticData::Instance().SaveFaults(), 2);
}

}  // namespace
}  // namespace tilefall::test
