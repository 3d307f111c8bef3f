// The race's content as the code expects it: colour folders in level-colour
// order, a ragdoll for every skin, the pooled effects, the small pieces.

#include "engine/core/layers.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/joints.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderers.hpp"
#include "game/core/object_pool.hpp"
#include "game/race/huangguan.hpp"
#include "game/race/jinbi.hpp"
#include "game/race/key.hpp"
#include "game/race/terminus.hpp"
#include "pieces_fixture.hpp"

namespace tracktest {
namespace {

// The level colours, in level order.
const char* const kColours[14] = {"#488aa3", "#fd5058", "#f1bf9e", "#e3aa4f", "#5eb88f", "#f9d0f1", "#8a2f2f",
                                  "#e5edfd", "#e09e2b", "#a0b82c", "#91badb", "#c4dcd4", "#fd6979", "#ffffff"};

using Content = PiecesTest;

// The position of a material in its folder must equal the level colour's index, since the loop
// compares the two lists entry by entry. A material added, dropped or renamed in one folder breaks
// that match.
TEST_F(Content, EachColourFolderListsFourteenMaterialsInLevelColourOrder) {
  for (const char* folder : {"Materials/Floor", "Materials/bg", "Materials/Terminus"}) {
    const auto mats = eng::loadMaterials(folder);
    // Stops the test on a wrong count, because the loop below uses the material's index to read
    // kColours, which has just 14 entries.
    ASSERT_EQ(mats.size(), 14u) << folder;
    for (std::size_t i = 0; i < mats.size(); ++i) {
      char expected[16];
      // The name is the two-digit index, an underscore and the colour without its leading #:
      // 00_488aa3 for the first, 13_ffffff for the last. The zero padding keeps 02 ahead of 10
      // when names are sorted as text.
      std::snprintf(expected, sizeof expected, "%02zu_%s", i, kColours[i] + 1);
      EXPECT_EQ(mats[i]->name, expected) << folder;
      EXPECT_TRUE(eng::shaderExists(mats[i]->shader)) << mats[i]->name;
    }
  }
  EXPECT_EQ(eng::loadMaterials("Materials/bg").front()->shader, "Sky");
}

// The skins come from the role table, so a new row there is checked without a change here, and its
// PrefabName must name a prefab under Prefabs/Role. The table has to be filled by InitInfo before
// it is read.
TEST_F(Content, EverySkinHasARagdollThatTheRaceCanDrive) {
  tilefall::StaticData::Instance().InitInfo();
  for (const auto& row : tilefall::StaticData::Instance().GetRoleInfoList()) {
    const std::string name = row->PrefabName.value_or("");
    SCOPED_TRACE(name);
    eng::SceneObject* o = engine->instantiate("Prefabs/Role/" + name);
    ASSERT_NE(o, nullptr);
    frames(1);
    auto* p = o->getComponent<tilefall::Player>();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->hips);
    ASSERT_TRUE(p->colorMesh);
    EXPECT_FALSE(p->colorMesh->parts.empty());
    ASSERT_TRUE(p->rigidbody) << "the main body sits on the hips";
    EXPECT_GE(p->rigidbodys.size(), 10u);
    // Every bone but the hips hangs on a joint; every collider says it is a runner.
    std::vector<eng::Joint*> joints;
    o->getComponentsInChildren(joints);
    // The bodies form a tree with the hips as its root, so there is one joint fewer than bodies:
    // 11 bodies need 10 joints. A missing joint would let a limb fall away from the runner once
    // released.
    EXPECT_EQ(joints.size(), p->rigidbodys.size() - 1);
    for (const auto* j : joints) EXPECT_TRUE(j->active()) << j->sceneObject().name();
    std::vector<eng::Collider*> colliders;
    o->getComponentsInChildren(colliders);
    for (const auto* c : colliders) {
      EXPECT_EQ(c->sceneObject().tag(), "Role") << c->sceneObject().name();
      EXPECT_FALSE(c->isTrigger());
    }
    for (const auto& b : p->rigidbodys) EXPECT_TRUE(b->isKinematic()) << "frozen until released";
    // Destroyed at once, so that the skins do not pile up in the scene as the loop goes on.
    engine->destroyImmediate(*o);
  }
}

// DestroyMe is what separates the two groups: the short effects must carry it, and the trail must
// not have it anywhere below its root. The trail's end is tied to the boost and not to a fixed
// time.
TEST_F(Content, PooledEffectsReturnThemselvesExceptTheTrail) {
  for (const char* name : {"effect_baoshi", "effect_jiasu_huang", "effect_jinbi", "effect_pengzhuang", "effect_yaoshishan"}) {
    eng::SceneObject* fx = tilefall::ObjectPool::Instance().Spawn(name, "Effect/", nullptr);
    ASSERT_NE(fx, nullptr) << name;
    EXPECT_NE(fx->getComponent<tilefall::DestroyMe>(), nullptr) << name;
    EXPECT_NE(fx->getComponentInChildren<eng::ParticleSystem>(), nullptr) << name;
  }
  // The four effects named next must be back in the pool within 1.2 seconds, counted by how many
  // of each name are still active.
  seconds(1.2f);
  for (const char* name : {"effect_baoshi", "effect_jiasu_huang", "effect_jinbi", "effect_pengzhuang"})
    EXPECT_EQ(Active(name), 0u) << name << " went back to the pool";
  eng::SceneObject* trail = tilefall::ObjectPool::Instance().Spawn("effect_tuoyin", "Effect/", nullptr);
  ASSERT_NE(trail, nullptr);
  std::vector<eng::ParticleSystem*> systems;
  trail->getComponentsInChildren(systems);
  EXPECT_GE(systems.size(), 2u);
  EXPECT_EQ(trail->getComponentInChildren<tilefall::DestroyMe>(true), nullptr);
  // Well beyond the 1.2 seconds given to the short effects, so a trail that ended on a similar
  // timer would be noticed.
  seconds(3);
  EXPECT_EQ(Active("effect_tuoyin"), 1u) << "stays until the boost ends";
}

TEST_F(Content, TheSmallPiecesCarryTheirComponents) {
  eng::SceneObject& ball = Piece("Prefabs/qiu01");
  EXPECT_NE(ball.getComponent<tilefall::TerminuBall>(), nullptr);
  ASSERT_NE(ball.getComponent<eng::PhysicsBody>(), nullptr);
  // Kinematic bodies ignore gravity, so the ball hangs in place until the finish line frees it.
  EXPECT_TRUE(ball.getComponent<eng::PhysicsBody>()->isKinematic());
  EXPECT_NE(ball.getComponent<eng::SphereShape>(), nullptr);
  EXPECT_NE(ball.getComponentInChildren<eng::MeshRenderer>(), nullptr);
  EXPECT_NE(Piece("Prefabs/jinbi").getComponent<tilefall::Jinbi>(), nullptr);
  eng::SceneObject& key = Piece("Prefabs/key", {0, 0, 30});
  ASSERT_NE(key.getComponent<tilefall::Key>(), nullptr);
  // A trigger reports the touch without pushing back, so a runner passes through the key and is
  // not stopped by it. The track pieces below must be triggers for the same reason.
  EXPECT_TRUE(key.getComponent<eng::Collider>()->isTrigger());
  EXPECT_NE(Piece("Prefabs/Huangguan").getComponent<tilefall::Huangguan>(), nullptr);
  for (const char* piece : {"Prefabs/Track/Diamond", "Prefabs/Track/SpeedUp", "Prefabs/Track/Spring"}) {
    eng::SceneObject& o = Piece(piece, {0, 0, 60});
    ASSERT_NE(o.getComponent<eng::Collider>(), nullptr) << piece;
    EXPECT_TRUE(o.getComponent<eng::Collider>()->isTrigger()) << piece;
    // The Cube layer is what the probe takes for ground; a piece on that layer would count as
    // track under a runner passing over it.
    EXPECT_NE(o.layer(), eng::layers::index("Cube")) << "not ground for the probe";
  }
  eng::SceneObject* gem = tilefall::ObjectPool::Instance().Spawn("baoshi", "UI/", nullptr);
  EXPECT_NE(gem, nullptr) << "the UI gem";
}

}  // namespace
}  // namespace tracktest
