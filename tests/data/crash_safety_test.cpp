// A game killed in the middle of a save (a crash, the phone's battery, the
// system ending the app) must find a whole archive at its next start, and
// at least the newest state its writer thread reported on disk.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <random>

#include "data_fixture.hpp"
#include "engine/core/file_io.hpp"
#include "game/boot/launcher.hpp"
#include "game/data/json_record.hpp"
#include "game/data/player_archive.hpp"

namespace tilefall::test {
namespace {

// A name whose length varies from save to save (up to ~150 KB in the file),
// so kills land in writes of every size, and which tells from the gold
// whether a record read back is the one that was saved.
std::string NameFor(int gold) { return std::to_string(gold) + std::string(static_cast<std::size_t>(gold % 8) * 2000, 'x') + "游客"; }

using CrashSafety = DataTest;

TEST_F(CrashSafety, AnArchiveKilledMidSaveIsAlwaysWhole) {
  Boot();
  auto& record = *StaticData::Instance().playerInfo;
  std::mt19937 rng(20240601);
  std::uniform_int_distribution<int> delayMicros(0, 2500);  // a few saves' time
  int lastGold = 0;
  constexpr int kKills = 150;
  for (int k = 0; k < kKills; ++k) {
    int saved[2];
    ASSERT_EQ(::pipe(saved), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(saved[0]);
      // The child's writer is new: its save tickets count from 1, one per gold.
      std::uint64_t told = 0;
      for (int gold = lastGold + 1;; ++gold) {
        record.Gold = gold;
        record.Diamond = gold;
        record.Name = NameFor(gold);
        StaticData::Instance().SavePlayerInfo();
        const std::uint64_t written = StaticData::Instance().SavesWritten();
        if (written > told) {
          told = written;
          const int onDisk = lastGold + static_cast<int>(written);
          if (::write(saved[1], &onDisk, sizeof onDisk) != sizeof onDisk) ::_exit(1);
        }
      }
    }
    ::close(saved[1]);
    // Kill at a random moment once the child's writer has written.
    pollfd ready{saved[0], POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 20000), 1) << "the child never saved";
    ::usleep(static_cast<useconds_t>(delayMicros(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    int reported = 0;
    for (int g; ::read(saved[0], &g, sizeof g) == sizeof g;) reported = g;
    ::close(saved[0]);
    ASSERT_GT(reported, lastGold) << "kill " << k;

    const eng::FileRead file = eng::readFile(archive(), json_record::kMaxTextBytes);
    ASSERT_TRUE(file.ok()) << "kill " << k << ": " << file.error;
    const ArchiveText text = ParseArchive(file.bytes, TextEncoding::Utf8);
    ASSERT_EQ(text.status, ArchiveText::Status::Record) << "kill " << k << ": " << text.error;
    const PlayerInfo& p = *text.record;
    ASSERT_EQ(p.FileVersion, 1.5f);
    ASSERT_EQ(p.Diamond, p.Gold) << "kill " << k;
    ASSERT_EQ(p.Name, NameFor(p.Gold)) << "kill " << k;
    ASSERT_EQ(p.RolePriceInfoList, (std::vector<RolePriceInfo>{{201, 0}}));
    // At least the save the child's writer reported is on disk.
    ASSERT_GE(p.Gold, reported) << "kill " << k;
    lastGold = p.Gold;
  }

  // Stray temporary files from kills do not hinder the next start or save,
  // and the next start clears them.
  StaticData::Instance().Reset();
  EXPECT_EQ(claimDataDir(dir), 0);
  EXPECT_EQ(strayTemporaries(), 0);
  Boot();
  EXPECT_EQ(StaticData::Instance().playerInfo->Gold, lastGold);
  EXPECT_TRUE(StaticData::Instance().SavePlayerInfo());
}

}  // namespace
}  // namespace tilefall::test
