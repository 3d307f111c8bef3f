// The scripted input source and what a frame reads from it.

#include <memory>

#include "engine_fixture.hpp"

namespace enginetest {
namespace {

// Queues pointer, touch, key and text events on a scripted source, runs engine frames and checks
// what the engine's input reports after each one. The fixture makes the script the engine's source
// in its constructor and keeps a shared pointer to it, so a test can go on queuing events between
// frames. An event shows only once a frame has run, so the tests queue first, then call frame(),
// then compare. frame() condenses the pointer and touch state for the table test, while keys, text
// and deltas are queried from the engine directly.
class InputTest : public EngineTest {
 protected:
  InputTest() {
    script = std::make_shared<eng::ScriptedInput>();
    engine.input().setSource(script);
  }
  // What one frame shows, in a comparable form.
  struct Seen {
    bool down, held, up;
    eng::Vec2 at;
    int touches;
    eng::TouchPhase phase;
    bool operator==(const Seen&) const = default;
  };
  Seen frame() {
    engine.runFrame();
    const eng::Input& in = engine.input();
    // The touch list is indexed only when the count is not zero. Without a touch the phase falls
    // back to Canceled, the same value as kNone.
    return {in.pointerDown(), in.pointerHeld(), in.pointerUp(), in.pointerPosition(), in.touchCount(),
            in.touchCount() ? in.touches()[0].phase : eng::TouchPhase::Canceled};
  }
  std::shared_ptr<eng::ScriptedInput> script;
};

using P = eng::TouchPhase;
constexpr auto kNone = P::Canceled;  // stands for "no touch" in the table

TEST_F(InputTest, PressMoveReleaseFrameByFrame) {
  struct Step {
    std::function<void(eng::ScriptedInput&)> act;
    InputTest::Seen seen;
  };
  // The rows run in order on one script and one engine, so each builds on the one before. After
  // the release the touch is still counted for one frame as Ended, then the count drops to 0 while
  // the position stays at {15, 20}.
  const std::vector<Step> steps = {
      {[](auto&) {}, {false, false, false, {0, 0}, 0, kNone}},
      {[](auto& s) { s.press({10, 20}); }, {true, true, false, {10, 20}, 1, P::Began}},
      {[](auto& s) { s.move({15, 20}); }, {false, true, false, {15, 20}, 1, P::Moved}},
      {[](auto&) {}, {false, true, false, {15, 20}, 1, P::Stationary}},
      {[](auto& s) { s.release(); }, {false, false, true, {15, 20}, 1, P::Ended}},
      {[](auto&) {}, {false, false, false, {15, 20}, 0, kNone}},
      // Both edges queued for one frame are shown on two frames.
      {[](auto& s) { s.press({1, 1}); s.release(); }, {true, true, false, {1, 1}, 1, P::Began}},
      {[](auto&) {}, {false, false, true, {1, 1}, 1, P::Ended}},
      {[](auto& s) { s.tap({7, 8}); }, {true, true, false, {7, 8}, 1, P::Began}},
      {[](auto&) {}, {false, false, true, {7, 8}, 1, P::Ended}},
      {[](auto&) {}, {false, false, false, {7, 8}, 0, kNone}},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    steps[i].act(*script);
    const Seen seen = frame();
    EXPECT_EQ(seen.down, steps[i].seen.down);
    EXPECT_EQ(seen.held, steps[i].seen.held);
    EXPECT_EQ(seen.up, steps[i].seen.up);
    EXPECT_EQ(seen.at, steps[i].seen.at);
    EXPECT_EQ(seen.touches, steps[i].seen.touches);
    // Without a touch there is no phase to compare; the count above has already been checked.
    if (seen.touches) {
      EXPECT_EQ(seen.phase, steps[i].seen.phase);
    }
  }
  EXPECT_TRUE(script->idle());
}

TEST_F(InputTest, TouchDeltaFollowsTheFinger) {
  script->press({10, 10});
  frame();
  script->move({13, 14});
  frame();
  ASSERT_EQ(engine.input().touchCount(), 1);
  // The delta is the new position minus the one of the frame before: 13 - 10 = 3 and 14 - 10 = 4.
  EXPECT_EQ(engine.input().touches()[0].deltaPosition, (eng::Vec2{3, 4}));
  EXPECT_EQ(engine.input().touches()[0].fingerId, 0);
  EXPECT_EQ(engine.input().pointerDelta(), (eng::Vec2{3, 4}));
}

TEST_F(InputTest, KeysAndTextLastOneFrame) {
  script->key(eng::Key::Escape);
  script->type("名字");
  frame();
  EXPECT_TRUE(engine.input().keyDown(eng::Key::Escape));
  EXPECT_FALSE(engine.input().keyDown(eng::Key::Enter));
  EXPECT_EQ(engine.input().typedText(), "名字");
  frame();
  EXPECT_FALSE(engine.input().keyDown(eng::Key::Escape));
  EXPECT_EQ(engine.input().typedText(), "");
}

TEST_F(InputTest, ScheduledActionsRunAtTheirFrame) {
  // Frames count from 1 here, so the action for frame 3 shows at index 2 of the four results.
  script->at(3, [](eng::ScriptedInput& s) { s.key(eng::Key::Escape); });
  std::vector<bool> pressed;
  for (int i = 0; i < 4; ++i) {
    frame();
    pressed.push_back(engine.input().keyDown(eng::Key::Escape));
  }
  EXPECT_EQ(pressed, (std::vector<bool>{false, false, true, false}));
}

TEST_F(InputTest, OverUiAsksTheHook) {
  EXPECT_FALSE(engine.input().isPointerOverUi()) << "no UI, nothing is over it";
  std::vector<int> asked;
  engine.input().setPointerOverUiHook([&](int id) {
    asked.push_back(id);
    return id == 0;
  });
  // A call without an id hands the hook -1, which it answers with false; id 0 gets true. The query
  // made before the hook was set is not in the list.
  EXPECT_FALSE(engine.input().isPointerOverUi());
  EXPECT_TRUE(engine.input().isPointerOverUi(0));
  EXPECT_EQ(asked, (std::vector<int>{-1, 0}));
}

TEST_F(InputTest, TheFrameReadsInputBeforeAnyStep) {
  Probe& p = probe("A");
  bool downInFrame = false, downInStart = false;
  p.atStart = [&](Probe& self) { downInStart = self.engine().input().pointerDown(); };
  p.atFrame = [&](Probe& self) { downInFrame = self.engine().input().pointerDown(); };
  script->press({1, 1});
  frame();
  EXPECT_TRUE(downInStart);
  EXPECT_TRUE(downInFrame);
}

}  // namespace
}  // namespace enginetest
