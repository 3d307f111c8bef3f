// The object pool: reuse, parents, dead entries, template paths, and the
// fixed lifetime of DestroyMe.

#include "core_fixture.hpp"
#include "game/core/object_pool.hpp"

namespace coretest {
namespace {

using tilefall::ObjectPool;

// Counts the pool's notifications; both go to every component that answers.
class SpawnCounter : public eng::Component {
 public:
  int spawns = 0, unspawns = 0;
  // Taken at the moment of OnUnspawn, to show whether the pool tells the object before or after
  // switching it off.
  bool activeAtUnspawn = false;
  bool onNamedCall(std::string_view m) override {
    if (m == "OnSpawn") ++spawns;
    else if (m == "OnUnspawn") {
      ++unspawns;
      activeAtUnspawn = sceneObject().activeSelf();
    } else {
      // Reports names other than the two above as not answered.
      return false;
    }
    return true;
  }
};

class Pool : public CoreTest {
 protected:
  // The templates carry this component, so its name is registered before a test spawns one.
  Pool() { eng::componentRegistry().add<SpawnCounter>("SpawnCounter"); }
  // Initialised after the CoreTest base, so the engine exists when the pool is first asked for.
  // The reference is kept for a whole test, which relies on the pool surviving scene loads.
  ObjectPool& pool = ObjectPool::Instance();
  eng::SceneObject* spawn(const std::string& name = "plain", eng::SceneObject* parent = nullptr) {
    return pool.Spawn(name, "Effect/", parent);
  }
  std::size_t size(const std::string& name) const {
    const auto* p = pool.FindPool(name);
    // An unknown pool gives 0, just like an empty one; where the difference matters, tests ask
    // FindPool.
    return p ? p->Size() : 0;
  }
};

TEST_F(Pool, ATakenBackObjectIsHandedOutAgain) {
  eng::SceneObject* first = spawn();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->activeSelf());
  pool.Unspawn(*first);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(spawn(), first);
  EXPECT_TRUE(first->activeSelf());
  // Taking back only switches the object off and reuse adds no entry, so one request, one return
  // and one more request leave a size of 1 but two OnSpawn calls.
  EXPECT_EQ(size("plain"), 1u);
  EXPECT_EQ(first->getComponent<SpawnCounter>()->spawns, 2);
}

TEST_F(Pool, TwoRequestsMakeTwoAndTheFirstTakenBackComesFirst) {
  eng::SceneObject* a = spawn();
  eng::SceneObject* b = spawn();
  EXPECT_NE(a, b);
  // They are returned as b, then a, yet a is handed out first: the place in the pool decides, not
  // the order of return.
  pool.Unspawn(*b);
  pool.Unspawn(*a);
  EXPECT_EQ(spawn(), a) << "the walk takes the first inactive entry";
  EXPECT_EQ(spawn(), b);
  EXPECT_EQ(size("plain"), 2u);
}

TEST_F(Pool, AReusedObjectKeepsItsParentAndPlacement) {
  eng::SceneObject& p1 = engine.createObject("P1");
  eng::SceneObject& p2 = engine.createObject("P2");
  eng::SceneObject* o = spawn("plain", &p1);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->parent(), &p1);
  o->setLocalPosition({1, 2, 3});
  pool.Unspawn(*o);
  EXPECT_EQ(spawn("plain", &p2), o);
  EXPECT_EQ(o->parent(), &p1);
  EXPECT_EQ(o->localPosition(), (eng::Vec3{1, 2, 3}));
  // The only entry is active again, so the pool has nothing to reuse and must create an object.
  eng::SceneObject* fresh = spawn("plain", &p2);
  EXPECT_EQ(fresh->parent(), &p2) << "a new object goes under the given parent";
}

TEST_F(Pool, ADestroyedEntryIsDroppedAtTheNextHandOut) {
  eng::SceneObject* a = spawn();
  eng::SceneObject* b = spawn();
  pool.Unspawn(*b);
  engine.destroy(*a);
  engine.runFrame();
  EXPECT_EQ(size("plain"), 2u) << "kept until a hand-out notices";
  // The walk meets the dead a first, drops it and goes on to b, so the size falls from 2 to 1.
  EXPECT_EQ(spawn(), b);
  EXPECT_EQ(size("plain"), 1u);
  eng::SceneObject* c = spawn();
  EXPECT_NE(c, b);
  EXPECT_EQ(size("plain"), 2u);
}

