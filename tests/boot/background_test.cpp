// Going to the background and coming back: the archive is written, the sound
// paused, and no time passes for the game while it is away.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/audio/audio.hpp"
#include "support/fresh_game.hpp"

namespace {

class BackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.setUp("background");
    engine = std::make_unique<eng::Engine>();
    engine->setClock([this] { return now; });
    ASSERT_TRUE(engine->loadSceneNow("Main"));
    frames(30);
  }
  void TearDown() override { game.tearDown(engine); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      now += 1.0 / 60.0;
      engine->runFrame();
    }
  }
  std::string archive() const {
    std::ifstream in(game.dir() / "persistentInfo.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  testsupport::FreshGame game;
  std::unique_ptr<eng::Engine> engine;
  double now = 100;
};

TEST_F(BackgroundTest, GoingAwayWritesTheArchiveAndPausesTheSound) {
  auto info = tilefall::GameData::Instance().PlayerInfo();
  ASSERT_TRUE(info);
  info->Gold = 4321;
  tilefall::GameData::Instance().Save();  // handed to the writer; going away waits for it
  eng::RecordingAudio* audio = eng::recordingAudio();
  ASSERT_NE(audio, nullptr);

  engine->enterBackground();
  EXPECT_TRUE(engine->inBackground());
  EXPECT_NE(archive().find("\"Gold\":4321"), std::string::npos);
  EXPECT_TRUE(audio->paused());

  engine->enterForeground();
  EXPECT_FALSE(engine->inBackground());
  EXPECT_FALSE(audio->paused());
}

TEST_F(BackgroundTest, TimeAwayDoesNotReachTheGame) {
  // However long the application is away, the first frame back is an ordinary frame.
  for (const double away : {0.5, 30.0, 3600.0}) {
    const double gameTime = engine->time().time, realTime = engine->time().realtimeSinceStartup;
    engine->enterBackground();
    now += away;
    engine->enterForeground();
    frames(1);
    EXPECT_NEAR(engine->time().time - gameTime, 1.0 / 60.0, 1e-4) << away;
    EXPECT_NEAR(engine->time().realtimeSinceStartup - realTime, 1.0 / 60.0, 1e-4) << away;
  }
}

// Counts what the systems are told.
struct ForegroundProbe : eng::System {
  int left = 0;
  void leavingForeground() override { ++left; }
};

TEST_F(BackgroundTest, ReportsAreIdempotent) {
  // The platform may report twice (will-enter and did-enter); the systems hear it once, the clock is held once.
  auto& probe = engine->addSystem<ForegroundProbe>();
  engine->enterBackground();
  engine->enterBackground();
  now += 10;
  engine->enterForeground();
  engine->enterForeground();
  EXPECT_EQ(probe.left, 1);
  const double gameTime = engine->time().time;
  frames(1);
  EXPECT_NEAR(engine->time().time - gameTime, 1.0 / 60.0, 1e-4);
}

}  // namespace
