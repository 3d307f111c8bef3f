// The driver's model of the race: its finger rules, and whether it moves the
// runner as the game does. If the game's movement rules change, the driver's
// plans go wrong without a sound; these cases say so.
#include <gtest/gtest.h>


#include "app/track_model.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/ui_driver.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/level.hpp"
#include "game/race/player.hpp"
#include "game/ui/task_panel.hpp"
#include "game/ui/ui_manager.hpp"
#include "support/autoplay_fixture.hpp"

namespace tilefall {
namespace {

using Step = RaceModel::FingerStep;

TEST(FingerTest, DragsTheSteeringWantedAndRegripsWhereTheDragHasRoom) {
  RaceModel model;
  model.setScreen(540, 960, 40, 500, 400, {470, 850});
  struct Case {
    const char* what;
    bool held;
    float x;
    bool air;
    float left, up;          // the runner's steering now
    float wantLeft, wantUp;  // the steering wanted
    Step::Kind kind;
    float toX, toY;  // where the pointer goes (Press, Move)
  };
  const Case cases[] = {
      {"down in the middle when nothing is wanted", false, 0, false, 0, 0, 0, 0, Step::Press, 270, 400},
      {"down on the left to drag right", false, 0, false, 0, 0, 30, 0, Step::Press, 40, 400},
      {"down on the right to drag left", false, 0, false, 0, 0, -30, 0, Step::Press, 500, 400},
      {"on the ground a frame's drag is the sideways speed / 1.2", true, 270, false, 0, 0, 30, 0, Step::Move, 295, 400},
      {"a finger held still steers straight", true, 270, false, 12, 0, 0, 0, Step::None, 0, 0},
      {"out of screen: lifted", true, 520, false, 0, 0, 50, 0, Step::Release, 0, 0},
      {"in the air drags add to the turn (x0.8) and the climb (x0.5)", true, 270, true, 20, 10, 60, 60, Step::Move,
       320, 500},
  };
  for (const Case& c : cases) {
    RunnerState s;
    s.air = c.air;
    s.left = c.left;
    s.up = c.up;
    s.finger.held = c.held;
    s.finger.at = {c.x, 400};
    const Step e = model.decide(s, c.wantLeft, c.wantUp);
    EXPECT_EQ(e.kind, c.kind) << c.what;
    if (c.kind == Step::Press || c.kind == Step::Move) {
      EXPECT_NEAR(e.to.x, c.toX, 0.01) << c.what;
      EXPECT_NEAR(e.to.y, c.toY, 0.01) << c.what;
    }
  }
  // A lifted finger goes down again in the next frame, on the side the drag needs.
  RunnerState s;
  s.finger.held = true;
  s.finger.at = {520, 400};
  const Step lift = model.decide(s, 50, 0);
  RaceModel::apply(s.finger, lift);
  const Step down = model.decide(s, 50, 0);
  EXPECT_EQ(down.kind, Step::Press);
  EXPECT_NEAR(down.to.x, 40, 0.01);
}

class RaceModelTest : public AutoplayTest {
 protected:
  void SetUp() override {
    AutoplayTest::SetUp();
    start(12, 9);
  }
  void wait(eng::UiDriver& ui, int frames) {
    for (int i = 0; i < frames || !ui.idle(); ++i) engine->runFrame();
  }
};

// The runner released on the start straight, steered by a drag and let go:
// the model, fed the same pointer events, keeps within a few centimetres.
TEST_F(RaceModelTest, MovesTheRunnerAsTheGameDoes) {
  eng::UiDriver ui(*engine);
  wait(ui, 5);
  // The start tap, on a spot without UI, then the task panel's start button.
  eng::Vec2 free{270, 300};
  for (float y = 200; y < 800 && ui.hitAt(free); y += 20) free = {270, y};
  ASSERT_EQ(ui.hitAt(free), nullptr);
  ui.tapAt(free);
  wait(ui, 10);
  TaskPanel* tp = UIManager::Instance().taskPanel.get();
  ASSERT_TRUE(tp && tp->startLevel);
  ASSERT_TRUE(ui.tap(tp->startLevel->sceneObject().path()));
  wait(ui, 3);

  BattleManager& bm = BattleManager::Instance();
  Player* p = bm.player.get();
  ASSERT_NE(p, nullptr);
  ASSERT_NE(bm.level.get(), nullptr);
  RaceModel model;
  model.build(*bm.level);
  model.setScreen(540, 960, 40, 500, free.y, {470, 850});
  RunnerState s = readRunner(*p, 0, Finger{});
  const eng::Vec3 start = s.pos;
  float worst = 0;
  for (int f = 0; f < 60; ++f) {
    Step e;
    if (f == 0) e = {Step::Press, free, false};
    if (f >= 10 && f < 20) e = {Step::Move, s.finger.at + eng::Vec2{10, 0}, false};
    switch (e.kind) {
      case Step::Press: ui.input()->press(e.to); break;
      case Step::Move: ui.input()->move(e.to); break;
      default: break;
    }
    model.step(s, e);
    engine->runFrame();
    worst = std::max(worst, eng::distance(s.pos, p->Position()));
  }
  RecordProperty("worst", std::to_string(worst));
  ui.input()->release();
  // The run went somewhere: forward along the start straight, and to the right by the drag.
  const eng::Vec3 moved = p->Position() - start;
  EXPECT_GT(moved.z, 5.0f);
  EXPECT_GT(moved.x, 1.0f);
  EXPECT_LT(worst, 0.5f);
  EXPECT_NEAR(s.id, p->id, 1) << "the tile under the runner";
}

}  // namespace
}  // namespace tilefall
