#pragma once
// Joints between two physics bodies, for ragdolls. A joint sits on a scene
// object with a body and ties it to `connectedBody` (or to a fixed point in
// the world when there is none). The pose the two bodies have when the joint
// first takes effect is its rest pose.
//
// Bodies joined by joints, directly or through other joints, form one ragdoll
// and never collide with each other.

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

class btTypedConstraint;
class btRigidBody;
class btTransform;

namespace eng {

class PhysicsBody;
class PhysicsWorld;

class Joint : public Component {
 public:
  ~Joint() override;

  PhysicsBody* connectedBody() const { return connected_.get(); }
  void setConnectedBody(PhysicsBody* body);
  // The pivot, in this object's local space.
  Vec3 anchor() const { return anchor_; }
  void setAnchor(Vec3 a);
  // The main axis, in this object's local space: the hinge axis, or the twist axis.
  Vec3 axis() const { return axis_; }
  void setAxis(Vec3 a);
  // Whether the joint holds the two bodies right now.
  bool active() const { return constraint_ != nullptr; }
  // The body on this joint's scene object.
  PhysicsBody* body() const;

  void load(const FieldReader& f) override;
  void onEnable() final;
  void onDisable() final;

 protected:
  Joint();  // out of line: members hold Bullet types
  // A joint frame: a point and a rotation whose first column is `axis_`
  // and second `secondary` (orthogonalised).
  struct Frame {
    Vec3 position;
    Quat rotation;
  };
  // Makes the Bullet constraint; frames are relative to each Bullet body.
  virtual std::unique_ptr<btTypedConstraint> make(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                                  const btTransform& frameB) = 0;
  virtual Vec3 secondaryAxis() const = 0;
  // Applies the limits to the live constraint, if any.
  virtual void applyLimits() = 0;
  btTypedConstraint* constraint() const { return constraint_.get(); }
  void changed();

 private:
  friend class PhysicsWorld;
  Ref<PhysicsBody> connected_;
  bool hasConnected_ = false;  // a connected body was given (and may be gone)
  Vec3 anchor_{};
  Vec3 axis_{1, 0, 0};

  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<btTypedConstraint> constraint_;
  // Rest frames in each scene object's unscaled frame (B: world when unconnected).
  bool framed_ = false;
  Frame frameA_{}, frameB_{};
  PhysicsBody* builtA_ = nullptr;
  PhysicsBody* builtB_ = nullptr;
  bool pending_ = false;
};

// One turning axis with optional limits. Angles in degrees, positive as
// Quat::axisAngle about `axis`, of this body relative to the connected one.
class HingeJoint final : public Joint {
 public:
  bool useLimits() const { return useLimits_; }
  float lowerLimit() const { return lower_; }
  float upperLimit() const { return upper_; }
  void setLimits(bool use, float lowerDegrees, float upperDegrees);
  // The current angle, degrees (0 when the joint is not active).
  float angle() const;
  void load(const FieldReader& f) override;

 protected:
  std::unique_ptr<btTypedConstraint> make(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                          const btTransform& frameB) override;
  Vec3 secondaryAxis() const override;
  void applyLimits() override;

 private:
  bool useLimits_ = false;
  float lower_ = -90;
  float upper_ = 90;
};

// A ball joint for shoulders, hips and necks: swinging within a cone around
// `axis` (elliptic: `swingLimit1` toward `swingAxis`, `swingLimit2` toward
// the third axis) and twisting about `axis` within `twistLimit`. Degrees.
class ConeTwistJoint final : public Joint {
 public:
  Vec3 swingAxis() const { return swingAxis_; }
  void setSwingAxis(Vec3 a);
  float swingLimit1() const { return swing1_; }
  float swingLimit2() const { return swing2_; }
  float twistLimit() const { return twist_; }
  void setLimits(float swing1Degrees, float swing2Degrees, float twistDegrees);
  void load(const FieldReader& f) override;

 protected:
  std::unique_ptr<btTypedConstraint> make(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                          const btTransform& frameB) override;
  Vec3 secondaryAxis() const override { return swingAxis_; }
  void applyLimits() override;

 private:
  Vec3 swingAxis_{0, 1, 0};
  float swing1_ = 45;
  float swing2_ = 45;
  float twist_ = 30;
};

}  // namespace eng
