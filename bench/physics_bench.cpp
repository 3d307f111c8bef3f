// The physics step of a race, through our layer and on Bullet alone.
//
// The world is shaped like a race: 10 ragdolls of 11 bodies (10 joints each)
// run down a track of 300 tiles with 20 pads, driven by their hips' velocity
// and a ground ray each step; at the end, two sheets of 81 balls hang frozen
// over the finish plate for the first half of the race and fall loose for the
// second, where the runners arrive and run into them. 2400 steps at 60 Hz.
//
// The same description is built twice: as scene objects with physics
// components, stepped by the engine's frame loop (layer: sync, step, write
// back to the scene, collect and dispatch trigger and contact events to
// listening components), and as Bullet objects stepped directly (raw: the
// same shapes, masses, joints, filters and solver settings; no scene, no
// events). The figures are per step.
//
//   build/bench/tilefall_bench --benchmark_filter=Race --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/physics/bullet_world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/joints.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/physics/physics_world.hpp"
#include "race_world.hpp"

namespace {

using namespace benchrace;
using eng::Quat;
using eng::Vec3;
using eng::bullet::toBt;
using eng::bullet::toEng;

// ---------------------------------------------------------------- through the layer

struct Counter : eng::Component {
  // Both counts start at zero and rise by one per enter event. The race puts this component on the
  // pads, the balls and the first runner's bones.
  int triggers = 0, contacts = 0;
  void onTriggerEnter(eng::Collider&) override { ++triggers; }
  void onCollisionEnter(const eng::Collision&) override { ++contacts; }
};

// Drives the race from inside the physics step, as RawRace::step does by hand: it frees the balls
// once, then steers each runner by the tile under its hips. The lists hips, speed and lane run in
// parallel, one entry per runner; addRunner appends to all three together and onPhysicsStep reads
// them with one index, so they must stay equal in length.
struct Director : eng::Component {
  std::vector<eng::Ref<eng::PhysicsBody>> hips;
  std::vector<float> speed, lane;
  std::vector<eng::Ref<eng::PhysicsBody>> balls;
  std::uint32_t trackMask = 0;
  int step = 0;

  void onPhysicsStep() override {
    // The test reads the count before raising it: the first call compares 0, so the balls come
    // loose on call kRelease + 1, counted from construction with the warm-up step included. The
    // count matches once, so no ball is freed twice.
    if (step++ == kRelease)
      for (auto& b : balls) b->setKinematic(false);
    eng::PhysicsWorld& world = eng::PhysicsWorld::of(engine());
    for (std::size_t i = 0; i < hips.size(); ++i) {
      eng::PhysicsBody& h = *hips[i];
      const Vec3 at = h.sceneObject().position();
      eng::RaycastHit hit;
      // The ray runs 5 units straight down and answers only for the Cube layer, which the
      // constructor gives to track tiles alone. On a miss the velocity is left as it is, so a
      // runner past the edge is no longer steered.
      if (world.raycast(at, {0, -1, 0}, 5, hit, trackMask)) {
        const eng::SceneObject& tile = *hit.sceneObject;
        h.setVelocity(groundVelocity(h.velocity(), at, speed[i], lane[i], tile.position(), tile.forward(), tile.right()));
      }
    }
  }
};

// Builds the race as scene objects and lets the engine's frame loop step it. The steering and the
// release sit in the Director component, so step() is one frame and nothing more. director_ points
// at a component on an object of engine_ and is of use only while engine_ lives.
class LayerRace {
 public:
  explicit LayerRace(const Race& race) {
    eng::PhysicsWorld::of(engine_);
    const int cube = eng::layers::index("Cube");
    eng::SceneObject& level = engine_.createObject("Level");
    for (std::size_t i = 0; i < race.statics.size(); ++i) {
      const Race::Box& b = race.statics[i];
      eng::SceneObject& o = engine_.createObject("tile" + std::to_string(i), &level);
      o.setPositionAndRotation(b.pose.p, b.pose.q);
      // The finish plate is a static box too, but it stays off this layer: it is solid, yet the
      // Director's ray does not take it for a tile.
      if (b.track) o.setLayer(cube);
      o.addComponent<eng::BoxShape>().setSize(b.size);
    }
    for (const Race::Box& b : race.pads) {
      eng::SceneObject& o = engine_.createObject("pad", &level);
      o.setPositionAndRotation(b.pose.p, b.pose.q);
      auto& shape = o.addComponent<eng::BoxShape>();
      shape.setSize(b.size);
      shape.setTrigger(true);
      o.addComponent<Counter>();
    }
    eng::SceneObject& grid = engine_.createObject("balls", &level);
    director_ = &engine_.createObject("Race").addComponent<Director>();
    director_->trackMask = eng::layers::mask("Cube");
    for (const Vec3& c : race.balls) {
      eng::SceneObject& o = engine_.createObject("qiu", &grid);
      o.setPosition(c);
      // The scale halves the sphere and the doubled radius below makes up for it: 0.5 * 2 *
      // ballRadius is ballRadius, the size RawRace gives its balls directly.
      o.setLocalScale({0.5f, 0.5f, 0.5f});
      auto& body = o.addComponent<eng::PhysicsBody>();
      body.setMass(0.2f);
      body.setKinematic(true);
      o.addComponent<eng::SphereShape>().setRadius(race.ballRadius * 2);
      o.addComponent<Counter>();
      director_->balls.emplace_back(&body);
    }
    for (std::size_t k = 0; k < race.runners.size(); ++k) addRunner(race.runners[k], k == 0);
  }

