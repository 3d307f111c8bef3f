// Templates and scenes: building trees from files, nested templates, field
// reading, references inside a template, unknown types, and scene switches.

#include "engine_fixture.hpp"
#include "engine/core/layers.hpp"

namespace enginetest {
namespace {

using Templates = EngineTest;

TEST_F(Templates, NestedTemplatesBuildOneTreeWithTheOuterValuesOnTop) {
  eng::LogCapture log;
  eng::SceneObject* o = engine.instantiate("Prefabs/Outer");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->name(), "Outer");
  // The file gives the layer by name, so it is compared with the index looked up for that name
  // rather than with a fixed number.
  EXPECT_EQ(o->layer(), eng::layers::index("Cube"));
  ASSERT_EQ(o->childCount(), 2u);
  eng::SceneObject& part = o->child(0);
  EXPECT_EQ(part.name(), "Part") << "the outer node renames the inner root";
  EXPECT_EQ(part.tag(), "Inner") << "values the outer node does not set stay";
  EXPECT_EQ(part.localPosition(), (eng::Vec3{0, 0, 5}));
  EXPECT_NEAR(part.localEulerAngles().y, 90, 1e-3);
  // The lines below dereference this lookup, so the test has to stop here if the nested part was
  // not built.
  ASSERT_NE(part.find("Leaf"), nullptr);
  // Leaf is (0, 1, 0) under Part, which is turned but not scaled.
  EXPECT_NEAR(part.find("Leaf")->position().y, 1, 1e-5);
  // Part stands at z = 5 and its turn is about y, which leaves Leaf's offset (0, 1, 0) as it is.
  // Leaf therefore ends at y = 1, z = 5.
  EXPECT_NEAR(part.find("Leaf")->position().z, 5, 1e-5);
  EXPECT_EQ(o->find("Off")->activeSelf(), false);
  EXPECT_EQ(o->child(0).getComponent<Probe>()->label, "inner");
}

// Three things are checked: plain values of each kind, references to an object and to a component,
// and what the create hook itself could already see through such a reference.
TEST_F(Templates, FieldsAndReferencesAreReadBeforeAnyHook) {
  eng::SceneObject* o = engine.instantiate("Prefabs/Outer");
  ASSERT_NE(o, nullptr);
  const Fields* f = o->getComponent<Fields>();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->flag);
  EXPECT_EQ(f->count, 3);
  EXPECT_FLOAT_EQ(f->speed, 2.5f);
  EXPECT_EQ(f->text, "你好");
  EXPECT_EQ(f->size, (eng::Vec2{4, 5}));
  EXPECT_EQ(f->offset, (eng::Vec3{1, 2, 3}));
  EXPECT_FLOAT_EQ(f->tint.r, 1);
  // The expected channel is a byte value over 255, about 0.502 and not exactly one half, hence the
  // tolerance.
  EXPECT_NEAR(f->tint.g, 128 / 255.0, 1e-6);
  EXPECT_FLOAT_EQ(f->tint.b, 0);
  EXPECT_FLOAT_EQ(f->tint.a, 1);
  EXPECT_EQ(f->steps, (std::vector<int>{1, 2, 3}));
  // The reference reaches into the nested template's subtree.
  EXPECT_EQ(f->target, o->find("Part/Leaf"));
  ASSERT_NE(f->targetProbe, nullptr);
  EXPECT_EQ(f->targetProbe->label, "leaf");
  // The referenced probe sits later in the tree, yet its fields were already read.
  EXPECT_EQ(f->targetLabelAtCreate, "leaf");
}

TEST_F(Templates, MistypedFieldsKeepTheirDefaults) {
  eng::SceneObject* o = engine.instantiate("Prefabs/Mistyped");
  ASSERT_NE(o, nullptr);
  const Fields& f = *o->getComponent<Fields>();
  // A `Fields` made outside the engine supplies the expected values, so the test keeps holding
  // when a default changes.
  const Fields defaults;
  EXPECT_EQ(f.flag, defaults.flag);
  EXPECT_EQ(f.count, defaults.count);
  EXPECT_EQ(f.speed, defaults.speed);
  EXPECT_EQ(f.text, defaults.text);
  EXPECT_EQ(f.size, defaults.size);
  EXPECT_EQ(f.offset, defaults.offset);
  EXPECT_EQ(f.tint, defaults.tint);
  // A list is read element by element: the wrong element drops out and its neighbours close up,
  // giving {1, 3} instead of the default list.
  EXPECT_EQ(f.steps, (std::vector<int>{1, 3})) << "wrong elements are skipped";
  EXPECT_EQ(f.target, nullptr);
}

TEST_F(Templates, UnknownComponentTypesAreLoggedAndSkipped) {
  eng::LogCapture log;
  eng::SceneObject* o = engine.instantiate("Prefabs/Outer");
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(log.contains("NoSuchType"));
  // The two are `Fields` and `Quiet`. The unknown type leaves no placeholder behind in the
  // component list.
  EXPECT_EQ(o->components().size(), 2u);
  EXPECT_NE(o->getComponent<Quiet>(), nullptr) << "components after the unknown one are made";
}

