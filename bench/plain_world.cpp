/*
 * Runs the race on a stock Bullet world, with default filters and one body per static box, and
 * measures its mean step time as a yardstick. The constructor turns the description from
 * makeRace() into bodies and joints; each step then frees the balls when due, steers the runners
 * by a ray to the tile below, and simulates. A body's user index ties the two together: the ray
 * reads it to find the tile's entry, and a negative value means there is no tile. The timing
 * aborts the program if too few balls have fallen by the end.
 */
#include "plain_world.hpp"

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <vector>

#include "race_world.hpp"

namespace benchrace {

namespace {

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btTransform bt(const Pose& p) { return btTransform(btQuaternion(p.q.x, p.q.y, p.q.z, p.q.w), bt(p.p)); }

// The nearest tile below, skipping the runners, balls and pads.
struct TileRay : btCollisionWorld::ClosestRayResultCallback {
  using ClosestRayResultCallback::ClosestRayResultCallback;
  int tile = -1;
  // The finish plate also carries -1 and is passed over. Returning the unchanged fraction leaves
  // the ray at its present length, so a tile behind a skipped object is still found; accepted hits
  // shorten it, so the last index stored belongs to the nearest tile.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    if (r.m_collisionObject->getUserIndex() < 0) return m_closestHitFraction;
    tile = r.m_collisionObject->getUserIndex();
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }
};

}  // namespace

