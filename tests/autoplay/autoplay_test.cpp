// The built-in driver plays real races on the shipped levels, through input only.
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/trace_image.hpp"
#include "support/autoplay_fixture.hpp"
#include "engine/physics/physics_body.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/role_manager.hpp"
#include "game/ui/base_panel.hpp"
#include "game/ui/ui_manager.hpp"

namespace tilefall {
namespace {

TEST_F(AutoplayTest, PlaysARaceToItsResultAndReportsIt) {
  start(1, 7);
  std::vector<RaceTrace> traces;
  Autoplay::Options options;
  const auto lines = play(options, &traces);
  ASSERT_EQ(lines.size(), 1u);
  const auto j = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(j["level"], 1);
  EXPECT_EQ(j["template"], 1);
  EXPECT_EQ(j["result"], "win");
  EXPECT_GE(j["place"].get<int>(), 1);
  EXPECT_GT(j["seconds"].get<double>(), 20.0);
  EXPECT_LT(j["seconds"].get<double>(), 70.0);
  // Nine AI runners, each of one strength; only the two weaker kinds ever drop out.
  int runners = 0;
  for (const char* k : {"high", "medium", "low"}) runners += j["ai"][k][0].get<int>();
  EXPECT_EQ(runners, 9);
  EXPECT_EQ(j["ai"]["high"][2], 0);
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0].runners.size(), 10u);
  EXPECT_FALSE(traces[0].tiles.empty());
  const auto png = dir / "trace.png";
  EXPECT_EQ(writeTracePng(png, traces), "");
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

TEST_F(AutoplayTest, TheSameSeedReplaysTheSameRace) {
  Autoplay::Options options;
  start(3, 42);
  const auto first = play(options);
  start(3, 42);
  const auto second = play(options);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first, second);
}

// Every body's pose, every frame of a whole race: the runners' ragdolls and
// the finish balls from frozen to loose (on level 1 the driver arrives fifth,
// after the balls have been ploughed for seconds). A replay must match bit
// for bit, and a second seed must not, or the comparison proves nothing.
TEST_F(AutoplayTest, TheSameSeedReplaysEveryBodyOfTheRace) {
  auto trajectory = [&](std::uint64_t seed) {
    start(1, seed);
    Autoplay driver(*engine, Autoplay::Options{});
    std::vector<float> poses;
    std::vector<eng::PhysicsBody*> bodies;
    for (int guard = 0; guard < 60 * 60 * 10 && driver.step(); ++guard) {
      engine->runFrame();
      bodies.clear();
      engine->findComponents(bodies);
      for (const eng::PhysicsBody* b : bodies) {
        const eng::SceneObject& o = b->sceneObject();
        const eng::Vec3 p = o.position();
        const eng::Quat q = o.rotation();
        poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
      }
    }
    EXPECT_EQ(driver.records().size(), 1u);
    return poses;
  };
  const auto first = trajectory(5);
  const auto second = trajectory(5);
  ASSERT_GT(first.size(), 100000u);
  ASSERT_EQ(first.size(), second.size());
  std::size_t differ = 0;
  for (std::size_t i = 0; i < first.size(); ++i) differ += first[i] != second[i] ? 1 : 0;
  EXPECT_EQ(differ, 0u) << "of " << first.size() << " pose numbers";
  EXPECT_NE(first, trajectory(6)) << "the seed does matter to a race";
}

// Running the track takes about a minute at the human's base speed; only the
// shortcuts across the switchbacks bring a race down to half of that.
TEST_F(AutoplayTest, AllOutTheDriverSkatesAcrossTheSwitchbacksAndWins) {
  start(12, 3);
  Autoplay::Options options;
  options.allOut = true;
  const auto lines = play(options);
  ASSERT_EQ(lines.size(), 1u);
  const auto j = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(j["result"], "win");
  EXPECT_LT(j["seconds"].get<double>(), 40.0) << lines[0];
  // Passed far behind, the weaker runners drop out of the race.
  EXPECT_GT(j["ai"]["medium"][2].get<int>() + j["ai"]["low"][2].get<int>(), 0) << lines[0];
}

// A new player: keeps to the middle of the track, never boosts, skips no
// turn; it still reaches the finish of the first level, later than the driver.
TEST_F(AutoplayTest, TheNoviceFinishesTheFirstLevelWithoutBoostOrShortcut) {
  start(1, 7, true);
  Autoplay::Options options;
  options.novice = true;
  Autoplay driver(*engine, options);
  std::string line;
  driver.onRace = [&](const RaceRecord& r) { line = r.json(); };
  BattleManager& bm = BattleManager::Instance();
  bool boosted = false;
  float widest = 0;  // the farthest from the middle of the tile under the runner
  for (int guard = 0; guard < 60 * 120 && driver.step(); ++guard) {
    engine->runFrame();
    const Player* p = bm.player.get();
    if (!p || p->isOver || !p->targetDir) continue;
    boosted = boosted || p->isClickUp;
    if (p->isExitCube) continue;
    const eng::SceneObject& t = *p->targetDir;
    widest = std::max(widest, std::fabs(eng::dot(p->Position() - t.position(), t.right())));
  }
  ASSERT_FALSE(line.empty());
  const auto j = nlohmann::json::parse(line);
  EXPECT_EQ(j["result"], "win") << line;
  EXPECT_GT(j["seconds"].get<double>(), 45.0) << "the whole track, every turn, at base speed";
  EXPECT_FALSE(boosted);
  EXPECT_LT(widest, 2.5f) << "a skate across to a lower leg would leave the tile far behind";
}

// After the result the award chain opens: three boxes for the three keys,
// then the skin offer, which the driver declines; continue leads to the next race.
TEST_F(AutoplayTest, GoesThroughTheAwardChainToTheNextRace) {
  start(1, 5, true);
  auto info = GameData::Instance().PlayerInfo();
  Autoplay::Options options;
  options.races = 2;
  Autoplay driver(*engine, options);
  int records = 0;
  int diamondsAfterRace = 0;
  std::string line;
  driver.onRace = [&](const RaceRecord& r) {
    ++records;
    diamondsAfterRace = r.diamonds;
    line = r.json();
  };
  UIManager& ui = UIManager::Instance();
  bool boxesSeen = false, offerSeen = false, nextLevel = false, nextStart = false;
  BattleManager& bm = BattleManager::Instance();
  for (int guard = 0; guard < 60 * 200 && !nextStart && driver.step(); ++guard) {
    engine->runFrame();
    boxesSeen = boxesSeen || (ui.treasureBoxPanel && ui.treasureBoxPanel->IsShown());
    offerSeen = offerSeen || (ui.skinPanel && ui.skinPanel->IsShown());
    // Continue prepares the next race (the start tap is live again), then the driver starts it.
    nextLevel = nextLevel || (records == 1 && !bm.IsStartLevel);
    nextStart = nextLevel && bm.IsStartLevel;
  }
  ASSERT_EQ(records, 1);
  ASSERT_NE(line.find("\"win\""), std::string::npos) << line;
  EXPECT_TRUE(boxesSeen);
  EXPECT_TRUE(offerSeen);
  EXPECT_TRUE(nextStart) << "the next race did not start";
  EXPECT_LT(info->Key, 3);
  // Boxes hold 100 diamonds or more, and at most one of three holds a skin instead.
  EXPECT_GE(info->Diamond - diamondsAfterRace, 200);
}

}  // namespace
}  // namespace tilefall
