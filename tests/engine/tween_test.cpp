// Tweens: loops, delay, callbacks, pause, kill, the target's lifetime and
// the two clocks.

#include <cmath>

#include "engine_fixture.hpp"

namespace enginetest {
namespace {

using Tweens = EngineTest;

// Frames of 1/60 s for a number of seconds.
int frames(double seconds) { return static_cast<int>(std::lround(seconds * 60)); }

// The value runs evenly from 0 to 10 within a second, so it is ten times the fraction of the
// current loop. With `Yoyo` each second loop runs backwards: 1.25 s is a quarter of the way back,
// so 7.5.
TEST_F(Tweens, LoopsSampledOverTime) {
  struct Case {
    const char* name;
    int loops;
    eng::LoopType type;
    std::vector<std::pair<double, float>> samples;  // seconds since start -> value
    double completesAt;                             // < 0: never
  };
  using L = eng::LoopType;
  // The last sample of a finite case lies after its end and shows the value that stays: 10 for
  // `Restart`, but for `Yoyo` it depends on the number of loops, 0 after two and 10 after three.
  const std::vector<Case> cases = {
      {"once", 1, L::Restart, {{0.5, 5}, {1.0, 10}, {2.0, 10}}, 1.0},
      {"restart three times", 3, L::Restart, {{0.5, 5}, {1.5, 5}, {2.25, 2.5}, {3.5, 10}}, 3.0},
      {"back and forth twice", 2, L::Yoyo, {{0.5, 5}, {1.25, 7.5}, {3.0, 0}}, 2.0},
      {"back and forth three times", 3, L::Yoyo, {{1.75, 2.5}, {2.5, 5}, {4.0, 10}}, 3.0},
      {"restart forever", -1, L::Restart, {{0.25, 2.5}, {10.5, 5}, {100.75, 7.5}}, -1},
      {"back and forth forever", -1, L::Yoyo, {{1.25, 7.5}, {10.25, 2.5}, {11.25, 7.5}}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eng::SceneObject& holder = engine.createObject("T");
    // Lies outside the range 0 to 10, so a setter that was not called cannot pass for a sample.
    float value = -1;
    int completions = 0, kills = 0;
    double completedAt = -1;
    // The engine's clock runs on from case to case, so the time of completion has to be measured
    // from here.
    const double start = engine.time().time;
    engine.tweens()
        .value(&holder, 0, 10, 1.0f, [&](float v) { value = v; })
        .setEase(eng::Ease::Linear)
        .setLoops(c.loops, c.type)
        .onComplete([&] {
          ++completions;
          completedAt = engine.time().time - start;
        })
        .onKill([&] { ++kills; });
    double at = 0;
    for (const auto& [seconds, expected] : c.samples) {
      // Samples are times since the start, so only the gap to the previous one is run: after 0.5
      // s, the sample at 1.25 s takes another 45 frames.
      engine.runFrames(frames(seconds - at));
      at = seconds;
      EXPECT_NEAR(value, expected, 0.05) << "at " << seconds << " s";
    }
    if (c.completesAt < 0) {
      EXPECT_EQ(completions, 0);
      EXPECT_EQ(kills, 0);
    } else {
      EXPECT_EQ(completions, 1);
      EXPECT_EQ(kills, 1);
      // Completion can be noticed only on a frame, so it may be off by up to one and a half
      // frames, 0.025 s.
      EXPECT_NEAR(completedAt, c.completesAt, 1.5 / 60);
    }
    engine.destroyImmediate(holder);
    // Gives the engine a frame in which to drop tweens whose target is gone, before the kills and
    // the remaining tweens are counted.
    engine.runFrame();
    if (c.completesAt < 0) {
      EXPECT_EQ(kills, 1) << "an endless tween dies with its target";
    }
    EXPECT_EQ(engine.tweens().count(), 0u);
  }
}

TEST_F(Tweens, EasesStartAtZeroAndEndAtOne) {
  using E = eng::Ease;
  for (E e : {E::Linear, E::InQuad, E::OutQuad, E::InOutQuad, E::InCubic, E::OutCubic, E::InOutCubic, E::InSine,
              E::OutSine, E::InOutSine, E::OutBack, E::InBack, E::OutBounce}) {
    SCOPED_TRACE(static_cast<int>(e));
    EXPECT_NEAR(eng::evaluateEase(e, 0), 0, 1e-5);
    EXPECT_NEAR(eng::evaluateEase(e, 1), 1, 1e-5);
  }
  struct Mid {
    E ease;
    float at, expected;
  };
  // The curves between their ends. For example, `OutQuad` at 0.5 is 1 - 0.5 * 0.5 = 0.75, and
  // `InOutQuad` at 0.25 is 2 * 0.25 * 0.25 = 0.125, mirrored to 0.875 at 0.75.
  for (const Mid m : {Mid{E::Linear, 0.25f, 0.25f}, Mid{E::InQuad, 0.5f, 0.25f}, Mid{E::OutQuad, 0.5f, 0.75f},
                      Mid{E::InOutQuad, 0.25f, 0.125f}, Mid{E::InOutQuad, 0.75f, 0.875f}, Mid{E::InCubic, 0.5f, 0.125f},
                      Mid{E::OutCubic, 0.5f, 0.875f}, Mid{E::InOutSine, 0.5f, 0.5f}}) {
    EXPECT_NEAR(eng::evaluateEase(m.ease, m.at), m.expected, 1e-5) << static_cast<int>(m.ease) << " at " << m.at;
  }
  EXPECT_GT(eng::evaluateEase(E::OutBack, 0.7f), 1.0f) << "overshoots";
}

TEST_F(Tweens, DelayHoldsTheStartAndTheStartValueIsReadWhenItBegins) {
  eng::SceneObject& o = engine.createObject("O");
  engine.tweens().move(o, {10, 0, 0}, 1.0f).setDelay(0.5f).setEase(eng::Ease::Linear);
  engine.runFrames(frames(0.25));
  EXPECT_EQ(o.position().x, 0);
  o.setPosition({4, 0, 0});  // moved by hand during the delay
  // The first part uses up the rest of the delay, the second is half the duration. From x = 4 to
  // 10 the middle is 7; a start read when the tween was made would give 5.
  engine.runFrames(frames(0.25) + frames(0.5));
  EXPECT_NEAR(o.position().x, 7, 0.15) << "halfway from where it was when the tween began";
  engine.runFrames(frames(0.6));
  // An exact comparison: the last step has to set the end value itself and not a sum of small
  // steps close to it.
  EXPECT_EQ(o.position(), (eng::Vec3{10, 0, 0}));
}

TEST_F(Tweens, KillRunsTheRightCallbacks) {
  struct Case {
    const char* name;
    bool complete;
    float value;
    int completions;
  };
  for (const Case c : {Case{"kill", false, 2.5f, 0}, Case{"kill completing", true, 10, 1}}) {
    SCOPED_TRACE(c.name);
    float value = -1;
    int completions = 0, kills = 0;
    eng::Tween t = engine.tweens()
                       .value(nullptr, 0, 10, 1.0f, [&](float v) { value = v; })
                       .setEase(eng::Ease::Linear)
                       .onComplete([&] { ++completions; })
                       .onKill([&] { ++kills; });
    engine.runFrames(frames(0.25));
    // After a quarter of a second the value is 2.5. A plain kill leaves it there and skips
    // `onComplete`; a completing one jumps to 10 and runs it. `onKill` runs once either way.
    t.kill(c.complete);
    EXPECT_FALSE(t.alive());
    t.kill(c.complete);  // a dead handle is harmless
    t.pause();
    // Longer than the tween had left, so a tween still running would move the value or repeat a
    // callback.
    engine.runFrames(frames(1));
    EXPECT_NEAR(value, c.value, 0.05);
    EXPECT_EQ(completions, c.completions);
    EXPECT_EQ(kills, 1);
  }
}

TEST_F(Tweens, KillAllOfATarget) {
  eng::SceneObject& a = engine.createObject("A");
  eng::SceneObject& b = engine.createObject("B");
  int kills = 0;
  engine.tweens().move(a, {1, 0, 0}, 1).onKill([&] { ++kills; });
  engine.tweens().scale(a, {2, 2, 2}, 1).onKill([&] { ++kills; });
  engine.tweens().move(b, {1, 0, 0}, 1);
  // The result is the number of tweens ended, here the move and the scale of A. B's move has
  // another target and is the one still counted at the end.
  EXPECT_EQ(engine.tweens().killAll(&a, true), 2);
  EXPECT_EQ(kills, 2);
  EXPECT_EQ(a.position(), (eng::Vec3{1, 0, 0})) << "completing jumps to the end";
  EXPECT_EQ(a.localScale(), (eng::Vec3{2, 2, 2}));
  EXPECT_EQ(engine.tweens().count(), 1u);
}

TEST_F(Tweens, PauseHoldsAndPlayResumes) {
  float value = -1;
  eng::Tween t = engine.tweens().value(nullptr, 0, 10, 1.0f, [&](float v) { value = v; }).setEase(eng::Ease::Linear);
  engine.runFrames(frames(0.25));
  t.pause();
  EXPECT_TRUE(t.paused());
  // Five times the tween's whole duration: if its clock ran on during the pause, the value would
  // have reached 10.
  engine.runFrames(frames(5));
  EXPECT_NEAR(value, 2.5, 0.05);
  t.play();
  // Goes on from 0.25 s, not from the start, so half a second more brings it to 0.75 s and the
  // value to 7.5.
  engine.runFrames(frames(0.5));
  EXPECT_NEAR(value, 7.5, 0.05);
}

TEST_F(Tweens, ATweenDiesWithItsTarget) {
  eng::SceneObject& o = engine.createObject("O");
  int completions = 0, kills = 0;
  eng::Tween t = engine.tweens().move(o, {10, 0, 0}, 1.0f).onComplete([&] { ++completions; }).onKill([&] { ++kills; });
  // Stops well inside the 60 frames of the tween. When the target then goes, the tween counts as
  // killed and not as completed, so only `onKill` runs.
  engine.runFrames(5);
  engine.destroy(o);
  engine.runFrames(2);
  EXPECT_FALSE(t.alive());
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(kills, 1);
}

TEST_F(Tweens, GameTimeTweensFreezeAtScaleZeroRealTimeOnesRun) {
  float game = -1, real = -1;
  engine.tweens().value(nullptr, 0, 10, 1.0f, [&](float v) { game = v; }).setEase(eng::Ease::Linear);
  engine.tweens().value(nullptr, 0, 10, 1.0f, [&](float v) { real = v; }).setEase(eng::Ease::Linear).setRealTime();
  engine.runFrames(frames(0.25));
  engine.time().timeScale = 0;
  // Both tweens stand at 2.5 when the scale drops to 0. These 30 frames advance only the one on
  // real time, which gains 5 and reaches 7.5.
  engine.runFrames(frames(0.5));
  EXPECT_NEAR(game, 2.5, 0.05);
  EXPECT_NEAR(real, 7.5, 0.05);
  // A delay on game time also holds.
  float delayed = -1;
  // Made while the scale is still 0, so its delay does not run down. The setter is not called at
  // all, and the marker value stays exactly -1.
  engine.tweens().value(nullptr, 0, 10, 0.1f, [&](float v) { delayed = v; }).setDelay(0.1f);
  engine.runFrames(frames(1));
  EXPECT_EQ(delayed, -1);
}

TEST_F(Tweens, CallbacksMayStartTweens) {
  int chain = 0;
  std::function<void()> next = [&] {
    // Starts the next tween from inside the callback of the one just finished. The first
    // completion and four followers make five, and the fifth starts nothing. At 0.05 s, or 3
    // frames each, 60 frames leave ample room.
    if (++chain < 5) engine.tweens().value(nullptr, 0, 1, 0.05f, [](float) {}).onComplete(next);
  };
  engine.tweens().value(nullptr, 0, 1, 0.05f, [](float) {}).onComplete(next);
  engine.runFrames(60);
  EXPECT_EQ(chain, 5);
  EXPECT_EQ(engine.tweens().count(), 0u);
}

TEST_F(Tweens, ObjectTweensReachTheirEnds) {
  eng::SceneObject& parent = engine.createObject("P");
  parent.setPosition({0, 0, 10});
  eng::SceneObject& o = engine.createObject("O", &parent);
  auto& tw = engine.tweens();
  tw.localMove(o, {1, 2, 3}, 0.5f);
  // Waits 0.6 s, past the end of the `localMove` at 0.5 s, so the two do not both write y. Axis 1
  // is y: it goes from 2 to 7, while x and z keep the 1 and 3 already reached.
  tw.localMoveAxis(o, 1, 7, 0.5f).setDelay(0.6f);
  tw.localRotate(o, {0, 90, 0}, 0.5f);
  tw.scale(o, {3, 3, 3}, 0.5f);
  eng::SceneObject& w = engine.createObject("W");
  tw.moveAxis(w, 0, -4, 0.5f);
  tw.rotate(w, {0, 0, 45}, 0.5f);
  eng::Color c = eng::Color::black();
  // The colour lives in a local variable, so the tween reads and writes it through the two
  // functions. `&w` is the target whose lifetime the tween follows.
  tw.color(&w, [&] { return c; }, [&](eng::Color v) { c = v; }, eng::Color::white(), 0.5f);
  engine.runFrames(frames(1.5));
  EXPECT_EQ(o.localPosition(), (eng::Vec3{1, 7, 3}));
  // The parent stands at z = 10, so the local z of 3 becomes 13 in the world.
  EXPECT_EQ(o.position(), (eng::Vec3{1, 7, 13}));
  EXPECT_NEAR(o.localEulerAngles().y, 90, 1e-3);
  EXPECT_EQ(o.localScale(), (eng::Vec3{3, 3, 3}));
  EXPECT_EQ(w.position().x, -4);
  EXPECT_NEAR(w.eulerAngles().z, 45, 1e-3);
  EXPECT_EQ(c, eng::Color::white());
}

}  // namespace
}  // namespace enginetest
