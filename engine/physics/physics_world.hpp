#pragma once
// The physics world: the engine system that runs Bullet. It is added to the
// engine the first time a physics component needs it.
//
// One fixed step (System::physicsStep, after the components' onPhysicsStep):
//   1. structural changes made since the last step take effect (bodies,
//      colliders and joints that were enabled or changed);
//   2. scene objects moved by hand since the last step teleport their bodies
//      (kinematic bodies follow their object; static colliders are moved);
//   3. Bullet advances by the step;
//   4. every awake dynamic body writes its pose to its scene object, parents
//      before children;
//   5. new trigger entries and new contacts are collected, then dispatched to
//      the components of both scene objects. Handlers may destroy objects,
//      disable colliders or change bodies: the step is over by then, and the
//      remaining events are still delivered (to receivers that are alive).
// Time scale 0 means no steps, so nothing moves and nothing is reported.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

class btCollisionObject;
class btCompoundShape;
class btEmptyShape;

namespace eng {

class Collider;
class Joint;
class PhysicsBody;
class SceneObject;

namespace bullet {
struct World;
}

struct RaycastHit {
  // Valid until the end of the frame (store Refs to keep them longer).
  Collider* collider = nullptr;
  SceneObject* sceneObject = nullptr;  // the collider's scene object
  PhysicsBody* body = nullptr;         // null for static colliders
  Vec3 point{};
  Vec3 normal{};
  float distance = 0;
};

enum class TriggerHits { Include, Ignore };

// A merged static shape: the static colliders of one region with one material.
struct StaticChunk {
  StaticChunk();
  ~StaticChunk();
  int cellX = 0, cellY = 0, cellZ = 0;
  float friction = 0, bounciness = 0;
  std::unique_ptr<btCompoundShape> shape;
  std::unique_ptr<btCollisionObject> object;
  std::vector<Collider*> children;  // in the compound's child order
  bool inWorld = false;
  bool dirty = false;
};

struct PhysicsSettings {
  Vec3 gravity{0, -9.81f, 0};
  int solverIterations = 6;
  // Edge of the cubic regions whose static colliders share one shape.
  float staticCellSize = 16;
};

class PhysicsWorld final : public System {
 public:
  using Settings = PhysicsSettings;

  PhysicsWorld() : PhysicsWorld(PhysicsSettings{}) {}
  explicit PhysicsWorld(PhysicsSettings settings);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of an engine, made on first use.
  static PhysicsWorld& of(Engine& engine);

  void physicsStep(float dt) override;

  // The nearest collider on a layer in `layerMask` along the ray; false when
  // none is within `maxDistance`. `direction` need not be normalised.
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
               std::uint32_t layerMask = layers::kAll, TriggerHits triggers = TriggerHits::Include);

  Vec3 gravity() const { return settings_.gravity; }
  void setGravity(Vec3 g);

  // Figures for tests and the overlay.
  std::size_t bodyCount() const { return bodies_.size(); }
  std::size_t staticShapeCount() const;
  std::size_t staticColliderCount() const { return statics_.size(); }
  std::size_t touchingPairCount() const;
  std::uint64_t stepCount() const { return steps_; }

  // Bullet itself, for the benchmark and for tests that need to look inside.
  bullet::World& bulletWorld() { return *bt_; }

 private:
  friend class PhysicsBody;
  friend class Collider;
  friend class Joint;

  struct Pair;
  class PairTable;
  struct Event {
    Ref<Collider> self;
    Ref<Collider> other;
    Vec3 point, normal, relativeVelocity;
    bool trigger;
  };

  // Called by the components.
  void addBody(PhysicsBody& b);
  void removeBody(PhysicsBody& b);
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void colliderChanged(Collider& c);
  void addJoint(Joint& j);
  void removeJoint(Joint& j);
  void jointChanged(Joint& j);

  // Structure.
  void flush();
  void place(Collider& c);
  void detach(Collider& c);
  void placeStatic(Collider& c);
  void placeOwn(Collider& c);
  void insertBody(PhysicsBody& b);
  void pullBody(PhysicsBody& b);  // out of Bullet, joints torn down
  void buildBodyShape(PhysicsBody& b);
  void buildJoint(Joint& j);
  void tearDown(Joint& j);
  void recomputeGroups();
  void queue(PhysicsBody& b);
  void queue(Collider& c);
  void queue(Joint& j);
  void erasePairsOf(const Collider& c);
  PhysicsBody* homeBodyOf(const Collider& c) const;
  StaticChunk& chunkFor(const Collider& c, Vec3 worldCentre);

  // The step.
  void syncIn();
  void writeBack();
  void collectEvents();
  static const btCollisionObject* collisionObjectOf(const Collider& c);
  void dispatchEvents();

  Collider* resolve(const btCollisionObject* o, int childIndex) const;

  Settings settings_;
  std::vector<std::unique_ptr<StaticChunk>> chunks_;  // outlive the Bullet world
  std::unique_ptr<btEmptyShape> emptyShape_;
  std::unique_ptr<bullet::World> bt_;

  std::vector<PhysicsBody*> registered_;  // every enabled body
  std::vector<PhysicsBody*> bodies_;      // in Bullet, parents before children
  std::vector<Collider*> statics_;        // merged into chunks
  std::vector<Collider*> own_;            // triggers and meshes, one object each
  std::vector<Joint*> joints_;            // every enabled joint
  std::vector<PhysicsBody*> pendingBodies_;
  std::vector<Collider*> pendingColliders_;
  std::vector<Joint*> pendingJoints_;
  bool structureDirty_ = false;
  bool groupsDirty_ = false;

  std::unique_ptr<PairTable> pairs_;
  std::vector<Event> events_;
  std::uint32_t nextId_ = 1;
  std::uint64_t steps_ = 0;
};

// Shorthand for the current engine's world.
inline bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                    std::uint32_t layerMask = layers::kAll, TriggerHits triggers = TriggerHits::Include) {
  return PhysicsWorld::of(engine()).raycast(origin, direction, maxDistance, hit, layerMask, triggers);
}

}  // namespace eng