// Holds the Bullet world and all it points to. The world keeps pointers to the four parts declared
// before it, so they must be built first and destroyed after it. Shapes, bodies and joints are
// declared later, hence destroyed earlier, and the destructor has to unregister them first.
struct PlainBulletRace::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;  // pads
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
  struct Tile {
    Vec3 centre, forward, right;
  };
  // Holds track boxes only, so its indices follow the user indices of the tile bodies and not the
  // positions in race.statics.
  std::vector<Tile> tiles;
  struct Runner {
    btRigidBody* hips;
    float speed, lane;
  };
  std::vector<Runner> runners;
  struct Ball {
    btRigidBody* body;
    btVector3 inertia;
    float start;  // height when frozen
  };
  std::vector<Ball> balls;
  int steps = 0;

  // Makes a body, registers it and takes over its shape. A mass of 0 gives a static body with zero
  // inertia, and Bullet then picks the static filter by itself. The tile argument becomes the user
  // index that TileRay reads.
  btRigidBody& add(std::unique_ptr<btCollisionShape> shape, const btTransform& at, float mass, int tile = -1) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    // The start transform given here sets both the world and the interpolation pose, so neither
    // needs setting later.
    info.m_startWorldTransform = at;
    info.m_friction = 0.6f;
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserIndex(tile);
    shapes.push_back(std::move(shape));
    world.addRigidBody(body.get());
    bodies.push_back(std::move(body));
    return *bodies.back();
  }

  void joint(const Bone& bone, btRigidBody& a, btRigidBody& b) {
    // The joint frame: at the anchor, x along the bone's axis.
    const btTransform& ta = a.getWorldTransform();
    const btVector3 x = (ta.getBasis() * bt(bone.axis)).normalized();
    btVector3 y = x.cross(btVector3(0, 0, 1));
    // When the bone's axis runs along z the first product vanishes, so y is taken across the
    // world's up axis. The bound 1e-4 is on the squared length, that is a length of 0.01.
    if (y.length2() < 1e-4f) y = x.cross(btVector3(0, 1, 0));
    y.normalize();
    const btVector3 z = x.cross(y);
    const btTransform frame(btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()), ta * bt(bone.anchor));
    const btTransform fa = ta.inverse() * frame, fb = b.getWorldTransform().inverse() * frame;
    constexpr float deg = SIMD_PI / 180;
    std::unique_ptr<btTypedConstraint> c;
    if (bone.joint == JointKind::Cone) {
      auto cone = std::make_unique<btConeTwistConstraint>(a, b, fa, fb);
      cone->setLimit(bone.limits.x * deg, bone.limits.y * deg, bone.limits.z * deg);
      c = std::move(cone);
    } else {
      // Swings the frame so that the hinge's own z axis falls on the bone's x axis.
      const btTransform toZ(btMatrix3x3(0, 0, 1, 1, 0, 0, 0, 1, 0));
      auto hinge = std::make_unique<btHingeConstraint>(a, b, fa * toZ, fb * toZ);
      hinge->setLimit(bone.limits.x * deg, bone.limits.y * deg);
      c = std::move(hinge);
    }
    // With true, the two linked bones no longer collide with each other, so overlapping shapes at
    // a joint do not push apart.
    world.addConstraint(c.get(), true);
    joints.push_back(std::move(c));
  }

  explicit Impl(const Race& race) {
    // addRigidBody copies this into each body that has mass, so the bones need no gravity of their
    // own.
    world.setGravity(btVector3(0, -9.81f, 0));
    for (std::size_t i = 0; i < race.statics.size(); ++i) {
      const Race::Box& b = race.statics[i];
      // The size is read before the next line appends, so it is the index that this very tile is
      // about to get.
      add(std::make_unique<btBoxShape>(bt(b.size * 0.5f)), bt(b.pose), 0, b.track ? static_cast<int>(tiles.size()) : -1);
      if (b.track) tiles.push_back({b.pose.p, b.pose.q * Vec3::forward(), b.pose.q * Vec3::right()});
    }
    for (const Race::Box& b : race.pads) {
      shapes.push_back(std::make_unique<btBoxShape>(bt(b.size * 0.5f)));
      auto pad = std::make_unique<btCollisionObject>();
      pad->setCollisionShape(shapes.back().get());
      pad->setWorldTransform(bt(b.pose));
      pad->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      pad->setUserIndex(-1);
      world.addCollisionObject(pad.get());
      objects.push_back(std::move(pad));
    }
    for (const Vec3& c : race.balls) {
      // Frozen: a kinematic body until the release.
      btRigidBody& ball = add(std::make_unique<btSphereShape>(race.ballRadius), btTransform(btQuaternion::getIdentity(), bt(c)), 0);
      ball.setCollisionFlags(ball.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      btVector3 inertia;
      ball.getCollisionShape()->calculateLocalInertia(0.2f, inertia);
      balls.push_back({&ball, inertia, c.y});
    }
    for (const Race::Runner& r : race.runners) {
      std::vector<btRigidBody*> bones;
      for (const Bone& b : kBones) {
        std::unique_ptr<btCollisionShape> s;
        switch (b.shape) {
          case Shape::Box: s = std::make_unique<btBoxShape>(bt(b.size * 0.5f)); break;
          case Shape::Sphere: s = std::make_unique<btSphereShape>(b.size.x); break;
          case Shape::CapsuleX: s = std::make_unique<btCapsuleShapeX>(b.size.x, b.size.y - 2 * b.size.x); break;
          case Shape::CapsuleY: s = std::make_unique<btCapsuleShape>(b.size.x, b.size.y - 2 * b.size.x); break;
        }
        btRigidBody& bone = add(std::move(s), bt(Pose{r.start.apply(b.at), r.start.q}), b.mass);
        bone.setDamping(0, 1 - std::exp(-0.05f));  // the bones' angular drag
        bones.push_back(&bone);
      }
      bones[0]->setAngularFactor(0);  // the driven body stays upright
      // Starts at 1 because the hips have no parent to be joined to.
      for (int i = 1; i < kBoneCount; ++i)
        joint(kBones[i], *bones[static_cast<std::size_t>(i)], *bones[static_cast<std::size_t>(kBones[i].parent)]);
      runners.push_back({bones[0], r.speed, r.lane});
    }
  }

  ~Impl() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }

  void step() {
    if (steps++ == kRelease)
      for (const Ball& b : balls) {
        // A body changes kind out of the world: added back as a dynamic body it
        // gets the moving list, the default filter and the world's gravity.
        world.removeRigidBody(b.body);
        // Only the kinematic flag is cleared by hand; setMassProps with a real mass drops the
        // static flag that mass 0 had set. Both must be gone before the body is added back, or it
        // would be filed as static again.
        b.body->setCollisionFlags(b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        b.body->setMassProps(0.2f, b.inertia);
        b.body->updateInertiaTensor();
        world.addRigidBody(b.body);
        b.body->activate(true);
      }
    for (const Runner& r : runners) {
      const btVector3 from = r.hips->getWorldTransform().getOrigin();
      const btVector3 to = from - btVector3(0, 5, 0);
      TileRay ray(from, to);
      world.rayTest(from, to, ray);
      // With no tile within 5 units the runner keeps the velocity it has.
      if (ray.tile < 0) continue;
      const Tile& t = tiles[static_cast<std::size_t>(ray.tile)];
      r.hips->setLinearVelocity(bt(groundVelocity(vec(r.hips->getLinearVelocity()), vec(from), r.speed, r.lane, t.centre, t.forward, t.right)));
      r.hips->activate(true);
    }
    world.stepSimulation(1.0f / 60, 0);
  }
};

PlainBulletRace::PlainBulletRace() : impl_(std::make_unique<Impl>(makeRace())) {}
PlainBulletRace::~PlainBulletRace() = default;
void PlainBulletRace::step() { impl_->step(); }

// Plays one full race from a fresh world and returns the mean seconds per step. The world is built
// before the clock starts, and there is no warm-up step.
double PlainBulletRace::secondsPerStep() {
  PlainBulletRace world;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kSteps; ++i) world.step();
  // A yardstick whose balls never fell would flatter every ratio taken against it.
  int fallen = 0;
  // A ball counts as fallen once it is more than 0.05 below its frozen height, so slight settling
  // does not count.
  for (const Impl::Ball& b : world.impl_->balls) fallen += b.body->getWorldTransform().getOrigin().y() < b.start - 0.05f;
  // At least half must have fallen: with 162 balls, 81 pass and 80 abort the run.
  if (fallen < static_cast<int>(world.impl_->balls.size()) / 2) {
    std::fprintf(stderr, "plain world: only %d of %zu loose balls fell\n", fallen, world.impl_->balls.size());
    std::abort();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kSteps;
}

}  // namespace benchrace
