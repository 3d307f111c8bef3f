#pragma once
// How the physics layer sets Bullet up: the collision groups, the pair
// filters and the world objects. Internal to engine/physics, and shared with
// the benchmark so that its Bullet-only world is configured exactly like ours.

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <memory>

#include "engine/core/math.hpp"

namespace eng::bullet {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 toEng(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Our quaternions and Bullet's are the same numbers (x, y, z, w; Hamilton
// product, v' = q v q*), so the left-handed frame carries over unchanged.
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toEng(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform toBt(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

// Broadphase groups. A pair is considered only if each side's group is in
// the other's mask, so static-static, trigger-trigger and trigger-static
// pairs never reach the narrowphase.
enum Group : int {
  kStatic = 1,         // merged static shapes and static meshes
  kBody = 2,           // dynamic and kinematic bodies
  kStaticTrigger = 4,  // triggers not attached to a body
  kBodyTrigger = 8,    // triggers that move with a body
};
int maskOf(int group);

// What a collision object stands for (btCollisionObject user index).
enum Kind : int { kKindNone = 0, kKindBody = 1, kKindChunk = 2, kKindOwn = 3 };

// Group masks plus the ragdoll rule: objects with the same non-zero user
// index 2 (bodies joined by joints, and triggers riding on them) never pair.
class PairFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// Skips the narrowphase for two solid objects that are both static or
// kinematic (a frozen ragdoll on the track, frozen balls touching each
// other): they get no response and report nothing. The pair stays in the
// broadphase so it is ready the moment one of them is released.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

struct WorldSettings {
  Vec3 gravity{0, -9.81f, 0};
  int solverIterations = 6;
};

// The Bullet objects of one world, in construction order.
struct World {
  explicit World(const WorldSettings& settings);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  btDefaultCollisionConfiguration config;
  // Spheres against boxes in closed form (the finish balls on the finish
  // line's boxes, heads on tiles) rather than by Bullet's default, the
  // general convex search, which is most of a step once the balls are loose.
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter filter;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
};

}  // namespace eng::bullet
