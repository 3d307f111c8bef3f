// Physics bodies: driving by velocity, freezing, explosions, sleep, time.

#include <cmath>

#include "physics_fixture.hpp"

namespace physics_test {
namespace {

using eng::PhysicsBody;

// Sets a body's velocity every frame, the way runners are driven.
struct Driver : eng::Component {
  // onFrame looks the body up through this reference each frame and skips the frame if it yields
  // null.
  eng::Ref<PhysicsBody> body;
  Vec3 velocity;
  void onFrame() override {
    if (PhysicsBody* b = body.get()) b->setVelocity(velocity);
  }
};

TEST_F(PhysicsTest, BodyDrivenByVelocityFollowsIt) {
  ground();
  // Half the height of 1 is 0.5, so the box starts with its underside at y 0, level with the
  // ground's top.
  PhysicsBody& runner = boxBody("runner", {0, 0.5f, 0}, {0.6f, 1, 0.4f});
  runner.setFreezeRotation(true);
  // The constant push of -15 into the ground would otherwise make friction, which eats into the
  // forward speed measured below.
  runner.sceneObject().getComponent<eng::BoxShape>()->setFriction(0);  // runners slide
  // Forward along z, pushed onto the track as the race does.
  auto& drive = engine.createObject("driver").addComponent<Driver>();
  drive.body = &runner;
  drive.velocity = {0, -15, 8};
  seconds(2);
  const Vec3 p = runner.sceneObject().position();
  // The first frame only sets the velocity; 119 steps carry it.
  EXPECT_NEAR(p.z, 8.0f * 119 / 60, 0.1f);
  EXPECT_NEAR(p.x, 0, 1e-3f);
  EXPECT_NEAR(p.y, 0.5f, 0.05f) << "the downward push keeps it on the ground, not in it";
  EXPECT_NEAR(runner.velocity().z, 8, 1e-3f);
}

// Covers three states in turn: frozen under a load, released, and frozen again while moving. Each
// relies on the shelf's state left by the one before.
TEST_F(PhysicsTest, KinematicBodyStaysPutWhenHitAndFallsWhenReleased) {
  PhysicsBody& shelf = boxBody("shelf", {0, 2, 0}, {2, 0.2f, 2}, 5);
  shelf.setKinematic(true);
  // The rock has a mass of 50, so a shelf that could be pushed at all would visibly give way.
  PhysicsBody& rock = ball("rock", {0, 4, 0}, 0.3f, 50);
  seconds(2);
  EXPECT_EQ(shelf.sceneObject().position(), (Vec3{0, 2, 0})) << "a frozen body does not budge";
  // The shelf is 0.2 thick around y 2, so its top is at 2.1 and a ball of radius 0.3 rests with
  // its centre at 2.4.
  EXPECT_NEAR(rock.sceneObject().position().y, 2.1f + 0.3f, 0.05f) << "and holds what falls on it";

  shelf.setKinematic(false);
  seconds(0.5f);
  const float fallen = 2 - shelf.sceneObject().position().y;
  // Half a second of free fall is 0.5 * 9.81 * 0.5 * 0.5, about 1.23 units; the tolerance leaves
  // room for stepwise integration.
  EXPECT_NEAR(fallen, 0.5f * 9.81f * 0.25f, 0.15f) << "released, it falls from rest";
  EXPECT_FALSE(shelf.isSleeping());

  // Frozen again mid-fall: it stops where it is, with no velocity left.
  shelf.setKinematic(true);
  const Vec3 frozenAt = shelf.sceneObject().position();
  seconds(0.5f);
  // Compared exactly, not within a tolerance: a frozen body must not drift at all.
  EXPECT_EQ(shelf.sceneObject().position(), frozenAt);
  EXPECT_EQ(shelf.velocity(), Vec3{});
  shelf.setVelocity({0, 10, 0});
  seconds(0.2f);
  EXPECT_EQ(shelf.sceneObject().position(), frozenAt) << "a velocity given while frozen is ignored";
}

TEST_F(PhysicsTest, ObjectsMovedByHandTeleportTheirBodies) {
  PhysicsBody& free = ball("free", {0, 0, 0});
  free.setUseGravity(false);
  free.setVelocity({1, 0, 0});
  PhysicsBody& platform = boxBody("platform", {10, 0, 0}, {2, 0.2f, 2});
  platform.setKinematic(true);
  // The platform's top is at 0.1 and the radius is 0.5, so at 0.6 the rider starts just touching
  // it.
  PhysicsBody& rider = ball("rider", {10, 0.6f, 0}, 0.5f);
  seconds(1);

  // This also resets x to 0, dropping the unit travelled in the first second. One more step at
  // speed 1 then gives x = 1/60, which shows the old position was not kept.
  free.sceneObject().setPosition({0, 5, 0});
  engine.runFrame();
  EXPECT_NEAR(free.sceneObject().position().y, 5, 1e-4f) << "the body continues from where it was put";
  EXPECT_NEAR(free.sceneObject().position().x, 1.0f / 60, 1e-4f);
  EXPECT_NEAR(free.velocity().x, 1, 1e-4f) << "keeping its velocity";

  // A kinematic platform moved up every frame carries its rider along.
  for (int i = 0; i < 60; ++i) {
    // Sixty moves of 2/60 lift the platform by 2, so the rider should end near 0.6 + 2 = 2.6.
    platform.sceneObject().translate({0, 2.0f / 60, 0});
    engine.runFrame();
  }
  EXPECT_NEAR(platform.sceneObject().position().y, 2, 1e-4f);
  EXPECT_NEAR(rider.sceneObject().position().y, 2.6f, 0.1f);
}

TEST_F(PhysicsTest, ExplosionFallsOffLinearlyToNothingAtTheRadius) {
  // Without gravity the velocity read after the step comes from the explosion alone.
  world.setGravity({});
  // Distance from the ball's surface to the centre, and the share of the
  // strength that reaches it.
  struct Case {
    // A negative gap puts the centre inside the ball, where the full strength still applies.
    float gap;
    float share;
  };
  // With a radius of 2 the share is 1 - gap / 2, held between 0 and 1: a gap of 0.5 gives 0.75,
  // and gaps of 2 and 3 both give 0.
  const Case cases[] = {{-0.2f, 1}, {0, 1}, {0.5f, 0.75f}, {1, 0.5f}, {1.5f, 0.25f}, {2, 0}, {3, 0}};
  for (const Case& c : cases) {
    PhysicsBody& b = ball("ball", {0, 0, 0}, 0.5f, 2);
    engine.runFrame();
    // The centre lies on the -x side, so the push is toward +x.
    const float force = 120;
    b.addExplosionForce(force, {-(0.5f + c.gap), 0, 0}, 2);
    engine.runFrame();
    // For a gap of 0.5 this is 120 * 0.75 / 60 / 2 = 0.75 units per second.
    const float expected = force * c.share / 60 / 2;  // force over one step, per mass
    EXPECT_NEAR(b.velocity().x, expected, 1e-3f) << "gap " << c.gap;
    EXPECT_NEAR(b.velocity().y, 0, 1e-5f);
    // Removed at once, because the next case places its ball at the same spot and the two would
    // collide.
    engine.destroyImmediate(b.sceneObject());
  }
}

TEST_F(PhysicsTest, ExplosionPushesAwayFromTheCentre) {
  world.setGravity({});
  PhysicsBody& b = ball("ball", {1, 1, 0}, 0.25f);
  engine.runFrame();
  // The ball sits at (1, 1, 0) from the centre, so a push straight outward has equal x and y parts
  // and no z.
  b.addExplosionForce(60, {0, 0, 0}, 4, eng::ForceMode::Impulse);
  engine.runFrame();
  const Vec3 v = b.velocity();
  EXPECT_NEAR(v.x, v.y, 1e-4f);
  EXPECT_GT(v.x, 0);
  EXPECT_NEAR(v.z, 0, 1e-5f);
}

TEST_F(PhysicsTest, ABodySetMovingNeverStaysAsleep) {
  ground();
  PhysicsBody& b = boxBody("crate", {0, 0.5f, 0}, {1, 1, 1});
  seconds(4);
  ASSERT_TRUE(b.isSleeping()) << "a body at rest falls asleep";
  const Vec3 rest = b.sceneObject().position();

  // Setting the velocity has to wake the crate by itself; the check that follows comes before
  // another frame runs.
  b.setVelocity({2, 0, 0});
  EXPECT_FALSE(b.isSleeping());
  seconds(0.25f);
  EXPECT_GT(b.sceneObject().position().x, rest.x + 0.2f);

  seconds(4);
  ASSERT_TRUE(b.isSleeping());
  // The centre lies 0.6 below the crate's middle, 0.1 under its bottom face, so the push goes
  // upward.
  b.addExplosionForce(500, b.sceneObject().position() + Vec3{0, -0.6f, 0}, 2);
  engine.runFrame();
  EXPECT_FALSE(b.isSleeping());
  EXPECT_GT(b.velocity().y, 0);

  seconds(4);
  ASSERT_TRUE(b.isSleeping());
  // A sleeping body is not simulated, so if turning gravity on did not wake it, a body that had
  // come to rest without gravity would stay hanging.
  b.setUseGravity(false);
  b.setUseGravity(true);
  EXPECT_FALSE(b.isSleeping()) << "gravity switched on again wakes it";
}

TEST_F(PhysicsTest, GravityCanBeSwitchedOffPerBody) {
  PhysicsBody& floating = ball("floating", {0, 5, 0});
  floating.setUseGravity(false);
  PhysicsBody& falling = ball("falling", {3, 5, 0});
  seconds(1);
  EXPECT_EQ(floating.sceneObject().position(), (Vec3{0, 5, 0}));
  EXPECT_LT(falling.sceneObject().position().y, 1);
  floating.setUseGravity(true);
  seconds(0.5f);
  // Half a second of falling covers about 1.23 units, which takes it from 5 to roughly 3.8.
  EXPECT_LT(floating.sceneObject().position().y, 4);
}

TEST_F(PhysicsTest, TimeScaleZeroStopsTheSimulation) {
  PhysicsBody& b = ball("ball", {0, 5, 0});
  seconds(0.5f);
  const Vec3 before = b.sceneObject().position();
  // The step count tells a stopped simulation from one that still steps but happens to move
  // nothing.
  const auto steps = world.stepCount();
  engine.time().timeScale = 0;
  seconds(1);
  EXPECT_EQ(b.sceneObject().position(), before);
  EXPECT_EQ(world.stepCount(), steps);
  engine.time().timeScale = 1;
  seconds(0.1f);
  EXPECT_LT(b.sceneObject().position().y, before.y);
}

TEST_F(PhysicsTest, BodiesFollowTheirObjectsActiveState) {
  eng::SceneObject& floor = ground();
  PhysicsBody& b = boxBody("crate", {0, 0.5f, 0}, {1, 1, 1});
  seconds(1);
  EXPECT_NEAR(b.sceneObject().position().y, 0.5f, 0.02f);

  floor.setActive(false);
  seconds(0.5f);
  EXPECT_LT(b.sceneObject().position().y, -0.5f) << "without the floor it falls";

  b.sceneObject().setActive(false);
  const Vec3 parked = b.sceneObject().position();
  seconds(0.5f);
  EXPECT_EQ(b.sceneObject().position(), parked) << "an inactive body is out of the simulation";
  EXPECT_EQ(world.bodyCount(), 0u);

  floor.setActive(true);
  // Moved while inactive, the crate must re-enter at the new place and not where it was parked.
  b.sceneObject().setPosition({0, 3, 0});
  b.sceneObject().setActive(true);
  seconds(2);
  EXPECT_NEAR(b.sceneObject().position().y, 0.5f, 0.02f) << "back in, it lands on the floor again";
}

TEST_F(PhysicsTest, ABodyCanLoseAndRegainItsCollider) {
  ground();
  PhysicsBody& b = ball("ball", {0, 0.5f, 0});
  auto* sphere = b.sceneObject().getComponent<eng::SphereShape>();
  seconds(0.5f);
  sphere->setEnabled(false);
  b.setMass(3);  // before the body is rebuilt: nothing may still use the old shape
  b.setContinuousCollision(true);
  seconds(0.5f);
  EXPECT_LT(b.sceneObject().position().y, -0.5f) << "without a collider it falls through the ground";
  EXPECT_TRUE(b.colliders().empty());

  // Lifted above the ground before the collider returns; by now the ball has fallen below the
  // surface and would otherwise come back on the wrong side of it.
  b.sceneObject().setPosition({0, 2, 0});
  sphere->setEnabled(true);
  seconds(1.5f);
  EXPECT_NEAR(b.sceneObject().position().y, 0.5f, 0.02f);
  EXPECT_EQ(b.colliders().size(), 1u);
  // The mass was set while the ball had no collider, and must survive the collider's return.
  EXPECT_EQ(b.mass(), 3);
}

TEST_F(PhysicsTest, DynamicChildrenFollowTheirParentsWriteBack) {
  // Bodies nested in the tree, as ragdoll bones are: the parent is written
  // before the child, so the child's world pose comes out right.
  world.setGravity({});
  PhysicsBody& parent = ball("parent", {0, 0, 0}, 0.2f);
  eng::SceneObject& child = object("child", {0, 0, 3}, &parent.sceneObject());
  auto& childBody = child.addComponent<PhysicsBody>();
  child.addComponent<eng::SphereShape>().setRadius(0.2f);
  parent.setVelocity({1, 0, 0});
  // The two velocities are at right angles, so any parent motion leaking into the child would show
  // up as x in the child's position.
  childBody.setVelocity({0, 1, 0});
  seconds(1);
  EXPECT_NEAR(parent.sceneObject().position().x, 1, 1e-3f);
  EXPECT_NEAR(child.position().x, 0, 1e-3f);
  EXPECT_NEAR(child.position().y, 1, 1e-3f);
  EXPECT_NEAR(child.position().z, 3, 1e-3f);
}

// Runs a small scene with a seed and returns the trajectory of every body.
std::vector<Vec3> simulate(std::uint64_t seed) {
  eng::EngineConfig config;
  config.seed = seed;
  // Each call builds its own engine, so two runs share no state but the seed's value.
  eng::Engine e(config);
  auto& w = eng::PhysicsWorld::of(e);
  (void)w;
  e.createObject("ground").addComponent<eng::BoxShape>().setSize({20, 1, 20});
  std::vector<PhysicsBody*> bodies;
  for (int i = 0; i < 12; ++i) {
    eng::SceneObject& o = e.createObject(std::string("b").append(std::to_string(i)));
    // Braced initialisers are evaluated left to right, so x is drawn before z on every compiler
    // and the random sequence stays the same.
    o.setPosition({e.random().range(-1.0f, 1.0f), 1.5f + i * 0.6f, e.random().range(-1.0f, 1.0f)});
    o.setEulerAngles({e.random().range(0.0f, 90.0f), 0, 0});
    bodies.push_back(&o.addComponent<PhysicsBody>());
    if (i % 2) o.addComponent<eng::BoxShape>().setSize({0.5f, 0.5f, 0.5f});
    else o.addComponent<eng::SphereShape>().setRadius(0.3f);
  }
  std::vector<Vec3> path;
  for (int f = 0; f < 180; ++f) {
    // After one second an explosion stirs the pile, so forces are part of what must repeat.
    if (f == 60) bodies[3]->addExplosionForce(400, {0, 0.5f, 0}, 5);
    e.runFrame();
    // Samples are stored frame by frame, twelve to a frame: sample 25 is body 1 in frame 2.
    for (PhysicsBody* b : bodies) path.push_back(b->sceneObject().position());
  }
  return path;
}

TEST(PhysicsDeterminism, SameInputsAndSeedGiveTheSameTrajectory) {
  const auto first = simulate(7);
  const auto second = simulate(7);
  ASSERT_EQ(first.size(), second.size());
  // Exact equality is intended, since even a tiny difference would grow through later collisions.
  // The assertion stops at the first sample that differs.
  for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "sample " << i;
  EXPECT_NE(first, simulate(8)) << "the seed does matter to this scene";
}

}  // namespace
}  // namespace physics_test
