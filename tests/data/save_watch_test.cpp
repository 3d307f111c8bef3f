// What the player and the disk see of the writer thread: a notice once per
// fault while saves fail, and pending saves on disk when the app leaves the
// foreground or the engine ends.

#include <gtest/gtest.h>

#include "data_fixture.hpp"
#include "engine/ui/overlay.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/boot/save_watch.hpp"

namespace tilefall::test {
namespace {

class SaveWatchTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    Boot();
    eng::UiSystem::of(*engine);
    watch = &SaveWatch::Ensure(*engine);
  }
  // Runs frames for `seconds` of the engine's time.
  void run(double seconds) {
    const double until = engine->time().realtimeSinceStartup + seconds;
    while (engine->time().realtimeSinceStartup < until) engine->runFrame();
  }
  bool noticeOnScreen() {
    engine->runFrame();
    for (const auto& l : eng::UiSystem::of(*engine).overlay().labels())
      if (eng::UiSystem::of(*engine).overlay().text(l) == SaveWatch::kNotice) return true;
    return false;
  }
  void failingSave() {
    eng::setPersistentDataPath(blocked().string());
    GameData::Instance().AddGold(1, true);
    StaticData::Instance().FlushSaves();
  }
  void goodSave() {
    eng::setPersistentDataPath(dir.string());
    GameData::Instance().AddGold(1, true);
    StaticData::Instance().FlushSaves();
  }
  std::filesystem::path blocked() {
    const auto p = dir / "blocked";
    if (!std::filesystem::exists(p)) WriteBytes(p, "");  // a file where the folder should be
    return p;
  }
  SaveWatch* watch = nullptr;
};

TEST_F(SaveWatchTest, ARefusedSaveIsToldOncePerFaultAndDoesNotStay) {
  EXPECT_FALSE(noticeOnScreen());
  failingSave();
  EXPECT_TRUE(noticeOnScreen());
  run(SaveWatch::kNoticeSeconds + 0.5);
  EXPECT_FALSE(noticeOnScreen());
  // Still failing: the same fault, nothing new to tell.
  failingSave();
  EXPECT_FALSE(noticeOnScreen());
  // A save that works ends the fault; the next failure is a new one.
  goodSave();
  EXPECT_FALSE(noticeOnScreen());
  failingSave();
  EXPECT_TRUE(noticeOnScreen());
}

TEST_F(SaveWatchTest, LeavingTheForegroundOrEndingPutsPendingSavesOnDisk) {
  // A long name makes each write slow enough to be caught unfinished.
  GameData::Instance().ChangeName(std::string(500000, 'n'));
  for (int i = 0; i < 5; ++i) GameData::Instance().AddGold(1, true);
  engine->leaveForeground();
  EXPECT_EQ(StaticData::Instance().LoadPlayerInfo(archive().string())->Gold, 5);

  for (int i = 0; i < 5; ++i) GameData::Instance().AddGold(1, true);
  engine.reset();  // the process ends after its engine
  EXPECT_EQ(StaticData::Instance().LoadPlayerInfo(archive().string())->Gold, 10);
}

}  // namespace
}  // namespace tilefall::test
