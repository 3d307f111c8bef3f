// The human runner's drag steering, on the ground and in the air.

#include "runner_fixture.hpp"

namespace racetest {
namespace {

class DragInput : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    runner = &makeRunner("Human", 10, false);
    frames(1);
  }
  // Presses at x, then moves by each step, one frame per step.
  void drag(std::initializer_list<eng::Vec2> steps) {
    at_ = {200, 300};
    input->press(at_);
    frames(1);
    for (eng::Vec2 s : steps) moveBy(s);
  }
  // Moves the held pointer by `d` in one frame.
  void moveBy(eng::Vec2 d) {
    at_ += d;
    input->move(at_);
    frames(1);
  }
  tilefall::Player* runner = nullptr;
  eng::Vec2 at_;
};

TEST_F(DragInput, GroundDragSetsTheSidewaysSpeedOfOneFrameOnly) {
  struct Case {
    float dx;
    float expected;
  };
  for (const Case c : {Case{10, 12}, Case{-10, -12}, Case{41, 49.2f}, Case{42, 50}, Case{300, 50}, Case{-90, -50}}) {
    drag({{c.dx, 0}});
    EXPECT_FLOAT_EQ(runner->leftSpeed, c.expected) << "dx " << c.dx;
    // A finger held still gives no sideways speed.
    frames(1);
    EXPECT_FLOAT_EQ(runner->leftSpeed, 0) << "dx " << c.dx;
    input->release();
    frames(1);
  }
}

TEST_F(DragInput, AirborneDragsAccumulateUntilRelease) {
  runner->isExitCube = true;
  drag({{10, 20}});
  EXPECT_FLOAT_EQ(runner->leftSpeed, 1 + 8);
  EXPECT_FLOAT_EQ(runner->upSpeed, 1 + 10);
  moveBy({10, 20});
  moveBy({10, 20});
  EXPECT_FLOAT_EQ(runner->leftSpeed, 9 + 16);
  EXPECT_FLOAT_EQ(runner->upSpeed, 11 + 20);
  frames(3);
  EXPECT_FLOAT_EQ(runner->leftSpeed, 25) << "holding still keeps the turn rate";
  EXPECT_FLOAT_EQ(runner->upSpeed, 31);

  moveBy({200, 200});
  EXPECT_FLOAT_EQ(runner->leftSpeed, 100);
  EXPECT_FLOAT_EQ(runner->upSpeed, 100);
  moveBy({-400, -400});
  EXPECT_FLOAT_EQ(runner->leftSpeed, -100);
  EXPECT_FLOAT_EQ(runner->upSpeed, -25);

  input->release();
  frames(1);
  EXPECT_FLOAT_EQ(runner->leftSpeed, 0);
  EXPECT_FLOAT_EQ(runner->upSpeed, 0);
}

TEST_F(DragInput, AHoldThatBeganBeforeTheRunnerIsIgnored) {
  input->press({100, 100});
  frames(1);
  tilefall::Player& late = makeRunner("Late", 10, false);
  frames(1);
  input->move({150, 100});
  frames(1);
  EXPECT_FALSE(late.isDown);
  EXPECT_FLOAT_EQ(late.leftSpeed, 1) << "untouched";
  EXPECT_FLOAT_EQ(runner->leftSpeed, 50) << "the runner that saw the press steers";
}

TEST_F(DragInput, NoInputWhileInputIsOffAndNeverForAnAIRunner) {
  runner->isInput = false;
  drag({{10, 0}});
  EXPECT_FLOAT_EQ(runner->leftSpeed, 1);
  input->release();
  frames(1);

  tilefall::Player& ai = makeRunner("AI", 17, true);
  ai.isMove = true;  // AI rules need it; no track, so nothing else happens
  frames(1);
  drag({{10, 0}});
  EXPECT_FLOAT_EQ(ai.leftSpeed, 0) << "the one frame of the starting value is spent";
  EXPECT_FALSE(ai.isDown);
}

}  // namespace
}  // namespace racetest
