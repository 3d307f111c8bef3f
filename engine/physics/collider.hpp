#pragma once
// Colliders: the shapes of the physics world. A collider belongs to the
// nearest physics body on its scene object or above it; without one it is
// static. Static colliders are merged into a few shapes per region of the
// world, so a track of hundreds of tiles costs the simulation little, while
// raycasts and contacts still report the very collider that was hit.
//
// A trigger collider has no response: it reports bodies entering it (and is
// reported to them) through Component::onTriggerEnter. Solid colliders report
// the first contact of a pair through Component::onCollisionEnter, again once
// the pair has separated. Events go to every enabled component of the
// collider's scene object, and of its body's scene object when that differs.
//
// Size, centre and trigger flag can change at run time. A collider follows
// its scene object's active state and transform, scale included; scale
// changes of bodies' colliders take effect when the body is next rebuilt
// (a collider added, removed or changed).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

class btCollisionShape;
class btCollisionObject;
class btTriangleMesh;

namespace eng {

class PhysicsBody;
class PhysicsWorld;
class SceneObject;
struct StaticChunk;

// What a solid collider learns about a new contact.
struct Collision {
  Collider* collider = nullptr;        // the other collider
  SceneObject* sceneObject = nullptr;  // its scene object
  PhysicsBody* body = nullptr;         // its body; null when static
  Vec3 point{};                        // the first contact point, world space
  Vec3 normal{};                       // from the other collider toward this one
  Vec3 relativeVelocity{};             // this body's velocity minus the other's, as the step began
};

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return trigger_; }
  void setTrigger(bool on);
  // Offset of the shape in the scene object's local space.
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c);
  // Friction and bounciness combine by product with the other collider's.
  float friction() const { return friction_; }
  void setFriction(float f);
  float bounciness() const { return bounciness_; }
  void setBounciness(float b);

  // The body this collider is part of, or rides on as a trigger; null when static.
  PhysicsBody* attachedBody() const { return body_; }
  // Whether the collider is in the simulation right now.
  bool inWorld() const { return home_ != Home::None; }

  void load(const FieldReader& f) override;
  void onEnable() final;
  void onDisable() final;

 protected:
  Collider();  // out of line: members hold Bullet types
  // Builds the Bullet shape for the scene object's scale; null when the
  // parameters describe no shape (logged).
  virtual std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) = 0;
  // Meshes are static only and never merged.
  virtual bool isMesh() const { return false; }
  // Rebuilds the collider after a parameter changed.
  void changed();
  // Leaves the simulation; for destructors of shapes that own data Bullet reads.
  void leaveWorld();

 private:
  friend class PhysicsWorld;
  friend class PhysicsBody;
  enum class Home : std::uint8_t { None, Body, Chunk, Own };

  Vec3 center_{};
  bool trigger_ = false;
  float friction_ = 0.6f;
  float bounciness_ = 0;

  // Bookkeeping of the world.
  PhysicsWorld* world_ = nullptr;  // set while registered
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // triggers and meshes
  Vec3 shapeScale_{};
  PhysicsBody* body_ = nullptr;
  StaticChunk* chunk_ = nullptr;
  int childIndex_ = -1;
  Home home_ = Home::None;
  bool pending_ = false;
  std::uint32_t id_ = 0;
  std::uint32_t seenVersion_ = 0;
};

// A box of `size` (full edge lengths) centred on `center`.
class BoxShape final : public Collider {
 public:
  Vec3 size() const { return size_; }
  void setSize(Vec3 s);
  void load(const FieldReader& f) override;

 protected:
  std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) override;

 private:
  Vec3 size_{1, 1, 1};
};

class SphereShape final : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float r);
  void load(const FieldReader& f) override;

 protected:
  std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) override;

 private:
  float radius_ = 0.5f;
};

// A capsule along local axis `direction` (0 = X, 1 = Y, 2 = Z); `height` is
// the full length, caps included.
class CapsuleShape final : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float r);
  float height() const { return height_; }
  void setHeight(float h);
  int direction() const { return direction_; }
  void setDirection(int axis);
  void load(const FieldReader& f) override;

 protected:
  std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) override;

 private:
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

// A static triangle mesh (track pieces). Fields: "vertices" [[x,y,z], ...]
// and "triangles" [i0, i1, i2, ...], indices into the vertices.
class MeshShape final : public Collider {
 public:
  MeshShape();
  ~MeshShape() override;
  void setMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  void load(const FieldReader& f) override;

 protected:
  std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) override;
  bool isMesh() const override { return true; }

 private:
  std::vector<Vec3> vertices_;
  std::vector<int> triangles_;
  std::unique_ptr<btTriangleMesh> mesh_;
};

}  // namespace eng
