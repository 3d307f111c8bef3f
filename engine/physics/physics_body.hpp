#pragma once
// A physics body: the rigid body that the simulation moves. Its shape is made
// of the colliders on its scene object and on descendants that have no body
// of their own. While it is in the world the simulation writes its pose to
// the scene object after every step; moving the object by hand teleports it.
//
// A kinematic body is frozen: not simulated, immovable when hit, following
// its scene object when that is moved. Switching back releases it at rest.
// Everything that sets a body moving (velocity, forces, release) also wakes it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

class btRigidBody;
class btCompoundShape;

namespace eng {

class Collider;
class PhysicsWorld;

enum class ForceMode {
  Force,           // newtons, applied over the next step
  Acceleration,    // like Force, without the mass
  Impulse,         // at once
  VelocityChange,  // at once, without the mass
};

class PhysicsBody final : public Component {
 public:
  PhysicsBody();
  ~PhysicsBody() override;

  float mass() const { return mass_; }
  void setMass(float mass);
  // Linear and angular drag, per second: without other forces the velocity
  // decays as exp(-drag * t).
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool on);
  // Swept collision against fast tunnelling through thin tiles.
  bool continuousCollision() const { return continuous_; }
  void setContinuousCollision(bool on);
  // World axes along which the body may not turn (freezeRotation: all three).
  void setFreezeRotation(bool x, bool y, bool z);
  void setFreezeRotation(bool all) { setFreezeRotation(all, all, all); }

  // World-space velocity of the centre of mass, units per second.
  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  // World-space angular velocity, radians per second.
  Vec3 angularVelocity() const;
  void setAngularVelocity(Vec3 w);

  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  // Pushes the body away from `centre` with `force` at the centre, fading
  // linearly to nothing at `radius` (distance measured to the body's nearest
  // collider surface; inside a collider counts as distance 0).
  void addExplosionForce(float force, Vec3 centre, float radius, ForceMode mode = ForceMode::Force);

  void wake();
  bool isSleeping() const;
  // Whether the body takes part in the simulation right now.
  bool inWorld() const { return inWorld_; }
  // The colliders that make up the body's shape.
  const std::vector<Collider*>& colliders() const { return parts_; }

  void load(const FieldReader& f) override;
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  void applyMassProps();
  void applyDamping();
  void applyGravity();
  void applyContinuous();

  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btCompoundShape> compound_;  // when more than one collider
  Vec3 frameOffset_{};                         // Bullet's body frame in the object's frame
  Quat frameRotation_{};
  Vec3 stepStartVelocity_{};  // for the relative velocity of new contacts
  Vec3 angularFactor_{1, 1, 1};

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool kinematic_ = false;
  bool continuous_ = false;

  // Bookkeeping of the world.
  PhysicsWorld* world_ = nullptr;  // set while registered
  std::vector<Collider*> parts_;
  std::uint32_t id_ = 0;
  int group_ = 0;  // ragdoll group; 0 when jointed to nothing
  int depth_ = 0;
  int unionIndex_ = -1;
  std::uint32_t seenVersion_ = 0;
  bool inWorld_ = false;
  bool pending_ = false;
  bool awake_ = false;  // written back in the last step
};

}  // namespace eng
