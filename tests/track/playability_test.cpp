// The levels under the real physics: every AI runner, left alone, runs the
// whole course to the finish at the slowest and the fastest AI speed; a
// human who keeps to the middle, and drops down the switchbacks where the
// next leg lies alongside, wins; one who leaves the track loses once.

#include <cmath>

#include "game/race/terminus.hpp"
#include "game/ui/over_panel.hpp"
#include "game/ui/ui_manager.hpp"
#include "steering.hpp"
#include "track_fixture.hpp"

namespace tracktest {
namespace {

using tilefall::Player;

class Playability : public TrackTest {
 protected:
  // The race of `level` with only the registry's runner `keep` left on the track.
  Player& Alone(int lv, std::size_t keep) {
    StartRace(lv);
    info()->First = false;
    auto field = runners();
    for (auto* p : field)
      if (p != field[keep]) engine->destroy(p->sceneObject());
    frames(1);
    Release();
    return *field[keep];
  }
  // Runs until the runner's race is over or `limit` seconds pass; returns the seconds.
  float RunOut(Player& p, float limit, Steering* hand = nullptr) {
    const int frames = static_cast<int>(limit * 60);
    for (int f = 0; f < frames; ++f) {
      if (p.isOver) return static_cast<float>(f) / 60;
      if (hand) hand->frame(p, level());
      engine->runFrame();
    }
    return limit;
  }
};

TEST_F(Playability, AiRunnersReachTheFinishOfEveryLevelWithoutSteering) {
  for (int lv = 1; lv <= 30; ++lv)
    for (const float speed : {12.0f, 21.0f}) {
      SCOPED_TRACE("level " + std::to_string(lv) + " speed " + std::to_string(speed));
      TearDown();
      SetUp();
      Player& ai = Alone(lv, 1);
      ai.SetSpeed(speed);
      const float t = RunOut(ai, 120);
      EXPECT_TRUE(ai.isOver) << "still out at tile " << ai.id << " after " << t << " s";
      ASSERT_TRUE(level().terminus);
      EXPECT_EQ(level().terminus->players.size(), 1u) << "arrived at the finish";
    }
}

TEST_F(Playability, AHumanWhoSteersAndTakesTheDropsWinsInARaceOfUsualLength) {
  for (const int lv : {1, 15, 30}) {
    SCOPED_TRACE("level " + std::to_string(lv));
    TearDown();
    SetUp();
    StartRace(lv);
    info()->First = false;
    Release();
    Steering hand(*input);
    hand.shortcuts = true;
    const float t = RunOut(human(), 90, &hand);
    EXPECT_TRUE(level().terminus->isVictory) << "at tile " << human().id;
    EXPECT_GE(t, 20);
    EXPECT_LE(t, 70);
    EXPECT_TRUE(tilefall::UIManager::Instance().overPanel->isWin);
    EXPECT_LE(director().ranking + 1, 5);
  }
}

TEST_F(Playability, ARunnerThatLeavesTheTrackFallsBelowTheFinishAndLoses) {
  Player& h = Alone(1, 0);
  const float finishY = level().terminus->sceneObject().position().y;
  // Off the edge of the start: one long drag to the side.
  input->press({40, 300});
  frames(1);
  for (float x = 80; x <= 480; x += 40) {
    input->move({x, 300});
    frames(1);
  }
  input->release();
  const float t = RunOut(h, 20);
  EXPECT_TRUE(h.isOver);
  EXPECT_FALSE(level().terminus->isVictory);
  EXPECT_LT(h.Position().y, finishY - 7);
  EXPECT_LT(t, 10) << "the fall rule catches it, with no track below";
  EXPECT_FALSE(tilefall::UIManager::Instance().overPanel->isWin);
  EXPECT_TRUE(tilefall::UIManager::Instance().overPanel->IsShown());
}

}  // namespace
}  // namespace tracktest