// Whatever the reason for the failure, the caller gets a null pointer, the log gets at least one
// line, and no half-built tree stays at the top level.
TEST_F(Templates, MissingOrBrokenTemplatesGiveNone) {
  for (const char* path : {"Prefabs/Nowhere", "Prefabs/Broken", "Folder/a"}) {
    SCOPED_TRACE(path);
    eng::LogCapture log;
    EXPECT_EQ(engine.instantiate(path), nullptr);
    EXPECT_FALSE(log.lines().empty());
    EXPECT_EQ(engine.rootCount(), 0u);
  }
  // The cast picks the overload that takes a template instead of a path. A null template gives a
  // null result, like a path that cannot be used.
  EXPECT_EQ(engine.instantiate(static_cast<const eng::Template*>(nullptr)), nullptr);
}

TEST_F(Templates, InstancesLiveUnderTheirParentAndCreateOnlyActiveParts) {
  eng::SceneObject& holder = engine.createObject("Holder");
  // The height of 10 shows up in Part's world position below, which proves that the instance was
  // placed relative to its parent.
  holder.setPosition({0, 10, 0});
  eng::SceneObject* o = engine.instantiate("Prefabs/Outer", &holder);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->parent(), &holder);
  EXPECT_EQ(engine.rootCount(), 1u);
  EXPECT_NEAR(o->find("Part")->position().y, 10, 1e-5);
  EXPECT_NE(journalIndex("inner:create"), -1);
  EXPECT_NE(journalIndex("leaf:create"), -1);
  // `journalIndex` gives -1 for an entry that is not there. The object `Off` is built with the
  // rest of the tree, but its create hook must wait while it is inactive.
  EXPECT_EQ(journalIndex("off:create"), -1);
  // Two instances are independent trees.
  eng::SceneObject* again = engine.instantiate("Prefabs/Outer", &holder);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, o);
  // The reference has to be resolved within each instance. One shared through the template would
  // point into the first tree here.
  EXPECT_EQ(again->getComponent<Fields>()->target, again->find("Part/Leaf"));
}

// The template is built at once, but its create hooks depend on the whole chain of parents being
// active. Switching the holder on is enough to run them.
TEST_F(Templates, InstantiatingUnderAnInactiveParentDefersCreation) {
  eng::SceneObject& holder = engine.createObject("Holder");
  holder.setActive(false);
  engine.instantiate("Prefabs/Inner", &holder);
  EXPECT_EQ(journalIndex("inner:create"), -1);
  holder.setActive(true);
  EXPECT_NE(journalIndex("inner:create"), -1);
}

using Scenes = EngineTest;

TEST_F(Scenes, LoadingASceneReplacesAllButTheSurvivors) {
  ASSERT_TRUE(engine.loadSceneNow("First"));
  EXPECT_EQ(engine.sceneName(), "First");
  eng::SceneObject* a = engine.find("A");
  eng::SceneObject* c = engine.find("C");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(c, nullptr);
  // The plain pointers must not be used after the switch destroys their objects. A `Ref` can still
  // be asked, and turns false once its object is gone.
  eng::Ref<eng::SceneObject> refA = a, refB = engine.find("B"), refC = c;
  // A child marks its root; the whole root survives.
  eng::SceneObject& kept = engine.createObject("Kept");
  eng::SceneObject& keptChild = engine.createObject("KeptChild", &kept);
  // Called on the child but applied to `Kept`, through `root()`. The mark on the root keeps its
  // whole tree.
  keptChild.root().markSurvivesSceneLoad();
  eng::Ref<eng::SceneObject> refKept = kept;

  engine.runFrame();
  engine.loadScene("Second");
  EXPECT_NE(engine.find("A"), nullptr) << "the switch waits for the end of the frame";
  engine.runFrame();
  EXPECT_EQ(engine.sceneName(), "Second");
  EXPECT_FALSE(refA);
  EXPECT_FALSE(refB);
  EXPECT_FALSE(refC);
  EXPECT_TRUE(refKept);
  EXPECT_NE(engine.find("D"), nullptr);
  // `Kept` and the single root that the second scene brings. A leftover from the first scene would
  // raise the count.
  EXPECT_EQ(engine.rootCount(), 2u);
  EXPECT_NE(journalIndex("A:destroy"), -1);
  EXPECT_NE(journalIndex("C:destroy"), -1);
  EXPECT_NE(journalIndex("D:create"), -1);
  // The new scene is built at the end of the frame, after that frame's steps have run. Its objects
  // are created there but have to wait for the next frame to start.
  EXPECT_EQ(journalIndex("D:start"), -1);
  engine.runFrame();
  EXPECT_NE(journalIndex("D:start"), -1);
}

// The missing scene has to be noticed before the old one is taken down: the call returns false,
// logs exactly one line and leaves both the name and the objects in place.
TEST_F(Scenes, AMissingSceneIsAnErrorAndChangesNothing) {
  ASSERT_TRUE(engine.loadSceneNow("First"));
  eng::LogCapture log;
  EXPECT_FALSE(engine.loadSceneNow("Nowhere"));
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(engine.sceneName(), "First");
  EXPECT_NE(engine.find("A"), nullptr);
}

}  // namespace
}  // namespace enginetest
