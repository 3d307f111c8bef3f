// The levels under the real physics: every AI runner, left alone, runs the
// whole course to the finish at the slowest and the fastest AI speed; a
// human who keeps to the middle, and drops down the switchbacks where the
// next leg lies alongside, wins; one who leaves the track loses once.

#include <cmath>

#include "game/race/spring.hpp"
#include "game/ui/task_panel.hpp"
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
  // `fromEnd`: start that many tiles before the end of the main path instead.
  Player& Alone(int lv, std::size_t keep, int fromEnd = 0) {
    StartRace(lv);
    info()->First = false;
    auto field = runners();
    for (auto* p : field)
      if (p != field[keep]) engine->destroy(p->sceneObject());
    if (fromEnd > 0) {
      const auto& main = *level().cubeList2;
      field[keep]->sceneObject().setPosition(main[main.size() - static_cast<std::size_t>(fromEnd)]->sceneObject().position());
    }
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

// From the start of the last run: into the lane of the spring there, full
// climb in the air, down onto the hanging balls while still airborne; or
// past the spring on the track and into the balls on foot.
TEST_F(Playability, EveryFinishCanBeReachedFromTheAirOrOnTheTrack) {
  for (int lv = 1; lv <= 30; ++lv)
    for (const bool fly : {true, false}) {
      SCOPED_TRACE("level " + std::to_string(lv) + (fly ? " from the air" : " on the track"));
      TearDown();
      SetUp();
      Player& h = Alone(lv, 0, 22);
      std::vector<tilefall::Spring*> springs;
      level().sceneObject().getComponentsInChildren(springs);
      const eng::SceneObject& spring = springs.back()->sceneObject();
      eng::Vec2 at{270, 120};
      input->press(at);
      frames(1);
      for (int f = 0; f < 600 && !h.isOver; ++f) {
        eng::Vec2 d{};
        if (h.isExitCube || h.isJump) {
          d = {-h.leftSpeed / 0.8f, std::min(60.0f, (100 - h.upSpeed) / 0.5f)};
        } else if (const eng::SceneObject* t = h.targetDir.get()) {
          // Into the spring's lane, or 2.6 clear of it on the other side.
          const float off = eng::dot(h.Position() - spring.position(), t->right()) - (fly ? 0.0f : 2.6f);
          d.x = std::clamp(-6 * off, -50.0f, 50.0f) / 1.2f;
        }
        at = at + d;
        input->move(at);
        frames(1);
      }
      ASSERT_TRUE(level().terminus->isVictory) << "at tile " << h.id;
      EXPECT_EQ(tilefall::UIManager::Instance().taskPanel->Present()->PassLevelManner,
                fly ? tilefall::PassLevelType::Flight : tilefall::PassLevelType::Move);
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
