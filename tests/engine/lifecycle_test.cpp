// The component lifecycle: hook order, deferred creation of inactive
// objects, enable/disable through parents, end-of-frame destruction and the
// safe references that outlive what they point at.

#include <gmock/gmock.h>

#include "engine_fixture.hpp"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using Lifecycle = EngineTest;

// Drives probes through creation, frames, activation and destruction, and checks the order of the
// hooks they write into the shared journal. Adding a component to an active object runs create and
// enable at once, while start and the per-frame steps wait for runFrame. Tests that care about one
// phase clear the journal after the setup, so that the creation entries do not mix with the
// expected ones. Destruction asked for with destroy waits for the end of a frame, destroyImmediate
// acts at once, and Ref values show from outside whether a target still exists.
TEST_F(Lifecycle, HooksRunInFrameOrder) {
  probe("A");
  EXPECT_THAT(journal(), ElementsAre("A:create", "A:enable"));
  engine.runFrames(2);
  EXPECT_THAT(journal(), ElementsAre("A:create", "A:enable", "A:start", "A:physics", "A:frame", "A:late",
                                     "A:physics", "A:frame", "A:late"));
}

TEST_F(Lifecycle, EveryCreationOfALoadedSceneRunsBeforeAnyStart) {
  ASSERT_TRUE(engine.loadSceneNow("First"));
  EXPECT_EQ(journalIndex("A:start"), -1) << "no start before the first frame";
  engine.runFrame();
  // The highest index of a create entry is compared with the lowest index of a start entry, so a
  // single start between two creations fails the test. The large initial value lets std::min take
  // the first start it meets.
  int lastCreate = -1, firstStart = 1 << 30;
  for (std::size_t i = 0; i < journal().size(); ++i) {
    if (journal()[i].ends_with(":create")) lastCreate = static_cast<int>(i);
    if (journal()[i].ends_with(":start")) firstStart = std::min(firstStart, static_cast<int>(i));
  }
  EXPECT_EQ(journalCount("A:create") + journalCount("B:create") + journalCount("C:create"), 3);
  EXPECT_LT(lastCreate, firstStart);
  // The inactive object of the scene is created only when it is activated.
  EXPECT_EQ(journalIndex("Sleeper:create"), -1);
  eng::SceneObject* sleeper = nullptr;
  for (std::size_t i = 0; i < engine.rootCount(); ++i)
    if (engine.rootAt(i).name() == "Sleeper") sleeper = &engine.rootAt(i);
  ASSERT_NE(sleeper, nullptr);
  // Activation runs create inside this call, but start still waits for the next frame, as it does
  // for an object that was active from the beginning.
  sleeper->setActive(true);
  EXPECT_NE(journalIndex("Sleeper:create"), -1);
  EXPECT_EQ(journalIndex("Sleeper:start"), -1);
  engine.runFrame();
  EXPECT_NE(journalIndex("Sleeper:start"), -1);
}

TEST_F(Lifecycle, CreationWaitsUntilTheObjectIsActiveThroughItsParents) {
  eng::SceneObject& parent = engine.createObject("P");
  parent.setActive(false);
  Probe& child = probe("C", &parent);
  EXPECT_FALSE(child.created());
  engine.runFrames(3);
  // The message is evaluated only when the check fails, that is when the journal has an entry, so
  // front() is never called on an empty one.
  EXPECT_TRUE(journal().empty()) << journal().front();
  parent.setActive(true);
  EXPECT_THAT(journal(), ElementsAre("C:create", "C:enable"));
}

// Each step flips one switch; the child's probe reports the transitions.
struct SwitchCase {
  const char* name;
  // The steps run in order on a fresh parent and child, and expected holds just the entries they
  // cause, not those of the setup.
  std::vector<std::function<void(eng::SceneObject& parent, eng::SceneObject& child, Probe& p)>> steps;
  std::vector<std::string> expected;
};

