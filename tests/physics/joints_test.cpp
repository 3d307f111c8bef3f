// Joints for ragdolls: limits hold, pivots stay together, bones of one
// ragdoll do not collide.

#include <cmath>

#include "physics_fixture.hpp"

namespace physics_test {
namespace {

using eng::ConeTwistJoint;
using eng::HingeJoint;
using eng::PhysicsBody;
using eng::Quat;

float degreesBetween(Vec3 a, Vec3 b) {
  const float c = eng::dot(a.normalized(), b.normalized());
  return std::acos(std::clamp(c, -1.0f, 1.0f)) * eng::kRadToDeg;
}

// Signed angle of a rotation about an axis, degrees, in Quat::axisAngle's sense.
float angleAbout(Quat q, Vec3 axis) {
  const float s = eng::dot(Vec3{q.x, q.y, q.z}, axis.normalized());
  return 2 * std::atan2(s, q.w) * eng::kRadToDeg;
}

TEST_F(PhysicsTest, HingeAngleHasTheSenseOfQuatAxisAngleAndKeepsItsLimits) {
  world.setGravity({});
  // A door hanging on a world hinge about +z, its body a unit below the pin.
  PhysicsBody& door = boxBody("door", {0, -1, 0}, {0.2f, 2, 0.2f});
  auto& hinge = door.sceneObject().addComponent<HingeJoint>();
  hinge.setAnchor({0, 1, 0});
  hinge.setAxis({0, 0, 1});
  engine.runFrame();
  ASSERT_TRUE(hinge.active());

  // Spun about the pin's axis; the pin takes most of the spin, being a unit
  // away from the door's centre, and what is left turns it about the pin.
  door.setAngularVelocity({0, 0, 2});
  seconds(0.5f);
  const float turned = angleAbout(door.sceneObject().rotation(), {0, 0, 1});
  EXPECT_GT(turned, 5);
  EXPECT_NEAR(hinge.angle(), turned, 0.5f);
  EXPECT_NEAR(door.sceneObject().position().x, std::sin(turned * eng::kDegToRad), 0.02f) << "turning about the pin";

  hinge.setLimits(true, -20, 30);
  struct Case {
    float spin;
    float lo, hi;
  };
  for (const Case& c : {Case{2, 27, 33}, Case{-2, -23, -17}}) {
    float extreme = 0;
    door.setAngularVelocity({0, 0, c.spin});
    for (int i = 0; i < 90; ++i) {
      engine.runFrame();
      door.setAngularVelocity({0, 0, c.spin});  // keep driving into the stop
      extreme = c.spin > 0 ? std::max(extreme, hinge.angle()) : std::min(extreme, hinge.angle());
    }
    EXPECT_GE(extreme, c.lo) << "spin " << c.spin;
    EXPECT_LE(extreme, c.hi) << "spin " << c.spin;
  }
}

TEST_F(PhysicsTest, ConeTwistLimitsSwingAndTwist) {
  world.setGravity({});
  struct Case {
    Vec3 push;          // velocity given to the bone's far end
    Vec3 spin;          // or angular velocity about the bone
    float limit;        // the limit that should stop it
  };
  // The bone hangs down; swing 1 leans toward the swing axis (x), swing 2
  // toward the third axis (z), twist turns about the bone.
  const Case cases[] = {{{3, 0, 0}, {}, 15}, {{0, 0, 3}, {}, 50}, {{}, {0, 4, 0}, 25}};
  for (const Case& c : cases) {
    PhysicsBody& bone = boxBody("bone", {0, -1, 0}, {0.2f, 2, 0.3f});
    auto& joint = bone.sceneObject().addComponent<ConeTwistJoint>();
    joint.setAnchor({0, 1, 0});
    joint.setAxis({0, -1, 0});
    joint.setSwingAxis({1, 0, 0});
    joint.setLimits(15, 50, 25);
    engine.runFrame();
    ASSERT_TRUE(joint.active());
    float swing = 0, twist = 0;
    for (int i = 0; i < 120; ++i) {
      if (c.spin != Vec3{}) bone.setAngularVelocity(c.spin);
      else bone.setVelocity(c.push);
      engine.runFrame();
      const Quat q = bone.sceneObject().rotation();
      swing = std::max(swing, degreesBetween(q * Vec3{0, -1, 0}, {0, -1, 0}));
      twist = std::max(twist, std::fabs(angleAbout(q, {0, 1, 0})));
    }
    const float reached = c.spin != Vec3{} ? twist : swing;
    EXPECT_GT(reached, c.limit - 4) << "limit " << c.limit;
    EXPECT_LT(reached, c.limit + 4) << "limit " << c.limit;
    EXPECT_LT(bone.sceneObject().transformPoint({0, 1, 0}).length(), 0.05f) << "the pivot holds";
    engine.destroyImmediate(bone.sceneObject());
  }
}

TEST_F(PhysicsTest, BonesOfOneRagdollDoNotCollide) {
  world.setGravity({});
  // A chain hips - spine - chest whose ends overlap, as bones do at a joint;
  // and beside it two loose boxes overlapping just as much.
  PhysicsBody& hips = boxBody("hips", {0, 0, 0}, {1, 1, 1});
  PhysicsBody& spine = boxBody("spine", {0, 0.8f, 0}, {1, 1, 1});
  PhysicsBody& chest = boxBody("chest", {0, 0.3f, 0.2f}, {0.8f, 0.8f, 0.8f});
  auto& lower = spine.sceneObject().addComponent<ConeTwistJoint>();
  lower.setConnectedBody(&hips);
  lower.setAnchor({0, -0.4f, 0});
  auto& upper = chest.sceneObject().addComponent<ConeTwistJoint>();
  upper.setConnectedBody(&spine);
  upper.setAnchor({0, 0.2f, 0});
  Recorder& hipsLog = hips.sceneObject().addComponent<Recorder>();
  Recorder& chestLog = chest.sceneObject().addComponent<Recorder>();

  PhysicsBody& a = boxBody("a", {10, 0, 0}, {1, 1, 1});
  boxBody("b", {10, 0.8f, 0}, {1, 1, 1});
  Recorder& aLog = a.sceneObject().addComponent<Recorder>();
  seconds(1);

  EXPECT_TRUE(hipsLog.contacts.empty());
  EXPECT_TRUE(chestLog.contacts.empty()) << "not even the ends of the chain";
  EXPECT_NEAR(hips.sceneObject().position().length(), 0, 0.01f) << "nothing pushed the bones apart";
  EXPECT_NEAR(chest.sceneObject().position().y, 0.3f, 0.01f);
  EXPECT_EQ(aLog.contacts.size(), 1u) << "loose bodies do collide";
  EXPECT_LT(a.sceneObject().position().y, -0.05f);

  // Cutting the joints makes them separate bodies again.
  lower.setEnabled(false);
  upper.setEnabled(false);
  seconds(0.5f);
  EXPECT_FALSE(hipsLog.contacts.empty());
}

TEST_F(PhysicsTest, ARagdollChainHangsTogetherUnderGravity) {
  // Four bones, a world pin at the top, hinges and cones alternating.
  std::vector<PhysicsBody*> bones;
  for (int i = 0; i < 4; ++i) {
    PhysicsBody& b = boxBody("bone" + std::to_string(i), {0.3f * i, -0.5f - i, 0}, {0.2f, 1, 0.2f});
    eng::Joint* j = nullptr;
    if (i % 2) {
      auto& h = b.sceneObject().addComponent<HingeJoint>();
      h.setLimits(true, -60, 60);
      j = &h;
    } else {
      j = &b.sceneObject().addComponent<ConeTwistJoint>();
    }
    j->setAnchor({0, 0.5f, 0});
    j->setAxis(i % 2 ? Vec3{0, 0, 1} : Vec3{0, -1, 0});
    if (i > 0) j->setConnectedBody(bones.back());
    bones.push_back(&b);
  }
  bones.back()->setVelocity({4, 0, 2});
  float worst = 0;
  for (int f = 0; f < 120; ++f) {
    engine.runFrame();
    for (int i = 1; i < 4; ++i) {
      const Vec3 top = bones[static_cast<std::size_t>(i)]->sceneObject().transformPoint({0, 0.5f, 0});
      const Vec3 bottom = bones[static_cast<std::size_t>(i - 1)]->sceneObject().transformPoint({0, -0.5f, 0});
      // The pins were placed where the bones were, so the chain started with gaps of 0.3.
      worst = std::max(worst, std::fabs(distance(top, bottom) - 0.3f));
    }
  }
  EXPECT_LT(worst, 0.05f);
  EXPECT_LT(bones[0]->sceneObject().transformPoint({0, 0.5f, 0}).length(), 0.03f);
}

}  // namespace
}  // namespace physics_test
