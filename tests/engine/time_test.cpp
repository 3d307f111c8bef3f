// The clocks of the frame loop, delayed calls by name, notifications by name
// and waiting routines.

#include "engine_fixture.hpp"

namespace enginetest {
namespace {

using Clocks = EngineTest;
// The fixed step of a frame in these tests: 60 frames make one second on the unscaled clock.
constexpr double kFrame = 1.0 / 60.0;

TEST_F(Clocks, HeadlessFramesAreFixed) {
  engine.runFrames(60);
  const eng::Time& t = engine.time();
  EXPECT_EQ(t.frameCount, 60);
  EXPECT_NEAR(t.deltaTime, kFrame, 1e-7);
  EXPECT_NEAR(t.unscaledDeltaTime, kFrame, 1e-7);
  EXPECT_NEAR(t.time, 1.0, 1e-4);
  EXPECT_NEAR(t.unscaledTime, 1.0, 1e-4);
  EXPECT_NEAR(t.realtimeSinceStartup, 1.0, 1e-4);
}

TEST_F(Clocks, TimeScaleScalesGameTimeOnly) {
  // Physics steps follow game time at 60 a second, so they are `gameSeconds` times 60. At scale
  // 0.5 the 60 frames give 30 steps, at scale 2 they give 120, two to a frame on average.
  struct Case {
    float scale;
    double gameSeconds;  // after 60 frames
    int physicsSteps;    // in those frames
  };
  for (const Case c : {Case{1, 1.0, 60}, Case{0.5f, 0.5, 30}, Case{0, 0.0, 0}, Case{2, 2.0, 120}}) {
    SCOPED_TRACE(c.scale);
    journal().clear();
    Probe& p = probe("A");
    engine.runFrame();  // the probe starts
    // A copy, not a reference: the engine's clocks run on, and the differences below need the
    // values from before the 60 frames.
    const eng::Time before = engine.time();
    // Drops the entries of the starting frame, so that the counts cover just the 60 frames
    // measured.
    journal().clear();
    engine.time().timeScale = c.scale;
    engine.runFrames(60);
    const eng::Time& t = engine.time();
    EXPECT_NEAR(t.time - before.time, c.gameSeconds, 1e-3);
    EXPECT_NEAR(t.realtimeSinceStartup - before.realtimeSinceStartup, 1.0, 1e-3);
    EXPECT_NEAR(t.deltaTime, kFrame * c.scale, 1e-6);
    EXPECT_NEAR(t.unscaledDeltaTime, kFrame, 1e-6);
    EXPECT_EQ(journalCount("A:physics"), c.physicsSteps);
    EXPECT_EQ(journalCount("A:frame"), 60) << "per-frame steps run whatever the scale";
    // The next case uses the same engine, and its starting frame would otherwise run at this
    // case's scale.
    engine.time().timeScale = 1;
    engine.destroyImmediate(p.sceneObject());
  }
}

TEST_F(Clocks, DelayedCallsRunOnGameTimeOnce) {
  Probe& p = probe("A");
  p.invoke("Ping", 0.5f);
  EXPECT_TRUE(p.isInvoking("Ping"));
  // The delay of 0.5 s is 30 frames at normal scale. After 29 frames about 0.483 s have passed, so
  // the call is still due.
  engine.runFrames(29);
  EXPECT_EQ(journalCount("A:Ping"), 0);
  engine.time().timeScale = 0;
  engine.runFrames(100);
  EXPECT_EQ(journalCount("A:Ping"), 0) << "frozen while the time scale is 0";
  engine.time().timeScale = 1;
  // Brings the game time to 31 frames, one more than needed, so rounding in the summed clock
  // cannot decide the result.
  engine.runFrames(2);
  EXPECT_EQ(journalCount("A:Ping"), 1);
  EXPECT_FALSE(p.isInvoking("Ping"));
  engine.runFrames(60);
  EXPECT_EQ(journalCount("A:Ping"), 1);
}

// Switching the object or component off does not hold back a delayed call. Cancelling it by its
// own name, cancelling all, or destroying its owner does.
TEST_F(Clocks, DelayedCallsAndTheirTarget) {
  struct Case {
    const char* name;
    std::function<void(Probe&)> after;  // done right after scheduling
    int pings;
  };
  const std::vector<Case> cases = {
      {"runs on an inactive object", [](Probe& p) { p.sceneObject().setActive(false); }, 1},
      {"runs on a disabled component", [](Probe& p) { p.setEnabled(false); }, 1},
      {"cancelled by name", [](Probe& p) { p.cancelInvoke("Ping"); }, 0},
      {"cancelled all", [](Probe& p) { p.cancelInvokes(); }, 0},
      {"other names stay", [](Probe& p) { p.cancelInvoke("Pong"); }, 1},
      {"dies with its component", [](Probe& p) { p.engine().destroy(p); }, 0},
      {"dies with its object", [](Probe& p) { p.engine().destroy(p.sceneObject()); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    journal().clear();
    Probe& p = probe("A");
    eng::SceneObject& o = p.sceneObject();
    // The last case destroys the object during the frames below. This reference tells afterwards
    // whether `o` may still be used for the clean-up.
    eng::Ref<eng::SceneObject> ref = o;
    p.invoke("Ping", 0.1f);
    c.after(p);
    // Ten frames are about 0.167 s, well past the delay of 0.1 s, so a call that was not cancelled
    // has run by then.
    engine.runFrames(10);
    EXPECT_EQ(journalCount("A:Ping"), c.pings);
    if (ref) engine.destroyImmediate(o);
  }
}

TEST_F(Clocks, DelayZeroRunsInTheNextFramesCallStep) {
  Probe& p = probe("A");
  // Uses up the entries for creating and starting, so that the journal compared below holds
  // exactly one ordinary frame.
  engine.runFrame();
  journal().clear();
  // Schedules the call from inside the per-frame step, then takes the hook off so that this
  // happens once. With a delay of 0 the call still comes within the same frame.
  p.atFrame = [](Probe& self) {
    self.invoke("Ping", 0);
    self.atFrame = nullptr;
  };
  engine.runFrame();
  // Delayed calls run after the per-frame steps, before the late ones.
  EXPECT_EQ(journal(), (std::vector<std::string>{"A:physics", "A:frame", "A:Ping", "A:late"}));
}

TEST_F(Clocks, NotificationsReachEveryComponentThatAnswers) {
  eng::SceneObject& o = engine.createObject("O");
  o.addComponent<Probe>("A");
  Quiet& q = o.addComponent<Quiet>();
  o.addComponent<Probe>("B");
  journal().clear();
  EXPECT_TRUE(o.sendMessage("Ping"));
  EXPECT_EQ(journal(), (std::vector<std::string>{"A:Ping", "B:Ping"}));
  // `Quiet` sits between the two probes and answers without writing to the journal, so its own
  // counter shows that it was reached.
  EXPECT_EQ(q.pings, 1);
  eng::LogCapture log;
  EXPECT_FALSE(o.sendMessage("NobodyHasThis"));
  EXPECT_TRUE(log.lines().empty()) << "no receiver is not an error";
}

TEST_F(Clocks, RoutinesRunOncePerFrameUntilDone) {
  Probe& p = probe("A");
  int steps = 0;
  // A routine returns true to be called again in the next frame. Here the first two calls return
  // true and the third returns false, so the count stays at 3 for the remaining frames.
  p.startRoutine([&] { return ++steps < 3; });
  engine.runFrames(10);
  EXPECT_EQ(steps, 3);
}

TEST_F(Clocks, RoutinesStop) {
  struct Case {
    const char* name;
    std::function<void(Probe&, eng::RoutineId)> stop;
  };
  const std::vector<Case> cases = {
      {"by id", [](Probe& p, eng::RoutineId id) { p.stopRoutine(id); }},
      {"all of the component", [](Probe& p, eng::RoutineId) { p.stopRoutines(); }},
      {"object goes inactive", [](Probe& p, eng::RoutineId) { p.sceneObject().setActive(false); }},
      {"object destroyed", [](Probe& p, eng::RoutineId) { p.engine().destroy(p.sceneObject()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Probe& p = probe("A");
    eng::Ref<eng::SceneObject> ref = p.sceneObject();
    int steps = 0;
    // The counter is above 0 after each call, so this routine does not end by itself. Only the
    // stop under test can hold the count at 2.
    const eng::RoutineId id = p.startRoutine([&] { return ++steps > 0; });
    engine.runFrames(2);
    EXPECT_EQ(steps, 2);
    c.stop(p, id);
    engine.runFrames(3);
    EXPECT_EQ(steps, 2);
    if (ref) {
      // Matters most for the inactive case: switching the object back on must not revive a routine
      // that was dropped when it went off.
      ref->setActive(true);
      engine.runFrames(2);
      EXPECT_EQ(steps, 2) << "a stopped routine does not come back";
      engine.destroyImmediate(*ref);
    }
  }
}

TEST_F(Clocks, ARoutineMayStartAnother) {
  Probe& p = probe("A");
  std::vector<int> order;
  p.startRoutine([&] {
    order.push_back(1);
    // Adds a routine while the engine is running another one. Both return false, so each number
    // appears once however the three frames divide them.
    p.startRoutine([&] {
      order.push_back(2);
      return false;
    });
    return false;
  });
  engine.runFrames(3);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace enginetest