  void step() { engine_.runFrame(); }
  eng::Engine& engine() { return engine_; }

 private:
  // Builds one ragdoll, bone by bone, in the order of kBones. A bone looks up its parent in bones
  // and bodies by index, so a parent must come before its children in the table, and entry 0 must
  // be the hips, which the Director drives.
  void addRunner(const Race::Runner& r, bool listening) {
    eng::SceneObject& root = engine_.createObject("Runner");
    root.setPositionAndRotation(r.start.p, r.start.q);
    std::vector<eng::SceneObject*> bones;
    std::vector<eng::PhysicsBody*> bodies;
    for (const Bone& b : kBones) {
      eng::SceneObject& o = engine_.createObject(b.name, b.parent < 0 ? &root : bones[static_cast<std::size_t>(b.parent)]);
      // The pose is set in world space after parenting: the bone's offset is carried through the
      // runner's start pose, and every bone takes the start rotation. RawRace uses the same
      // formula, so both ragdolls begin alike.
      o.setPositionAndRotation(r.start.apply(b.at), r.start.q);
      o.setTag("Role");
      auto& body = o.addComponent<eng::PhysicsBody>();
      body.setMass(b.mass);
      // The size field is read by shape: a box takes it as full edge lengths, a sphere takes x as
      // its radius, and a capsule takes x as radius and y as full height with the caps included.
      switch (b.shape) {
        case Shape::Box: o.addComponent<eng::BoxShape>().setSize(b.size); break;
        case Shape::Sphere: o.addComponent<eng::SphereShape>().setRadius(b.size.x); break;
        case Shape::CapsuleX:
        case Shape::CapsuleY: {
          auto& c = o.addComponent<eng::CapsuleShape>();
          c.setRadius(b.size.x);
          c.setHeight(b.size.y);
          c.setDirection(b.shape == Shape::CapsuleX ? 0 : 1);
          break;
        }
      }
      if (b.joint == JointKind::Cone) {
        auto& j = o.addComponent<eng::ConeTwistJoint>();
        j.setConnectedBody(bodies[static_cast<std::size_t>(b.parent)]);
        j.setAnchor(b.anchor);
        j.setAxis(b.axis);
        // The limits go in as degrees; RawRace::addJoint multiplies the same numbers by kDegToRad
        // because Bullet wants radians.
        j.setLimits(b.limits.x, b.limits.y, b.limits.z);
      } else if (b.joint == JointKind::Hinge) {
        auto& j = o.addComponent<eng::HingeJoint>();
        j.setConnectedBody(bodies[static_cast<std::size_t>(b.parent)]);
        j.setAnchor(b.anchor);
        j.setAxis(b.axis);
        j.setLimits(true, b.limits.x, b.limits.y);
      }
      if (listening) o.addComponent<Counter>();  // the player's bones listen for bumps
      bones.push_back(&o);
      bodies.push_back(&body);
    }
    bodies[0]->setFreezeRotation(true);  // the driven body stays upright
    director_->hips.emplace_back(bodies[0]);
    director_->speed.push_back(r.speed);
    director_->lane.push_back(r.lane);
  }