TEST_F(Pool, TheFolderPicksTheTemplatePath) {
  struct Case {
    const char* dir;
    const char* tag;
  };
  for (const Case c : {Case{"Effect/", "FromEffectFolder"}, Case{"", "FromPrefabsFolder"}}) {
    SCOPED_TRACE(c.dir);
    // Pools are looked up by name alone and both cases use the same name, so the first pool must
    // be forgotten before the other folder can be tried.
    pool.CleanAllObjPool();
    eng::SceneObject* o = pool.Spawn("effect_jinbi", c.dir);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->tag(), c.tag);
    EXPECT_EQ(o->name(), "effect_jinbi");
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(Pool, AMissingTemplateIsLoggedOnEveryRequest) {
  EXPECT_EQ(pool.Spawn("nope", "Effect/"), nullptr);
  EXPECT_EQ(pool.Spawn("nope", "Effect/"), nullptr);
  EXPECT_EQ(logged("找不到nope的预制体,路径是：Prefabs/Effect/nope"), 2);
  // A failed load leaves no empty pool behind, so the next request tries again and logs again.
  EXPECT_EQ(pool.FindPool("nope"), nullptr);
}

TEST_F(Pool, DestroyMeTakesTheObjectBackAfterItsTimeOnEachHandOut) {
  struct Case {
    const char* name;
    int frames;  // 0.2 s and 0.5 s of game time
  };
  for (const Case c : {Case{"effect_jinbi", 12}, Case{"effect_slow", 30}}) {
    SCOPED_TRACE(c.name);
    eng::SceneObject* o = spawn(c.name);
    ASSERT_NE(o, nullptr);
    for (int round = 0; round < 2; ++round) {
      // One frame short of the lifetime the object is still out, and two more carry it just past.
      // For 0.2 s that means 11 and then 13 frames of 1/60 s, which keeps rounding at the exact
      // frame out of the check.
      engine.runFrames(c.frames - 1);
      EXPECT_TRUE(o->activeSelf());
      engine.runFrames(2);
      EXPECT_FALSE(o->activeSelf());
      // Each hand-out starts the time anew, so the second round must last as long as the first.
      EXPECT_EQ(spawn(c.name), o) << "reused by the next request";
    }
    engine.time().timeScale = 0;
    // Three lifetimes' worth of frames pass while game time stands still, so the object handed out
    // last must stay out.
    engine.runFrames(c.frames * 3);
    EXPECT_TRUE(o->activeSelf()) << "the lifetime is game time";
    engine.time().timeScale = 1;
    engine.runFrames(c.frames + 1);
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(size(c.name), 1u);
  }
}

TEST_F(Pool, NotificationsGoToEveryAnsweringComponent) {
  eng::SceneObject* o = spawn("effect_jinbi");
  std::vector<SpawnCounter*> counters;
  o->getComponents(counters);
  // This template carries two counters, so the checks below fail if the pool stops at the first
  // component that answers.
  ASSERT_EQ(counters.size(), 2u);
  pool.Unspawn(*o);
  for (auto* c : counters) {
    EXPECT_EQ(c->spawns, 1);
    EXPECT_EQ(c->unspawns, 1);
    EXPECT_TRUE(c->activeAtUnspawn) << "told before it is deactivated";
  }
  // Taking back an inactive object tells it again and leaves it inactive.
  pool.Unspawn(*o);
  EXPECT_EQ(counters[0]->unspawns, 2);
  EXPECT_FALSE(o->activeSelf());
}

TEST_F(Pool, ObjectsThePoolDoesNotHoldAreLeftAlone) {
  eng::SceneObject& stranger = engine.createObject("stranger");
  SpawnCounter& c = stranger.addComponent<SpawnCounter>();
  pool.Unspawn(stranger);
  EXPECT_TRUE(stranger.activeSelf());
  // The counter would have answered OnUnspawn, so 0 shows that the pool looks for the object among
  // its own before telling it.
  EXPECT_EQ(c.unspawns, 0);
}

TEST_F(Pool, UnspawnAllActiveListsAndForgetting) {
  eng::SceneObject* a = spawn();
  eng::SceneObject* b = spawn();
  eng::SceneObject* c = spawn();
  pool.Unspawn(*b);
  auto active = pool.GetSubPoolActive("plain");
  ASSERT_NE(active, nullptr);
  // The list follows pool order and leaves out b, which is inactive.
  EXPECT_EQ(*active, (std::vector<eng::SceneObject*>{a, c}));
  // An unknown name gives null, while a known pool with nothing active gives an empty list, as
  // checked further down.
  EXPECT_EQ(pool.GetSubPoolActive("nothing"), nullptr);

  engine.destroy(*c);
  engine.runFrame();
  // The destroyed c is still an entry at this point; it is logged under its template name while a
  // is taken back as usual.
  pool.UnspawnAll();
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(logged("有一个游戏物体被意外销毁,他的预制体名字是：plain"), 1);
  EXPECT_EQ(b->getComponent<SpawnCounter>()->unspawns, 1) << "inactive ones are not told again";
  EXPECT_TRUE(pool.GetSubPoolActive("plain")->empty());

  // Forgetting leaves the objects as they are; the next request starts afresh.
  a->setActive(true);
  pool.CleanAllObjPool();
  EXPECT_EQ(pool.FindPool("plain"), nullptr);
  EXPECT_TRUE(a->activeSelf());
  // Both old objects still exist and b is inactive, so a pool that remembered them would hand out
  // b here.
  eng::SceneObject* d = spawn();
  EXPECT_NE(d, a);
  EXPECT_NE(d, b);
  EXPECT_EQ(size("plain"), 1u);
}

TEST_F(Pool, ThePoolOutlivesASceneItsObjectsDoNot) {
  eng::SceneObject* a = spawn();
  // A plain pointer would still look set after the load; the Ref turns empty when the object is
  // gone.
  eng::Ref<eng::SceneObject> ref = a;
  ASSERT_TRUE(engine.loadSceneNow("Empty"));
  EXPECT_FALSE(ref);
  EXPECT_EQ(&ObjectPool::Instance(), &pool);
  eng::SceneObject* b = spawn();
  ASSERT_NE(b, nullptr);
  // The dead entry of a was dropped by this hand-out, so only b is counted.
  EXPECT_EQ(size("plain"), 1u);
}

}  // namespace
}  // namespace coretest
