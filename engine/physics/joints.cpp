#include "engine/physics/joints.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/physics/bullet_world.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/physics/physics_world.hpp"

namespace eng {

// ---------------------------------------------------------------- base

Joint::Joint() = default;

Joint::~Joint() {
  if (world_) world_->removeJoint(*this);
}

PhysicsBody* Joint::body() const { return sceneObject().getComponent<PhysicsBody>(); }

void Joint::load(const FieldReader& f) {
  if (f.has("connectedBody")) setConnectedBody(f.component<PhysicsBody>("connectedBody"));
  f.read("anchor", anchor_);
  f.read("axis", axis_);
}

void Joint::onEnable() { PhysicsWorld::of(engine()).addJoint(*this); }

void Joint::onDisable() {
  if (world_) world_->removeJoint(*this);
}

void Joint::changed() {
  if (world_) world_->jointChanged(*this);
}

void Joint::setConnectedBody(PhysicsBody* body) {
  connected_ = body;
  hasConnected_ = body != nullptr;
  changed();
}

void Joint::setAnchor(Vec3 a) {
  anchor_ = a;
  changed();
}

void Joint::setAxis(Vec3 a) {
  axis_ = a;
  changed();
}

// ---------------------------------------------------------------- hinge

namespace {
// Bullet turns about the frame's z axis and measures from its x axis; our
// frame has the hinge axis first and the reference second.
btTransform hingeFrame(const btTransform& f) {
  return f * btTransform(btMatrix3x3(0, 0, 1, 1, 0, 0, 0, 1, 0));
}
// Bullet's hinge angle is that of the first body's frame seen from the
// second's, opposite in sense to our "this body relative to the connected one".
constexpr float kHingeSense = 1;
}  // namespace

void HingeJoint::load(const FieldReader& f) {
  Joint::load(f);
  f.read("useLimits", useLimits_);
  f.read("lowerLimit", lower_);
  f.read("upperLimit", upper_);
}

void HingeJoint::setLimits(bool use, float lowerDegrees, float upperDegrees) {
  useLimits_ = use;
  lower_ = lowerDegrees;
  upper_ = upperDegrees;
  applyLimits();
}

float HingeJoint::angle() const {
  auto* h = static_cast<btHingeConstraint*>(constraint());
  return h ? kHingeSense * h->getHingeAngle() * kRadToDeg : 0;
}

Vec3 HingeJoint::secondaryAxis() const {
  // Any direction across the axis will do as the angle's reference.
  const Vec3 a = axis().normalized();
  return std::fabs(a.y) < 0.9f ? Vec3::up() : Vec3::forward();
}

std::unique_ptr<btTypedConstraint> HingeJoint::make(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                                    const btTransform& frameB) {
  // Without a connected body, B is the world: Bullet's fixed body, whose frame is the world's.
  return std::make_unique<btHingeConstraint>(a, b ? *b : btTypedConstraint::getFixedBody(), hingeFrame(frameA),
                                             hingeFrame(frameB));
}

void HingeJoint::applyLimits() {
  auto* h = static_cast<btHingeConstraint*>(constraint());
  if (!h) return;
  if (useLimits_) {
    const float lo = std::min(lower_, upper_) * kDegToRad * kHingeSense;
    const float hi = std::max(lower_, upper_) * kDegToRad * kHingeSense;
    h->setLimit(std::min(lo, hi), std::max(lo, hi));
  } else {
    h->setLimit(1, -1);  // low above high: free
  }
}

// ---------------------------------------------------------------- cone twist

void ConeTwistJoint::load(const FieldReader& f) {
  Joint::load(f);
  f.read("swingAxis", swingAxis_);
  f.read("swingLimit1", swing1_);
  f.read("swingLimit2", swing2_);
  f.read("twistLimit", twist_);
}

void ConeTwistJoint::setSwingAxis(Vec3 a) {
  swingAxis_ = a;
  changed();
}

void ConeTwistJoint::setLimits(float swing1Degrees, float swing2Degrees, float twistDegrees) {
  swing1_ = swing1Degrees;
  swing2_ = swing2Degrees;
  twist_ = twistDegrees;
  applyLimits();
}

std::unique_ptr<btTypedConstraint> ConeTwistJoint::make(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                                        const btTransform& frameB) {
  return std::make_unique<btConeTwistConstraint>(a, b ? *b : btTypedConstraint::getFixedBody(), frameA, frameB);
}

void ConeTwistJoint::applyLimits() {
  auto* c = static_cast<btConeTwistConstraint*>(constraint());
  if (!c) return;
  // Bullet: twist about the frame's x axis, swing span 1 about z (x toward
  // y, our swing axis), swing span 2 about y.
  c->setLimit(std::fabs(swing1_) * kDegToRad, std::fabs(swing2_) * kDegToRad, std::fabs(twist_) * kDegToRad);
}

}  // namespace eng
