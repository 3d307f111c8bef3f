#include "engine/physics/physics_body.hpp"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/physics/bullet_world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"

namespace eng {

using bullet::toBt;
using bullet::toEng;

PhysicsBody::PhysicsBody() {
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, nullptr);
  body_ = std::make_unique<btRigidBody>(info);
  body_->setUserIndex(bullet::kKindBody);
  body_->setUserPointer(this);
  // We own gravity per body (it can be off); the world must not reset it.
  // No gyroscopic term: balls have none to speak of (their inertia is the
  // same about every axis) and bones lose spin to their angular drag long
  // before it shows, while it costs a small solve per body and step.
  body_->setFlags((body_->getFlags() | BT_DISABLE_WORLD_GRAVITY) & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  applyDamping();
}

PhysicsBody::~PhysicsBody() {
  if (world_) world_->removeBody(*this);
}

void PhysicsBody::load(const FieldReader& f) {
  f.read("mass", mass_);
  f.read("drag", drag_);
  f.read("angularDrag", angularDrag_);
  f.read("useGravity", useGravity_);
  f.read("kinematic", kinematic_);
  f.read("continuousCollision", continuous_);
  bool freeze = false;
  f.read("freezeRotation", freeze);
  if (freeze) angularFactor_ = {};
  mass_ = std::max(mass_, 1e-4f);
  body_->setAngularFactor(toBt(angularFactor_));
  applyDamping();
}

void PhysicsBody::onEnable() { PhysicsWorld::of(engine()).addBody(*this); }

void PhysicsBody::onDisable() {
  if (world_) world_->removeBody(*this);
}

void PhysicsBody::applyMassProps() {
  int flags = body_->getCollisionFlags();
  if (kinematic_) {
    body_->setMassProps(0, btVector3(0, 0, 0));
    // setMassProps(0) also marks the body static; a static body would be
    // left out of the simulation for good once it is released.
    flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    btVector3 inertia(0, 0, 0);
    const btCollisionShape* shape = body_->getCollisionShape();
    if (shape && shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE) {
      shape->calculateLocalInertia(mass_, inertia);
    } else {
      inertia.setValue(0.1f * mass_, 0.1f * mass_, 0.1f * mass_);  // a ball of half a unit
    }
    body_->setMassProps(mass_, inertia);
    flags &= ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  body_->setCollisionFlags(flags);
  body_->updateInertiaTensor();
}

void PhysicsBody::applyDamping() {
  body_->setDamping(1 - std::exp(-std::max(drag_, 0.0f)), 1 - std::exp(-std::max(angularDrag_, 0.0f)));
}

void PhysicsBody::applyGravity() {
  const Vec3 g = world_ ? world_->gravity() : PhysicsSettings{}.gravity;
  body_->setGravity(toBt(useGravity_ ? g : Vec3{}));
}

void PhysicsBody::applyContinuous() {
  if (!continuous_ || !body_->getCollisionShape() ||
      body_->getCollisionShape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE) {
    body_->setCcdMotionThreshold(0);
    body_->setCcdSweptSphereRadius(0);
    return;
  }
  // Sweep a sphere that fits inside the shape whenever the body moves more
  // than that sphere's radius in one step.
  btVector3 lo, hi;
  body_->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 half = (hi - lo) * 0.5f;
  const float r = std::max(0.01f, std::min({half.x(), half.y(), half.z()}));
  body_->setCcdMotionThreshold(r);
  body_->setCcdSweptSphereRadius(r * 0.9f);
}

void PhysicsBody::setMass(float mass) {
  mass_ = std::max(mass, 1e-4f);
  applyMassProps();
  applyGravity();
}

void PhysicsBody::setDrag(float drag) {
  drag_ = drag;
  applyDamping();
}

void PhysicsBody::setAngularDrag(float drag) {
  angularDrag_ = drag;
  applyDamping();
}

void PhysicsBody::setUseGravity(bool on) {
  if (useGravity_ == on) return;
  useGravity_ = on;
  applyGravity();
  if (!kinematic_) body_->activate(true);
}

void PhysicsBody::setKinematic(bool on) {
  if (kinematic_ == on) return;
  kinematic_ = on;
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  body_->clearForces();
  applyMassProps();
  if (on) {
    // Frozen where it is: no velocity left over from the last step.
    body_->setInterpolationWorldTransform(body_->getWorldTransform());
    body_->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body_->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    if (inWorld_) body_->forceActivationState(ISLAND_SLEEPING);
  } else {
    applyGravity();
    body_->forceActivationState(ACTIVE_TAG);
    body_->activate(true);
  }
}

void PhysicsBody::setContinuousCollision(bool on) {
  continuous_ = on;
  applyContinuous();
}

void PhysicsBody::setFreezeRotation(bool x, bool y, bool z) {
  angularFactor_ = {x ? 0.0f : 1.0f, y ? 0.0f : 1.0f, z ? 0.0f : 1.0f};
  body_->setAngularFactor(toBt(angularFactor_));
}

Vec3 PhysicsBody::velocity() const { return toEng(body_->getLinearVelocity()); }

void PhysicsBody::setVelocity(Vec3 v) {
  // A kinematic body's velocity is Bullet's, from its moves; a stored one
  // would push whatever touches the frozen body.
  if (kinematic_) return;
  body_->setLinearVelocity(toBt(v));
  body_->activate(true);
}

Vec3 PhysicsBody::angularVelocity() const { return toEng(body_->getAngularVelocity()); }

void PhysicsBody::setAngularVelocity(Vec3 w) {
  if (kinematic_) return;
  body_->setAngularVelocity(toBt(w));
  body_->activate(true);
}

void PhysicsBody::addForce(Vec3 force, ForceMode mode) {
  if (kinematic_) return;
  const btVector3 f = toBt(force);
  switch (mode) {
    case ForceMode::Force: body_->applyCentralForce(f); break;
    case ForceMode::Acceleration: body_->applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: body_->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: body_->applyCentralImpulse(f * mass_); break;
  }
  body_->activate(true);
}

void PhysicsBody::addExplosionForce(float force, Vec3 centre, float radius, ForceMode mode) {
  if (kinematic_ || !(radius > 0)) return;
  const btVector3 c = toBt(centre);
  const btTransform& world = body_->getWorldTransform();
  // Distance to the nearest surface of the body's convex colliders.
  float distance = -1;
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    const btCollisionShape* s = parts_[i]->shape_.get();
    if (!s || !s->isConvex()) continue;
    const btTransform t = compound_ ? world * compound_->getChildTransform(static_cast<int>(i)) : world;
    btGjkEpaSolver2::sResults results;
    const float d = std::max(0.0f, static_cast<float>(btGjkEpaSolver2::SignedDistance(
                                       c, 0, static_cast<const btConvexShape*>(s), t, results)));
    distance = distance < 0 ? d : std::min(distance, d);
  }
  const btVector3 com = body_->getCenterOfMassPosition();
  if (distance < 0) distance = (com - c).length();
  if (distance >= radius) return;
  btVector3 away = com - c;
  away = away.length2() > 1e-12f ? away.normalized() : btVector3(0, 1, 0);
  addForce(toEng(away) * (force * (1 - distance / radius)), mode);
}

void PhysicsBody::wake() {
  if (!kinematic_) body_->activate(true);
}

bool PhysicsBody::isSleeping() const { return body_->getActivationState() == ISLAND_SLEEPING; }

}  // namespace eng