  eng::Engine engine_;
  Director* director_ = nullptr;
};

// ---------------------------------------------------------------- on Bullet alone

class RawRace {
 public:
  // Builds the race in the order pads, balls, runners, static chunks, though the boxes are sorted
  // into chunks before the bodies are made. Bullet keeps bare pointers to shapes, objects and
  // joints, so each one is stored in a member list that outlives its use by the world.
  explicit RawRace(const Race& race) : world_(eng::bullet::WorldSettings{}) {
    using namespace eng::bullet;
    btDiscreteDynamicsWorld& w = *world_.dynamics;
    // Triggers first, as the layer places them.
    for (const Race::Box& b : race.pads) {
      shapes_.push_back(box(b.size));
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shapes_.back().get());
      o->setWorldTransform(toBt(b.pose.p, b.pose.q));
      // Without contact response a pad still takes part in overlap tests but pushes nothing, so
      // runners pass through it as through a trigger.
      o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                           btCollisionObject::CF_STATIC_OBJECT);
      o->setUserIndex(kKindOwn);
      w.addCollisionObject(o.get(), kStaticTrigger, maskOf(kStaticTrigger));
      // Bullet skips a pair when neither side is active. With the fixed objects marked as
      // sleeping, a pair of a pad and a resting body costs no narrow-phase work.
      o->forceActivationState(ISLAND_SLEEPING);
      objects_.push_back(std::move(o));
    }
    // The static boxes merged per region, as the layer merges them.
    struct Chunk {
      int x, y, z;
      std::unique_ptr<btCompoundShape> shape;
      std::vector<int> tiles;  // child index -> tile, -1 for the plate
    };
    std::vector<Chunk> chunks;
    for (std::size_t i = 0; i < race.statics.size(); ++i) {
      const Race::Box& b = race.statics[i];
      // Rounding down, not towards zero, keeps cells on both sides of the origin apart: a quotient
      // of -0.2 gives cell -1, where a bare cast would give 0 and merge it with its neighbour.
      const int x = static_cast<int>(std::floor(b.pose.p.x / kCellSize));
      const int y = static_cast<int>(std::floor(b.pose.p.y / kCellSize));
      const int z = static_cast<int>(std::floor(b.pose.p.z / kCellSize));
      Chunk* c = nullptr;
      for (Chunk& k : chunks)
        if (k.x == x && k.y == y && k.z == z) c = &k;
      if (!c) {
        // The true asks the compound for a tree over its children, so a query need not walk every
        // box in the cell. Adding a chunk may move the list, which is why c is taken afresh from
        // back() and is not kept past this box.
        chunks.push_back({x, y, z, std::make_unique<btCompoundShape>(true), {}});
        c = &chunks.back();
      }
      shapes_.push_back(box(b.size));
      // The children carry world poses, because the object that later holds the compound is given
      // no transform of its own.
      c->shape->addChildShape(toBt(b.pose.p, b.pose.q), shapes_.back().get());
      // One entry is added per child, in step with addChildShape, so a child index found by a ray
      // leads straight to its tile. tiles_ gets an entry for the plate as well, which keeps its
      // indices equal to those of race.statics.
      c->tiles.push_back(b.track ? static_cast<int>(i) : -1);
      tiles_.push_back({b.pose.p, b.pose.q * Vec3::forward(), b.pose.q * Vec3::right()});
    }
    // Bodies: the balls, then the runners' bones.
    for (const Vec3& c : race.balls) {
      shapes_.push_back(std::make_unique<btSphereShape>(race.ballRadius));
      btRigidBody& rb = addBody(*shapes_.back(), toBt(c, Quat{}), 0.2f, true);
      balls_.push_back(&rb);
    }
    int group = 1 << 20;
    for (const Race::Runner& r : race.runners) {
      std::vector<btRigidBody*> bones;
      // Each runner gets a number of its own, from (1 << 20) + 1 upwards, which addBody writes
      // into the second user index of all its bones; the balls keep the default 0.
      ++group;
      for (const Bone& b : kBones) {
        std::unique_ptr<btCollisionShape> s;
        switch (b.shape) {
          case Shape::Box: s = box(b.size); break;
          case Shape::Sphere: s = std::make_unique<btSphereShape>(b.size.x); break;
          // Bullet measures a capsule between the centres of its caps, so both radii come off the
          // full height: radius 0.1 and height 0.5 leave a middle part of 0.3.
          case Shape::CapsuleX: s = std::make_unique<btCapsuleShapeX>(b.size.x, b.size.y - 2 * b.size.x); break;
          case Shape::CapsuleY: s = std::make_unique<btCapsuleShape>(b.size.x, b.size.y - 2 * b.size.x); break;
        }
        shapes_.push_back(std::move(s));
        btRigidBody& rb = addBody(*shapes_.back(), toBt(r.start.apply(b.at), r.start.q), b.mass, false, group);
        bones.push_back(&rb);
      }
      // A zero angular factor stops contacts and joints from turning the hips, the counterpart of
      // setFreezeRotation in LayerRace.
      bones[0]->setAngularFactor(0);
      // Joints come after all the bones of a runner exist. Bone 0 has no parent and passes null,
      // on which addJoint returns at once.
      for (int i = 0; i < kBoneCount; ++i) addJoint(kBones[i], *bones[static_cast<std::size_t>(i)],
                                                    i ? bones[static_cast<std::size_t>(kBones[i].parent)] : nullptr);
      hips_.push_back(bones[0]);
      speed_.push_back(r.speed);
      lane_.push_back(r.lane);
    }
    // The objects below keep pointers to elements of this list. Reserving the full count first
    // means emplace_back never moves them; without it, growth would leave earlier user pointers
    // dangling.
    chunkTiles_.reserve(chunks.size());
    for (Chunk& c : chunks) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(c.shape.get());
      o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
      o->setFriction(0.6f);
      o->setUserIndex(kKindChunk);
      o->setUserPointer(&chunkTiles_.emplace_back(std::move(c.tiles)));
      w.addCollisionObject(o.get(), kStatic, maskOf(kStatic));
      o->forceActivationState(ISLAND_SLEEPING);
      objects_.push_back(std::move(o));
      // Moving the owner leaves the compound at the same address, so the pointer given to the
      // object above stays good.
      compounds_.push_back(std::move(c.shape));
    }
  }

  // The world is declared first and so destroyed last, after the lists that own its contents.
  // Everything is taken out here while it is still alive, joints before the bodies they link, or
  // the world would be left holding freed pointers.
  ~RawRace() {
    btDiscreteDynamicsWorld& w = *world_.dynamics;
    for (auto& c : constraints_) w.removeConstraint(c.get());
    for (auto& b : bodies_) w.removeRigidBody(b.get());
    for (auto& o : objects_) w.removeCollisionObject(o.get());
  }

  // Does in one call what the layer splits between the Director and the engine: release, steer,
  // then simulate. The steering comes before the simulation so that the new velocities count in
  // the same step.
  void step() {
    if (step_++ == kRelease)
      for (btRigidBody* b : balls_) release(*b);
    for (std::size_t i = 0; i < hips_.size(); ++i) {
      btRigidBody& h = *hips_[i];
      const btVector3 from = h.getWorldTransform().getOrigin();
      const btVector3 to = from - btVector3(0, 5, 0);
      TrackRay ray(from, to);
      world_.dynamics->rayTest(from, to, ray);
      if (ray.tile >= 0) {
        const Tile& t = tiles_[static_cast<std::size_t>(ray.tile)];
        h.setLinearVelocity(
            toBt(groundVelocity(toEng(h.getLinearVelocity()), toEng(from), speed_[i], lane_[i], t.centre, t.forward, t.right)));
        // Setting a velocity does not wake a Bullet body, and a sleeping one would not move; the
        // forced activation also restarts its sleep timer.
        h.activate(true);
      }
    }
    // With zero substeps allowed, Bullet drops its own time accumulator and takes exactly one step
    // of the length given.
    world_.dynamics->stepSimulation(1.0f / 60, 0);
  }

 private:
  // The nearest tile below, ignoring bodies and triggers.
  struct TrackRay : btCollisionWorld::ClosestRayResultCallback {
    // The ray poses as a body that meets only the static group, so bones, balls and pads are
    // filtered out before any shape is tested.
    TrackRay(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {
      m_collisionFilterGroup = eng::bullet::kBody;
      m_collisionFilterMask = eng::bullet::kStatic;
    }
    int tile = -1;
    // For a compound, Bullet reports the child index in the triangle index field, and the object's
    // user pointer leads from there to the tile. For the plate, marked -1, the unchanged fraction
    // is returned: the hit is not recorded and a tile further down can still be found. Accepted
    // hits shorten the ray, so the last tile written is the nearest one.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      const auto* tiles = static_cast<const std::vector<int>*>(r.m_collisionObject->getUserPointer());
      const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      if (!tiles || child < 0 || (*tiles)[static_cast<std::size_t>(child)] < 0) return m_closestHitFraction;
      tile = (*tiles)[static_cast<std::size_t>(child)];
      return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
  };

  static std::unique_ptr<btCollisionShape> box(Vec3 size) {
    const Vec3 h = size * 0.5f;
    auto b = std::make_unique<btBoxShape>(toBt(h));
    // Bullet's usual margin of 0.04 is too much for a thin box, so it is capped at half the
    // smallest half extent: a box 0.1 thick has a half extent of 0.05 and gets 0.025. The outer
    // size does not change, as the box takes the margin out of its core.
    b->setMargin(std::min(0.04f, 0.5f * std::min({h.x, h.y, h.z})));
    return b;
  }

  // Creates a body, adds it to the world and keeps ownership; the returned reference stays valid
  // as the list grows, since the list holds pointers. The inertia is worked out from the real mass
  // even for a kinematic body, because release() needs it later.
  btRigidBody& addBody(btCollisionShape& shape, const btTransform& t, float mass, bool kinematic, int group = 0) {
    btVector3 inertia;
    shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    auto rb = std::make_unique<btRigidBody>(info);
    rb->setWorldTransform(t);
    // Bullet derives a kinematic body's velocity from the gap between its interpolation pose and
    // its world pose. Leaving this one at the origin would give a frozen ball a huge speed on the
    // first step.
    rb->setInterpolationWorldTransform(t);
    // Without this flag, addRigidBody would replace the body's gravity with the world's.
    rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Bullet multiplies the spin by (1 - damping) to the power of the time step. A damping of 1 -
    // exp(-0.05), about 0.049, leaves exp(-0.05), about 0.951, of it after one second, whatever
    // the step length.
    rb->setDamping(0, 1 - std::exp(-0.05f));
    rb->setFriction(0.6f);
    rb->setUserIndex(eng::bullet::kKindBody);
    rb->setUserIndex2(group);
    rb->setGravity(btVector3(0, -9.81f, 0));
    if (kinematic) {
      rb->setMassProps(0, btVector3(0, 0, 0));
      // A mass of zero makes Bullet set the static flag. Clearing it before the body is added puts
      // the ball in the world's list of moving bodies, so release() can free it in place without
      // removing and adding it again.
      rb->setCollisionFlags((rb->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            btCollisionObject::CF_KINEMATIC_OBJECT);
      masses_.push_back({rb.get(), mass, inertia});
    }
    world_.dynamics->addRigidBody(rb.get(), eng::bullet::kBody, eng::bullet::maskOf(eng::bullet::kBody));
    if (kinematic) rb->forceActivationState(ISLAND_SLEEPING);
    bodies_.push_back(std::move(rb));
    return *bodies_.back();
  }

  // Turns a frozen ball into a falling one. The saved mass comes back first, since gravity is
  // stored as a force that depends on it; the world-space inertia is then refreshed, as
  // setMassProps changes only the local one. Last, the ball is forced out of the sleep that
  // addBody put it in.
  void release(btRigidBody& b) {
    for (const Mass& m : masses_)
      if (m.body == &b) b.setMassProps(m.mass, m.inertia);
    b.setCollisionFlags(b.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
    b.updateInertiaTensor();
    b.setGravity(btVector3(0, -9.81f, 0));
    b.forceActivationState(ACTIVE_TAG);
    b.activate(true);
  }

  void addJoint(const Bone& bone, btRigidBody& a, btRigidBody* b) {
    if (bone.joint == JointKind::None || !b) return;
    // The joint frame in the world, made as the layer makes it: the anchor,
    // the axis first, the secondary axis (the swing axis, or any across a
    // hinge) orthogonalised second.
    const btTransform& ta = a.getWorldTransform();
    const btVector3 anchor = ta * toBt(bone.anchor);
    const btVector3 x = (ta.getBasis() * toBt(bone.axis)).normalized();
    const Vec3 secondary = bone.joint == JointKind::Cone ? Vec3{0, 1, 0}
                           : std::fabs(bone.axis.normalized().y) < 0.9f ? Vec3::up() : Vec3::forward();
    // Takes out the part of v that lies along x and normalises the rest. A vector parallel to x
    // leaves nothing, and zero is returned in place of a division by almost nothing.
    auto across = [&x](btVector3 v) {
      v -= x * x.dot(v);
      return v.length() > 1e-5f ? v.normalized() : btVector3(0, 0, 0);
    };
    btVector3 y = across(ta.getBasis() * toBt(secondary));
    // The squared length is either about 1 or exactly 0, so 0.5 only tells success from failure.
    // World up then serves, unless x is itself nearly vertical, where the world's x axis does.
    if (y.length2() < 0.5f) y = across(std::fabs(x.y()) < 0.9f ? btVector3(0, 1, 0) : btVector3(1, 0, 0));
    const btVector3 z = x.cross(y);
    // The matrix constructor reads row by row, so the axes are interleaved here to end up as
    // columns.
    const btTransform frame(btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()), anchor);
    // One world frame is expressed in the space of each body, so the two halves of the joint
    // coincide in the build pose and the joint starts without strain.
    btTransform fa = ta.inverse() * frame, fb = b->getWorldTransform().inverse() * frame;
    std::unique_ptr<btTypedConstraint> c;
    if (bone.joint == JointKind::Cone) {
      auto cone = std::make_unique<btConeTwistConstraint>(a, *b, fa, fb);
      cone->setLimit(bone.limits.x * eng::kDegToRad, bone.limits.y * eng::kDegToRad, bone.limits.z * eng::kDegToRad);
      c = std::move(cone);
    } else {
      // A Bullet hinge turns about the z axis of its frame, while the bone's axis is on x. The
      // third column of this matrix is (1, 0, 0), so it lays the hinge's z along that x.
      const btTransform toZ(btMatrix3x3(0, 0, 1, 1, 0, 0, 0, 1, 0));
      auto hinge = std::make_unique<btHingeConstraint>(a, *b, fa * toZ, fb * toZ);
      hinge->setLimit(bone.limits.x * eng::kDegToRad, bone.limits.y * eng::kDegToRad);
      c = std::move(hinge);
    }
    // The false means that Bullet does not switch off collision between the two linked bones on
    // account of the joint.
    world_.dynamics->addConstraint(c.get(), false);
    constraints_.push_back(std::move(c));
  }

  // What a ball needs to become dynamic again; addBody fills it in because setting the mass to
  // zero wipes both values from the body.
  struct Mass {
    btRigidBody* body;
    float mass;
    btVector3 inertia;
  };
  eng::bullet::World world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btCompoundShape>> compounds_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints_;
  std::vector<Mass> masses_;
  std::vector<std::vector<int>> chunkTiles_;
  struct Tile {
    Vec3 centre, forward, right;
  };
  std::vector<Tile> tiles_;
  std::vector<btRigidBody*> hips_, balls_;
  std::vector<float> speed_, lane_;
  int step_ = 0;
};

// ---------------------------------------------------------------- benchmarks

using Clock = std::chrono::steady_clock;

// Runs one race and returns the seconds spent in the frozen and loose halves.
template <class World>
std::pair<double, double> runRace(World& world) {
  // Expects a world that has not yet reached its release, since the split at kRelease is only a
  // split of the clock; the world frees the balls by its own step count.
  const auto t0 = Clock::now();
  for (int i = 0; i < kRelease; ++i) world.step();
  const auto t1 = Clock::now();
  for (int i = kRelease; i < kSteps; ++i) world.step();
  const auto t2 = Clock::now();
  return {std::chrono::duration<double>(t1 - t0).count(), std::chrono::duration<double>(t2 - t1).count()};
}

// Runs a whole race per iteration, so the milliseconds printed are per race and the counters per
// step. Each iteration needs a fresh world, because the balls come loose only once; building and
// destroying it happens with the timer paused.
template <class World>
void BM_RaceStep(benchmark::State& state) {
  const Race race = makeRace();
  double frozen = 0, loose = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>(race);
    world->step();  // the first step builds the layer's world: not part of a race step
    state.ResumeTiming();
    const auto [a, b] = runRace(*world);
    frozen += a;
    loose += b;
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  // Seconds summed over all iterations are divided by iterations and steps: 3.6 s over 3 races of
  // 2400 steps gives 500 microseconds. The two halves are divided by their own step counts.
  state.counters["us_per_step"] = (frozen + loose) / n / kSteps * 1e6;
  state.counters["frozen_half_us"] = frozen / n / kRelease * 1e6;
  state.counters["loose_half_us"] = loose / n / (kSteps - kRelease) * 1e6;
}
BENCHMARK_TEMPLATE(BM_RaceStep, LayerRace)->Name("RaceStep/layer")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_RaceStep, RawRace)->Name("RaceStep/bullet")->Unit(benchmark::kMillisecond)->Iterations(3);

// Both in turn within each iteration, so the ratio compares like with like
// on a machine whose load changes.
void BM_RaceLayerOverBullet(benchmark::State& state) {
  const Race race = makeRace();
  double layer = 0, raw = 0;
  for (auto _ : state) {
    {
      // The inner scope destroys this world before the other is built, so the two never share
      // memory or cache while being timed.
      LayerRace world(race);
      world.step();
      const auto [a, b] = runRace(world);
      layer += a + b;
    }
    {
      RawRace world(race);
      world.step();
      const auto [a, b] = runRace(world);
      raw += a + b;
    }
  }
  // Here n is the total number of timed steps. The ratio below needs no such division, as both
  // sums cover the same steps.
  const double n = static_cast<double>(state.iterations()) * kSteps;
  state.counters["layer_us"] = layer / n * 1e6;
  state.counters["bullet_us"] = raw / n * 1e6;
  state.counters["ratio"] = layer / raw;
}
BENCHMARK(BM_RaceLayerOverBullet)->Name("RaceStep/ratio")->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