TEST_F(Lifecycle, EnableAndDisableFollowTheEffectiveActiveState) {
  using O = eng::SceneObject;
  // Only a change of the combined state is reported. In the last case the child goes inactive with
  // its parent (disable), becomes active as a root (enable), and goes inactive again when put back
  // (disable).
  const std::vector<SwitchCase> cases = {
      {"parent off, on", {[](O& pa, O&, Probe&) { pa.setActive(false); }, [](O& pa, O&, Probe&) { pa.setActive(true); }},
       {"C:disable", "C:enable"}},
      {"child off under an inactive parent, then parent on: stays off",
       {[](O& pa, O&, Probe&) { pa.setActive(false); }, [](O&, O& ch, Probe&) { ch.setActive(false); },
        [](O& pa, O&, Probe&) { pa.setActive(true); }},
       {"C:disable"}},
      {"component disabled, object toggled, component enabled",
       {[](O&, O&, Probe& p) { p.setEnabled(false); }, [](O&, O& ch, Probe&) { ch.setActive(false); },
        [](O&, O& ch, Probe&) { ch.setActive(true); }, [](O&, O&, Probe& p) { p.setEnabled(true); }},
       {"C:disable", "C:enable"}},
      {"same switch twice does nothing", {[](O& pa, O&, Probe&) { pa.setActive(false); }, [](O& pa, O&, Probe&) { pa.setActive(false); }},
       {"C:disable"}},
      {"moved under an inactive parent", {[](O& pa, O& ch, Probe&) { pa.setActive(false); ch.setParent(nullptr); ch.setParent(&pa); }},
       {"C:disable", "C:enable", "C:disable"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eng::SceneObject& parent = engine.createObject("P");
    Probe& p = probe("C", &parent);
    // Drops the create and enable entries of the new probe, and whatever the teardown of the
    // previous case wrote.
    journal().clear();
    for (const auto& step : c.steps) step(parent, p.sceneObject(), p);
    EXPECT_EQ(journal(), c.expected);
    // Takes the child along with the parent, so the next case starts without leftovers.
    engine.destroyImmediate(parent);
  }
}

TEST_F(Lifecycle, StartWaitsForTheFirstFrameTheComponentIsEnabled) {
  Probe& p = probe("A");
  p.setEnabled(false);
  engine.runFrames(2);
  EXPECT_EQ(journalIndex("A:start"), -1);
  EXPECT_EQ(journalIndex("A:frame"), -1) << "a disabled component takes no steps";
  p.setEnabled(true);
  engine.runFrame();
  // Switching off and on between frames must not bring a second start. The two frame entries come
  // from the run before this toggle and the run after it.
  p.setEnabled(false);
  p.setEnabled(true);
  engine.runFrame();
  EXPECT_EQ(journalCount("A:start"), 1);
  EXPECT_EQ(journalCount("A:frame"), 2);
}

TEST_F(Lifecycle, DestructionTakesEffectAtTheEndOfTheFrame) {
  Probe& parent = probe("P");
  Probe& child = probe("C", &parent.sceneObject());
  eng::Ref<eng::SceneObject> parentRef = parent.sceneObject();
  eng::Ref<Probe> childRef = child;
  engine.runFrame();
  journal().clear();

  // The parent is destroyed in its frame step, before the child's step and both late steps. The
  // child's late hook can therefore look at the state between the request and the actual removal.
  parent.atFrame = [](Probe& self) { self.engine().destroy(self.sceneObject()); };
  child.atLateFrame = [&](Probe&) {
    // Later in the same frame: still there, but no longer valid.
    EXPECT_TRUE(parentRef);
    // A Ref has two answers: as a bool it stays true while the target still exists, whereas
    // valid() turns false as soon as destruction is requested, for children of the doomed object
    // too.
    EXPECT_FALSE(parentRef.valid());
    EXPECT_FALSE(childRef.valid());
  };
  engine.runFrame();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(parentRef.get(), nullptr);
  EXPECT_EQ(engine.rootCount(), 0u);
  // Both finished the frame in which they were destroyed, then went in order.
  EXPECT_THAT(journal(), ElementsAre("P:physics", "C:physics", "P:frame", "C:frame", "P:late", "C:late", "P:disable",
                                     "P:destroy", "C:disable", "C:destroy"));
  journal().clear();
  engine.runFrame();
  EXPECT_TRUE(journal().empty());
}

TEST_F(Lifecycle, DestructionFromInsideHooks) {
  struct Case {
    const char* name;
    std::function<void(Probe& a, Probe& b)> arm;
    bool aGone, bGone;
  };
  const std::vector<Case> cases = {
      {"start destroys itself", [](Probe& a, Probe&) { a.atStart = [](Probe& s) { s.engine().destroy(s.sceneObject()); }; }, true, false},
      {"frame destroys the other", [](Probe& a, Probe& b) {
         // The hook holds a Ref because A survives and its hook runs again in the second frame,
         // when B is already gone; a plain reference would dangle there.
         a.atFrame = [other = eng::Ref<Probe>(b)](Probe& s) {
           if (other) s.engine().destroy(other->sceneObject());
         };
       }, false, true},
      {"late step destroys both", [](Probe& a, Probe& b) {
         a.atLateFrame = [&b](Probe& s) { s.engine().destroy(b.sceneObject()); s.engine().destroy(s.sceneObject()); };
       }, true, true},
      {"destroy hook destroys the other", [](Probe& a, Probe& b) {
         a.atFrame = [](Probe& s) { s.engine().destroy(s.sceneObject()); };
         // This hook runs while the frame's destructions are being carried out. B is expected to
         // go in the same runFrame, since no second frame follows when both are to be gone.
         a.atDestroy = [&b](Probe& s) { s.engine().destroy(b.sceneObject()); };
       }, true, true},
      {"destroy twice", [](Probe& a, Probe&) {
         a.atFrame = [](Probe& s) { s.engine().destroy(s.sceneObject()); s.engine().destroy(s.sceneObject()); };
       }, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    journal().clear();
    Probe& a = probe("A");
    Probe& b = probe("B");
    eng::Ref<Probe> ra = a, rb = b;
    c.arm(a, b);
    engine.runFrame();
    // When one probe survives, a further frame shows that it can go on stepping beside the removed
    // one. When both should go, one frame has to be enough.
    if (!c.aGone || !c.bGone) engine.runFrame();
    EXPECT_EQ(!ra, c.aGone);
    EXPECT_EQ(!rb, c.bGone);
    EXPECT_LE(journalCount("A:destroy"), 1);
    EXPECT_LE(journalCount("B:destroy"), 1);
    // Survivors are removed by hand, so that the root count is 0 and the next case starts with an
    // empty engine.
    if (ra) engine.destroyImmediate(ra->sceneObject());
    if (rb) engine.destroyImmediate(rb->sceneObject());
    EXPECT_EQ(engine.rootCount(), 0u);
  }
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
  Probe& p = probe("A");
  eng::SceneObject& o = p.sceneObject();
  Quiet& q = o.addComponent<Quiet>();
  eng::Ref<Probe> ref = p;
  engine.runFrame();
  // Called between frames, so the component still takes part in the whole next frame. That makes
  // two frame entries in total: one before this call and one after it.
  engine.destroy(p);
  EXPECT_EQ(o.getComponent<Probe>(), nullptr) << "a doomed component is no longer found";
  EXPECT_TRUE(ref);
  engine.runFrame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(o.components().size(), 1u);
  EXPECT_EQ(o.getComponent<Quiet>(), &q);
  EXPECT_EQ(journalCount("A:frame"), 2) << "like an object, it finishes the frame it was destroyed in";
  EXPECT_EQ(journalCount("A:destroy"), 1);
  engine.runFrame();
  EXPECT_EQ(journalCount("A:frame"), 2);
}

TEST_F(Lifecycle, DelayedDestructionFollowsGameTime) {
  Probe& p = probe("A");
  eng::Ref<Probe> ref = p;
  engine.destroy(p.sceneObject(), 0.5f);
  // With steps of 1/60 second, 29 frames make about 0.483 s, just short of the delay. The 60
  // frozen frames add nothing, and the last two bring the sum to about 0.517 s.
  engine.runFrames(29);
  EXPECT_TRUE(ref.valid());
  engine.time().timeScale = 0;
  engine.runFrames(60);
  EXPECT_TRUE(ref.valid()) << "frozen game time holds the delay";
  engine.time().timeScale = 1;
  engine.runFrames(2);
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, RefsTrackObjectsAcrossCopiesAndMoves) {
  eng::Ref<eng::SceneObject> kept;
  {
    eng::SceneObject& o = engine.createObject("A");
    eng::Ref<eng::SceneObject> a = o;
    eng::Ref<eng::SceneObject> b = a;
    // Moving from b leaves it empty, while a and c refer to the same object independently.
    eng::Ref<eng::SceneObject> c = std::move(b);
    kept = c;
    EXPECT_EQ(kept.get(), &o);
    EXPECT_EQ(b.get(), nullptr);
    // Every Ref to the object must notice this, including kept, which is declared outside the
    // block and checked again after it.
    engine.destroyImmediate(o);
    EXPECT_FALSE(a);
    EXPECT_FALSE(c);
  }
  EXPECT_FALSE(kept);
  EXPECT_FALSE(kept.valid());
  eng::Ref<eng::Component> none;
  EXPECT_FALSE(none.valid());
}

}  // namespace
}  // namespace enginetest
