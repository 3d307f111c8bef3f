/*
 * Mirrors the scene's bodies, colliders and joints in a Bullet world. Registering or changing one
 * mostly queues it, and flush() turns the queues into Bullet objects in a fixed order: groups,
 * colliders, bodies, static chunks, joints. physicsStep() flushes, takes in moves made by hand,
 * steps Bullet, writes poses back, then collects new contacts and delivers them. A placed collider
 * is part of a body's shape, a child of a shared static chunk, or an object of its own (triggers
 * and meshes). The lists and Bullet hold raw pointers, so a component must be removed here before
 * it goes away.
 */
#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/bullet_world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/joints.hpp"
#include "engine/physics/physics_body.hpp"

namespace eng {

using bullet::toBt;
using bullet::toEng;

namespace {

// Shapes are built from the size of the scale alone, so (-2, 1, 1) gives the same shape scale as
// (2, 1, 1). place() stores this form and syncIn() compares against it, so a mere change of sign
// causes no rebuild.
Vec3 absolute(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// The tolerance is absolute, per axis: rounding in an accumulated scale does not count as a
// change, while a larger difference makes syncIn() rebuild the shape.
bool sameScale(Vec3 a, Vec3 b) {
  const Vec3 d = a - b;
  return std::fabs(d.x) < 1e-5f && std::fabs(d.y) < 1e-5f && std::fabs(d.z) < 1e-5f;
}

int depthOf(const SceneObject& o) {
  int d = 0;
  for (const SceneObject* p = o.parent(); p; p = p->parent()) ++d;
  return d;
}

// Removes the first match and keeps the order of the rest; a missing value changes nothing.
// syncIn() relies on the kept order when it looks at the same index again after a removal.
template <class T>
void eraseValue(std::vector<T*>& v, const T* x) {
  if (auto it = std::find(v.begin(), v.end(), x); it != v.end()) v.erase(it);
}

// The world pose of a collider's shape (centre offset applied, scale not).
btTransform colliderTransform(const SceneObject& o, Vec3 center) {
  return toBt(o.transformPoint(center), o.rotation());
}

// SceneObject::setPositionAndRotation, without its matrix inverse when the
// parent is unscaled (bones and balls, written every step).
void placeInWorld(SceneObject& o, Vec3 p, Quat q) {
  const SceneObject* parent = o.parent();
  if (parent && parent->lossyScale() == Vec3::one()) {
    // With the parent at (0, 2, 0), unrotated, a world position of (0, 5, 0) becomes the local (0,
    // 3, 0). The rotation is normalised so that rounding does not build up over many steps.
    const Quat inv = parent->rotation().inverse();
    o.setLocalPositionAndRotation(inv * (p - parent->position()), (inv * q).normalized());
  } else {
    o.setPositionAndRotation(p, q);
  }
}

}  // namespace

// The collision object that stands for a collider in Bullet right now, or
// null while it is detached (waiting to be rebuilt).
const btCollisionObject* PhysicsWorld::collisionObjectOf(const Collider& c) {
  // A trigger riding on a body has body_ set but its home is Own, so its own object is returned,
  // not the body's. Children of one chunk share one object and so one activation state.
  switch (c.home_) {
    case Collider::Home::Own: return c.object_.get();
    case Collider::Home::Body: return c.body_ ? c.body_->body_.get() : nullptr;
    case Collider::Home::Chunk: return c.chunk_ ? c.chunk_->object.get() : nullptr;
    case Collider::Home::None: return nullptr;
  }
  return nullptr;
}

// ---------------------------------------------------------------- touching pairs

// A pair of colliders in contact. `seen` is the last step in which Bullet
// reported it touching; pairs of sleeping objects keep their state without
// being looked at.
struct PhysicsWorld::Pair {
  std::uint64_t key;
  Collider* a;
  Collider* b;
  std::uint64_t seen;
};

// Open addressing over a dense array: no allocation once it has grown to the
// number of pairs the scene has, and removal keeps the array dense.
class PhysicsWorld::PairTable {
 public:
  // Linear probing that ends at the key or at an empty slot; insert() keeps at least half the
  // slots empty, so there is one to end at. The returned pointer is good only until the next
  // insert() or retain(), which may move pairs.
  Pair* find(std::uint64_t key) {
    if (slots_.empty()) return nullptr;
    for (std::size_t s = home(key);; s = (s + 1) & mask_) {
      const std::int32_t i = slots_[s];
      if (i < 0) return nullptr;
      if (pairs_[static_cast<std::size_t>(i)].key == key) return &pairs_[static_cast<std::size_t>(i)];
    }
  }

  void insert(const Pair& p) {
    // Grows before more than half the slots would be in use: 32 pairs fit in 64 slots, and the
    // 33rd gives 66 > 64 and doubles the table. Duplicates are not looked for, so the caller must
    // have tried find() first.
    if ((pairs_.size() + 1) * 2 > slots_.size()) grow();
    std::size_t s = home(p.key);
    while (slots_[s] >= 0) s = (s + 1) & mask_;
    slots_[s] = static_cast<std::int32_t>(pairs_.size());
    pairs_.push_back(p);
  }

  template <class Keep>
  void retain(Keep keep) {
    // The index stays put after a removal, because removeAt() moves the last pair into the freed
    // place and that pair has not been judged yet.
    for (std::size_t i = 0; i < pairs_.size();) {
      if (keep(pairs_[i])) ++i;
      else removeAt(i);
    }
  }

  std::size_t size() const { return pairs_.size(); }

 private:
  std::size_t home(std::uint64_t key) const {
    // The top bits of the product pick the slot. A shift by the initial 64 would be undefined, so
    // this must not run before grow() has set shift_; find() returns early on an empty table for
    // that reason.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  // The key must be in the table: there is no stop at an empty slot.
  std::size_t slotOf(std::uint64_t key) const {
    std::size_t s = home(key);
    while (pairs_[static_cast<std::size_t>(slots_[s])].key != key) s = (s + 1) & mask_;
    return s;
  }
  void removeAt(std::size_t i) {
    // Backward-shift deletion keeps every probe chain unbroken.
    std::size_t hole = slotOf(pairs_[i].key);
    for (std::size_t j = (hole + 1) & mask_; slots_[j] >= 0; j = (j + 1) & mask_) {
      const std::size_t k = home(pairs_[static_cast<std::size_t>(slots_[j])].key);
      // True when the entry's home lies after the hole, up to j, counting round the end of the
      // table; such an entry must stay. With the hole at 5 and j at 6, an entry whose home is 5
      // moves back, one whose home is 6 stays. With the hole at 63 and j at 0, an entry with home
      // 63 moves.
      const bool between = hole <= j ? (hole < k && k <= j) : (hole < k || k <= j);
      if (!between) {
        slots_[hole] = slots_[j];
        hole = j;
      }
    }
    slots_[hole] = -1;
    const std::size_t last = pairs_.size() - 1;
    if (i != last) {
      // Looked up only after the shifting above, which may have moved the last pair's slot.
      slots_[slotOf(pairs_[last].key)] = static_cast<std::int32_t>(i);
      pairs_[i] = pairs_[last];
    }
    pairs_.pop_back();
  }
  void grow() {
    // Capacity stays a power of two, so mask_ can wrap the probing and the shift can cut the hash
    // to size: for 64 slots the loop takes shift_ from 64 to 58, which leaves 6 bits, 0 to 63. The
    // dense array is untouched; only the slots are filled anew.
    const std::size_t capacity = std::max<std::size_t>(64, slots_.size() * 2);
    slots_.assign(capacity, -1);
    mask_ = capacity - 1;
    shift_ = 64;
    for (std::size_t c = capacity; c > 1; c >>= 1) --shift_;
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
      std::size_t s = home(pairs_[i].key);
      while (slots_[s] >= 0) s = (s + 1) & mask_;
      slots_[s] = static_cast<std::int32_t>(i);
    }
  }

  std::vector<Pair> pairs_;
  std::vector<std::int32_t> slots_;
  std::size_t mask_ = 0;
  int shift_ = 64;
};

// ---------------------------------------------------------------- world

StaticChunk::StaticChunk() = default;
StaticChunk::~StaticChunk() = default;

PhysicsWorld::PhysicsWorld(Settings settings)
    : settings_(settings),
      emptyShape_(std::make_unique<btEmptyShape>()),
      bt_(std::make_unique<bullet::World>(bullet::WorldSettings{settings.gravity, settings.solverIterations})),
      pairs_(std::make_unique<PairTable>()) {}

PhysicsWorld::~PhysicsWorld() {
  // Normally every component has left by now (objects go before systems);
  // whatever is left is cut loose so its destructor leaves the world alone.
  for (Joint* j : joints_) {
    // Constraints refer to both of their rigid bodies, so they leave Bullet before the bodies do.
    tearDown(*j);
    j->world_ = nullptr;
  }
  for (PhysicsBody* b : bodies_) {
    bt_->dynamics->removeRigidBody(b->body_.get());
    b->inWorld_ = false;
  }
  for (Collider* c : own_) bt_->dynamics->removeCollisionObject(c->object_.get());
  auto cut = [](Collider* c) {
    c->world_ = nullptr;
    c->home_ = Collider::Home::None;
    c->chunk_ = nullptr;
    c->body_ = nullptr;
  };
  for (PhysicsBody* b : registered_) {
    for (Collider* c : b->parts_) cut(c);
    b->parts_.clear();
    b->world_ = nullptr;
  }
  for (Collider* c : own_) cut(c);
  for (Collider* c : statics_) cut(c);
  for (Collider* c : pendingColliders_) cut(c);
  for (auto& ch : chunks_)
    if (ch->inWorld) bt_->dynamics->removeCollisionObject(ch->object.get());
  bt_.reset();
}

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
  if (PhysicsWorld* w = engine.system<PhysicsWorld>()) return *w;
  return engine.addSystem<PhysicsWorld>();
}

void PhysicsWorld::setGravity(Vec3 g) {
  settings_.gravity = g;
  bt_->dynamics->setGravity(toBt(g));
  // Bodies opt out of Bullet's world gravity, so each needs its own value set. Waking them matters
  // too: a body asleep on the ground would otherwise hang there after gravity turned.
  for (PhysicsBody* b : registered_) {
    b->applyGravity();
    if (!b->kinematic_) b->body_->activate(true);
  }
}

std::size_t PhysicsWorld::staticShapeCount() const {
  std::size_t n = 0;
  // A chunk counts once however many colliders it holds: 200 tiles in one chunk and one mesh
  // collider give 2.
  for (const auto& ch : chunks_) n += ch->children.empty() ? 0 : 1;
  for (const Collider* c : own_) n += c->trigger_ ? 0 : 1;
  return n;
}

std::size_t PhysicsWorld::touchingPairCount() const { return pairs_->size(); }

// ---------------------------------------------------------------- registration

void PhysicsWorld::queue(PhysicsBody& b) {
  structureDirty_ = true;
  // pending_ mirrors membership in the list, so there is at most one entry and the remove
  // functions can drop it by erasing a single value. The two overloads below work the same way.
  if (b.pending_) return;
  b.pending_ = true;
  pendingBodies_.push_back(&b);
}

void PhysicsWorld::queue(Collider& c) {
  structureDirty_ = true;
  if (c.pending_) return;
  c.pending_ = true;
  pendingColliders_.push_back(&c);
}

void PhysicsWorld::queue(Joint& j) {
  structureDirty_ = true;
  if (j.pending_) return;
  j.pending_ = true;
  pendingJoints_.push_back(&j);
}

void PhysicsWorld::addBody(PhysicsBody& b) {
  // Set before the search below, since homeBodyOf() accepts only bodies registered with this
  // world.
  b.world_ = this;
  // The id outlives removal, so a body that is disabled and enabled again keeps its place among
  // bodies of equal depth. Bodies and colliders draw from the same counter, and 0 means none given
  // yet.
  if (b.id_ == 0) b.id_ = nextId_++;
  registered_.push_back(&b);
  groupsDirty_ = true;
  // Colliders below that now belong to this body rather than to a body
  // further up or to the static world.
  std::vector<Collider*> below;
  b.sceneObject().getComponentsInChildren(below, false);
  for (Collider* c : below)
    if (c->world_ == this && c->body_ != &b && homeBodyOf(*c) == &b) {
      detach(*c);
      queue(*c);
    }
  queue(b);
}

void PhysicsWorld::removeBody(PhysicsBody& b) {
  if (b.inWorld_) pullBody(b);
  eraseValue(registered_, &b);
  if (b.pending_) {
    eraseValue(pendingBodies_, &b);
    b.pending_ = false;
  }
  b.world_ = nullptr;  // from here on homeBodyOf skips it
  // Its colliders go back to waiting for a home (a body further up, or the
  // static world); those that are leaving too will take themselves out.
  for (Collider* c : b.parts_) {
    // Forgets the contacts of these colliders, so that touching something again from their new
    // home counts as entering.
    erasePairsOf(*c);
    c->home_ = Collider::Home::None;
    c->body_ = nullptr;
    queue(*c);
  }
  b.parts_.clear();
  // The rigid body must drop the old shape before the compound is destroyed or a collider replaces
  // its own. The empty shape stands in until the body is built again.
  b.body_->setCollisionShape(emptyShape_.get());
  b.compound_.reset();
  // Triggers riding on the body are not in parts_; they are found through own_. They are gathered
  // first because detach() edits own_.
  std::vector<Collider*> riders;
  for (Collider* c : own_)
    if (c->body_ == &b) riders.push_back(c);
  for (Collider* c : riders) {
    detach(*c);
    queue(*c);
  }
  b.group_ = 0;
  groupsDirty_ = true;
  structureDirty_ = true;
}

void PhysicsWorld::addCollider(Collider& c) {
  c.world_ = this;
  if (c.id_ == 0) c.id_ = nextId_++;
  queue(c);
}

void PhysicsWorld::removeCollider(Collider& c) {
  // Taken out of Bullet first: the shape freed at the end is still in use until then, by the
  // collider's object, its chunk or its body.
  detach(c);
  if (c.pending_) {
    eraseValue(pendingColliders_, &c);
    c.pending_ = false;
  }
  erasePairsOf(c);
  c.world_ = nullptr;
  c.shape_.reset();
}

// Unlike removal, this keeps the collider's touching pairs, so one that still touches in the next
// step does not enter a second time.
void PhysicsWorld::colliderChanged(Collider& c) {
  if (c.world_ != this) return;
  detach(c);
  queue(c);
}

void PhysicsWorld::addJoint(Joint& j) {
  j.world_ = this;
  joints_.push_back(&j);
  groupsDirty_ = true;
  queue(j);
}

void PhysicsWorld::removeJoint(Joint& j) {
  tearDown(j);
  eraseValue(joints_, &j);
  if (j.pending_) {
    eraseValue(pendingJoints_, &j);
    j.pending_ = false;
  }
  j.world_ = nullptr;
  groupsDirty_ = true;
  structureDirty_ = true;
}

// Clearing framed_ makes buildJoint() take a new rest pose from where the bodies are at that time.
// A rebuild caused by pullBody() leaves framed_ set and so keeps the old rest pose.
void PhysicsWorld::jointChanged(Joint& j) {
  if (j.world_ != this) return;
  tearDown(j);
  j.framed_ = false;
  groupsDirty_ = true;
  queue(j);
}

void PhysicsWorld::erasePairsOf(const Collider& c) {
  pairs_->retain([&c](const Pair& p) { return p.a != &c && p.b != &c; });
}

// The nearest registered body wins, starting with the collider's own object. With bodies on both a
// hip and a thigh below it, a collider under the thigh belongs to the thigh until that body is
// removed, then to the hip.
PhysicsBody* PhysicsWorld::homeBodyOf(const Collider& c) const {
  for (const SceneObject* o = &c.sceneObject(); o; o = o->parent())
    for (const auto& comp : o->components())
      if (auto* b = dynamic_cast<PhysicsBody*>(comp.get()); b && b->world_ == this) return b;
  return nullptr;
}

// ---------------------------------------------------------------- structure

void PhysicsWorld::flush() {
  if (!structureDirty_) return;
  structureDirty_ = false;
  // Runs before the queues are walked, since a body whose group changed is queued again here
  // together with its triggers.
  if (groupsDirty_) recomputeGroups();
  // Colliders first: they decide the shapes of the bodies inserted next.
  for (std::size_t i = 0; i < pendingColliders_.size(); ++i) {
    // Work is only passed forward: place() may queue bodies, and pulling or inserting a body may
    // queue joints, and those lists are walked later in this same call. Moving a stage earlier
    // would leave such work for the next flush.
    Collider* c = pendingColliders_[i];
    c->pending_ = false;
    place(*c);
  }
  pendingColliders_.clear();
  for (std::size_t i = 0; i < pendingBodies_.size(); ++i) {
    PhysicsBody* b = pendingBodies_[i];
    b->pending_ = false;
    insertBody(*b);
  }
  pendingBodies_.clear();
  bool emptied = false;
  for (auto& ch : chunks_) {
    if (!ch->dirty) continue;
    ch->dirty = false;
    if (ch->children.empty()) {
      if (ch->inWorld) bt_->dynamics->removeCollisionObject(ch->object.get());
      ch->inWorld = false;
      emptied = true;
      continue;
    }
    // syncIn() moves children without refreshing the chunk's bounds, so this is done once per
    // changed chunk, and before Bullet's broadphase reads them.
    ch->shape->recalculateLocalAabb();
    if (!ch->inWorld) {
      bt_->dynamics->addCollisionObject(ch->object.get(), bullet::kStatic, bullet::maskOf(bullet::kStatic));
      // A new collision object counts as active. Putting static ones to sleep lets collectEvents()
      // see a body resting on the level as a pair with both sides asleep, which it keeps without
      // contact reports.
      ch->object->forceActivationState(ISLAND_SLEEPING);
      ch->inWorld = true;
    } else {
      bt_->dynamics->updateSingleAabb(ch->object.get());
    }
  }
  // A level that is gone leaves no empty shapes behind.
  if (emptied) std::erase_if(chunks_, [](const auto& ch) { return ch->children.empty(); });
  // Joints last: both bodies must be in. One that cannot be built yet is
  // queued again when its missing body arrives.
  for (std::size_t i = 0; i < pendingJoints_.size(); ++i) {
    Joint* j = pendingJoints_[i];
    j->pending_ = false;
    buildJoint(*j);
  }
  pendingJoints_.clear();
}

// Finds sets of jointed bodies with union-find. It goes by the registered joints and their
// connected bodies, not by live constraints, so a ragdoll has its group before its joints are
// built.
void PhysicsWorld::recomputeGroups() {
  groupsDirty_ = false;
  const std::size_t n = registered_.size();
  std::vector<std::size_t> parent(n);
  for (std::size_t i = 0; i < n; ++i) {
    parent[i] = i;
    registered_[i]->unionIndex_ = static_cast<int>(i);
  }
  auto find = [&parent](std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  for (Joint* j : joints_) {
    PhysicsBody* a = j->body();
    PhysicsBody* b = j->connected_.get();
    if (!a || !b || a == b || a->world_ != this || b->world_ != this) continue;
    parent[find(static_cast<std::size_t>(a->unionIndex_))] = find(static_cast<std::size_t>(b->unionIndex_));
  }
  std::vector<std::uint32_t> minId(n, std::numeric_limits<std::uint32_t>::max());
  std::vector<int> members(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t r = find(i);
    minId[r] = std::min(minId[r], registered_[i]->id_);
    ++members[r];
  }
  for (std::size_t i = 0; i < n; ++i) {
    PhysicsBody& b = *registered_[i];
    const std::size_t r = find(i);
    // The lowest id names the group, so it does not depend on the order of joints. Bodies 4, 7 and
    // 9 joined in a chain all get group 4; a lone body gets 0. An unchanged number spares the body
    // a rebuild.
    const int group = members[r] > 1 ? static_cast<int>(minId[r]) : 0;
    if (group == b.group_) continue;
    b.group_ = group;
    // Pairs are filtered when they form: a body already in Bullet goes out
    // and back in, and so do the triggers riding on it.
    if (b.inWorld_) queue(b);
    std::vector<Collider*> riders;
    for (Collider* c : own_)
      if (c->body_ == &b) riders.push_back(c);
    for (Collider* c : riders) {
      detach(*c);
      queue(*c);
    }
  }
}

void PhysicsWorld::place(Collider& c) {
  if (c.world_ != this || c.home_ != Collider::Home::None) return;
  SceneObject& o = c.sceneObject();
  const Vec3 scale = absolute(o.lossyScale());
  // Home None means that nothing in Bullet uses the old shape any more, so it can be freed here.
  c.shape_.reset();
  c.shape_ = c.makeShape(scale);
  // Without a shape the collider stays out of Bullet, with home None, until something queues it
  // again.
  if (!c.shape_) return;
  c.shapeScale_ = scale;
  c.seenVersion_ = o.transformVersion();
  PhysicsBody* b = homeBodyOf(c);
  if (c.isMesh() && !c.trigger_) {
    if (b) log::warning("mesh collider on " + o.name() + " stays static: meshes cannot be part of a body");
    c.body_ = nullptr;
    placeOwn(c);
    return;
  }
  c.body_ = b;
  if (c.trigger_) {
    placeOwn(c);
    return;
  }
  if (b) {
    b->parts_.push_back(&c);
    c.home_ = Collider::Home::Body;
    // The part list has just grown, and resolve() matches Bullet's child index against it, so the
    // body leaves the simulation until insertBody() has built a matching shape.
    if (b->inWorld_) pullBody(*b);
    queue(*b);
    return;
  }
  placeStatic(c);
}

void PhysicsWorld::placeOwn(Collider& c) {
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(c.shape_.get());
  object->setWorldTransform(colliderTransform(c.sceneObject(), c.center_));
  object->setUserIndex(bullet::kKindOwn);
  object->setUserPointer(&c);
  object->setFriction(c.friction_);
  object->setRestitution(c.bounciness_);
  int flags = object->getCollisionFlags();
  int group = bullet::kStatic;
  if (c.trigger_) {
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    group = c.body_ ? bullet::kBodyTrigger : bullet::kStaticTrigger;
  }
  flags |= c.body_ ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  object->setCollisionFlags(flags);
  // The ragdoll group is written to the Bullet object here and in insertBody() only, so a changed
  // group takes effect when the object is placed again.
  object->setUserIndex2(c.body_ ? c.body_->group_ : 0);
  bt_->dynamics->addCollisionObject(object.get(), group, bullet::maskOf(group));
  if (!c.body_) object->forceActivationState(ISLAND_SLEEPING);
  c.object_ = std::move(object);
  c.home_ = Collider::Home::Own;
  own_.push_back(&c);
}

// Finds or makes the chunk for a grid cell and a surface. Friction and bounciness are part of the
// match because Bullet holds one value of each per object. floor() keeps cells apart at zero: with
// a cell size of 10, x = -3 falls in cell -1 and x = 3 in cell 0, while truncation would put both
// in 0. Chunks are held by pointer, so the reference stays valid as the list grows.
StaticChunk& PhysicsWorld::chunkFor(const Collider& c, Vec3 p) {
  const float size = settings_.staticCellSize > 0 ? settings_.staticCellSize : PhysicsSettings{}.staticCellSize;
  const int x = static_cast<int>(std::floor(p.x / size));
  const int y = static_cast<int>(std::floor(p.y / size));
  const int z = static_cast<int>(std::floor(p.z / size));
  for (auto& ch : chunks_)
    if (ch->cellX == x && ch->cellY == y && ch->cellZ == z && ch->friction == c.friction_ &&
        ch->bounciness == c.bounciness_)
      return *ch;
  auto ch = std::make_unique<StaticChunk>();
  ch->cellX = x;
  ch->cellY = y;
  ch->cellZ = z;
  ch->friction = c.friction_;
  ch->bounciness = c.bounciness_;
  ch->shape = std::make_unique<btCompoundShape>(true);
  ch->object = std::make_unique<btCollisionObject>();
  ch->object->setCollisionShape(ch->shape.get());
  ch->object->setCollisionFlags(ch->object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
  ch->object->setFriction(c.friction_);
  ch->object->setRestitution(c.bounciness_);
  ch->object->setUserIndex(bullet::kKindChunk);
  ch->object->setUserPointer(ch.get());
  chunks_.push_back(std::move(ch));
  return *chunks_.back();
}

void PhysicsWorld::placeStatic(Collider& c) {
  const btTransform t = colliderTransform(c.sceneObject(), c.center_);
  StaticChunk& ch = chunkFor(c, toEng(t.getOrigin()));
  ch.shape->addChildShape(t, c.shape_.get());
  // Child i of the compound and children[i] must stay the same collider; resolve() and detach()
  // depend on it.
  c.childIndex_ = static_cast<int>(ch.children.size());
  ch.children.push_back(&c);
  ch.dirty = true;
  structureDirty_ = true;
  c.chunk_ = &ch;
  c.home_ = Collider::Home::Chunk;
  statics_.push_back(&c);
}

void PhysicsWorld::detach(Collider& c) {
  switch (c.home_) {
    case Collider::Home::None: break;
    case Collider::Home::Body: {
      PhysicsBody& b = *c.body_;
      eraseValue(b.parts_, &c);
      // Bullet and the body must let go of the shape before the collider
      // does; the body gets its new shape when it is rebuilt.
      if (b.inWorld_) pullBody(b);
      b.body_->setCollisionShape(emptyShape_.get());
      b.compound_.reset();
      if (b.world_ == this) queue(b);
      break;
    }
    case Collider::Home::Chunk: {
      StaticChunk& ch = *c.chunk_;
      const auto i = static_cast<std::size_t>(c.childIndex_);
      ch.shape->removeChildShapeByIndex(c.childIndex_);  // moves the last child into the hole, as we do
      if (i + 1 != ch.children.size()) {
        ch.children[i] = ch.children.back();
        ch.children[i]->childIndex_ = static_cast<int>(i);
      }
      ch.children.pop_back();
      // Contact points name children by index; drop the chunk's so no stale index survives.
      if (ch.inWorld)
        bt_->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(ch.object->getBroadphaseHandle(),
                                                                       &bt_->dispatcher);
      ch.dirty = true;
      structureDirty_ = true;
      eraseValue(statics_, &c);
      break;
    }
    case Collider::Home::Own:
      bt_->dynamics->removeCollisionObject(c.object_.get());
      c.object_.reset();
      eraseValue(own_, &c);
      break;
  }
  c.home_ = Collider::Home::None;
  c.body_ = nullptr;
  c.chunk_ = nullptr;
  c.childIndex_ = -1;
}

// Builds the shape from parts_ and records how Bullet's body frame sits in the object's frame. The
// body must be out of Bullet's world, as its shape and mass change here.
void PhysicsWorld::buildBodyShape(PhysicsBody& b) {
  const SceneObject& o = b.sceneObject();
  const Vec3 bodyPos = o.position();
  const Quat bodyInv = o.rotation().inverse();
  auto relative = [&](const Collider& c) {
    const SceneObject& co = c.sceneObject();
    return toBt(bodyInv * (co.transformPoint(c.center_) - bodyPos), (bodyInv * co.rotation()).normalized());
  };
  btCollisionShape* shape = emptyShape_.get();
  std::unique_ptr<btCompoundShape> compound;
  b.frameOffset_ = {};
  b.frameRotation_ = {};
  if (b.parts_.size() == 1) {
    // One collider: Bullet's body frame sits on it, which puts the centre of
    // mass at the collider's centre and spares a compound.
    const btTransform t = relative(*b.parts_[0]);
    // With the object at (0, 1, 0), unrotated, and the collider's centre at (0, 3, 0), the offset
    // is (0, 2, 0). insertBody() adds it and writeBack() takes it off again: a ball that Bullet
    // has at (0, 2.5, 0) puts the object at (0, 0.5, 0). With several colliders the offset stays
    // zero and the centre of mass is the object's origin.
    b.frameOffset_ = toEng(t.getOrigin());
    b.frameRotation_ = toEng(t.getRotation());
    shape = b.parts_[0]->shape_.get();
  } else if (b.parts_.size() > 1) {
    compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts_.size()));
    for (const Collider* c : b.parts_) compound->addChildShape(relative(*c), c->shape_.get());
    shape = compound.get();
  }
  b.body_->setCollisionShape(shape);
  b.compound_ = std::move(compound);
  if (!b.parts_.empty()) {
    // Bullet has one friction and one restitution per body, so the first part's values hold for
    // all of its colliders.
    b.body_->setFriction(b.parts_[0]->friction_);
    b.body_->setRestitution(b.parts_[0]->bounciness_);
  }
  // Inertia and the swept sphere are worked out from the shape, so both must follow
  // setCollisionShape().
  b.applyMassProps();
  b.applyContinuous();
}

void PhysicsWorld::insertBody(PhysicsBody& b) {
  if (b.world_ != this) return;
  if (b.inWorld_) pullBody(b);
  buildBodyShape(b);
  SceneObject& o = b.sceneObject();
  const btTransform t = toBt(o.position(), o.rotation()) * toBt(b.frameOffset_, b.frameRotation_);
  btRigidBody& rb = *b.body_;
  rb.setWorldTransform(t);
  // The interpolation pose is set as well, or Bullet would read the jump from the old pose as
  // motion of a kinematic body.
  rb.setInterpolationWorldTransform(t);
  rb.setUserIndex2(b.group_);
  b.applyGravity();
  bt_->dynamics->addRigidBody(&rb, bullet::kBody, bullet::maskOf(bullet::kBody));
  if (b.kinematic_) rb.forceActivationState(ISLAND_SLEEPING);
  b.seenVersion_ = o.transformVersion();
  b.inWorld_ = true;
  b.awake_ = rb.isActive();
  b.depth_ = depthOf(o);
  // Sorted by depth, then id, so writeBack() places a parent before its children. A child's local
  // pose is worked out from its parent's pose, which must already be this step's.
  const auto at = std::upper_bound(bodies_.begin(), bodies_.end(), &b, [](const PhysicsBody* x, const PhysicsBody* y) {
    return x->depth_ != y->depth_ ? x->depth_ < y->depth_ : x->id_ < y->id_;
  });
  bodies_.insert(at, &b);
  // Wakes up joints that were waiting for this body; flush() builds them once the bodies are in.
  for (Joint* j : joints_)
    if (!j->constraint_ && (j->body() == &b || j->connected_.get() == &b)) queue(*j);
}

// Takes the body out of Bullet but leaves it registered. Its constraints go first, because they
// refer to the rigid body, and are queued to be made again. Velocities stay in the rigid body, so
// a rebuild does not stop it.
void PhysicsWorld::pullBody(PhysicsBody& b) {
  for (Joint* j : joints_)
    if (j->builtA_ == &b || j->builtB_ == &b) {
      tearDown(*j);
      queue(*j);
    }
  bt_->dynamics->removeRigidBody(b.body_.get());
  eraseValue(bodies_, &b);
  b.inWorld_ = false;
}

// Can be called on a joint with no constraint. Clearing the built bodies keeps pullBody() from
// picking this joint again.
void PhysicsWorld::tearDown(Joint& j) {
  if (j.constraint_) bt_->dynamics->removeConstraint(j.constraint_.get());
  j.constraint_.reset();
  j.builtA_ = nullptr;
  j.builtB_ = nullptr;
}

void PhysicsWorld::buildJoint(Joint& j) {
  if (j.world_ != this || j.constraint_) return;
  PhysicsBody* a = j.body();
  PhysicsBody* b = j.connected_.get();
  if (!a || !a->inWorld_ || a->world_ != this) return;
  // hasConnected_ tells a joint meant for the world from one whose connected body is gone or not
  // in yet. Without it, a bone that lost its partner would be pinned to a point in the world.
  if (j.hasConnected_ && (!b || !b->inWorld_ || b->world_ != this)) return;
  if (b == a) {
    log::warning("joint on " + j.sceneObject().name() + " is connected to its own body");
    return;
  }
  if (!j.framed_) {
    // The rest pose is the pose of this moment, in each object's unscaled frame.
    const SceneObject& oa = a->sceneObject();
    const Vec3 anchor = oa.transformPoint(j.anchor_);
    Vec3 x = (oa.rotation() * j.axis_).normalized();
    if (x.sqrLength() < 0.5f) x = oa.right();
    Vec3 y = oa.rotation() * j.secondaryAxis();
    // Takes out the part of y that lies along x: for x = (1, 0, 0) and a secondary axis of (1, 1,
    // 0) this leaves (0, 1, 0). A secondary axis parallel to x leaves nothing, and then a world
    // axis well away from x is used instead.
    y = (y - x * dot(y, x)).normalized();
    if (y.sqrLength() < 0.5f) {
      y = std::fabs(x.y) < 0.9f ? Vec3::up() : Vec3::right();
      y = (y - x * dot(y, x)).normalized();
    }
    // This order of the cross product makes the frame right-handed, so the matrix is a rotation
    // and has a quaternion. The matrix takes its values row by row, which puts x, y and z in its
    // columns.
    const Vec3 z = cross(x, y);
    btQuaternion q;
    btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z).getRotation(q);
    const btTransform world(q, toBt(anchor));
    const btTransform fa = toBt(oa.position(), oa.rotation()).inverse() * world;
    j.frameA_ = {toEng(fa.getOrigin()), toEng(fa.getRotation())};
    btTransform fb = world;
    if (b) fb = toBt(b->sceneObject().position(), b->sceneObject().rotation()).inverse() * world;
    j.frameB_ = {toEng(fb.getOrigin()), toEng(fb.getRotation())};
    j.framed_ = true;
  }
  // The rest frame is stored against the scene object and converted to Bullet's body frame only
  // here. Colliders may come and go and shift that body frame without moving the joint's rest
  // pose.
  const btTransform fa =
      toBt(a->frameOffset_, a->frameRotation_).inverse() * toBt(j.frameA_.position, j.frameA_.rotation);
  btTransform fb = toBt(j.frameB_.position, j.frameB_.rotation);
  if (b) fb = toBt(b->frameOffset_, b->frameRotation_).inverse() * fb;
  j.constraint_ = j.make(*a->body_, b ? b->body_.get() : nullptr, fa, fb);
  if (!j.constraint_) return;
  // applyLimits() works on constraint_, so it can run only after the assignment above; here the
  // limits are in place before Bullet sees the constraint.
  j.applyLimits();
  // False leaves Bullet's own exclusion of linked bodies off; the group number set on the bodies
  // covers the whole ragdoll, not just direct neighbours.
  bt_->dynamics->addConstraint(j.constraint_.get(), false);
  j.builtA_ = a;
  j.builtB_ = b;
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::physicsStep(float dt) {
  // New objects go in first, at the poses the scene has now, so syncIn() does not take them for
  // moved ones. Events are delivered last, when the step's poses and pairs are settled, since a
  // handler may change the world.
  flush();
  syncIn();
  // Zero substeps makes Bullet take one step of exactly dt, without splitting it or saving time up
  // for later.
  bt_->dynamics->stepSimulation(dt, 0);
  ++steps_;
  writeBack();
  collectEvents();
  dispatchEvents();
}

void PhysicsWorld::syncIn() {
  for (PhysicsBody* b : bodies_) {
    btRigidBody& rb = *b->body_;
    b->stepStartVelocity_ = toEng(rb.getLinearVelocity());
    SceneObject& o = b->sceneObject();
    if (o.transformVersion() == b->seenVersion_) continue;
    // Moved by hand: teleport. A kinematic body keeps its previous pose as
    // the interpolation start, so Bullet gives it the velocity of the move.
    const btTransform t = toBt(o.position(), o.rotation()) * toBt(b->frameOffset_, b->frameRotation_);
    rb.setWorldTransform(t);
    if (!b->kinematic_) rb.setInterpolationWorldTransform(t);
    rb.activate(true);
    b->seenVersion_ = o.transformVersion();
  }
  // Index loops: a scale change re-places the collider, which edits these lists.
  for (std::size_t i = 0; i < statics_.size(); ++i) {
    Collider& c = *statics_[i];
    const SceneObject& o = c.sceneObject();
    if (o.transformVersion() == c.seenVersion_) continue;
    c.seenVersion_ = o.transformVersion();
    if (!sameScale(absolute(o.lossyScale()), c.shapeScale_)) {
      colliderChanged(c);  // leaves statics_: look at index i again
      --i;
      continue;
    }
    // The collider stays in the chunk it was first put in, even when it leaves that cell. The
    // false skips the bounds, which flush() refreshes once for the whole chunk.
    c.chunk_->shape->updateChildTransform(c.childIndex_, colliderTransform(o, c.center_), false);
    c.chunk_->dirty = true;
    structureDirty_ = true;
  }
  for (std::size_t i = 0; i < own_.size(); ++i) {
    Collider& c = *own_[i];
    const SceneObject& o = c.sceneObject();
    if (c.body_) {
      // A trigger riding on a body is awake while its body is.
      const bool awake = c.body_->inWorld_ && c.body_->body_->isActive();
      // Set only on a change. A trigger left awake over a sleeping body would make collectEvents()
      // drop their neighbours' pairs as soon as Bullet stopped reporting them.
      if (awake != c.object_->isActive()) c.object_->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
    }
    if (o.transformVersion() == c.seenVersion_) continue;
    c.seenVersion_ = o.transformVersion();
    if (!sameScale(absolute(o.lossyScale()), c.shapeScale_)) {
      colliderChanged(c);  // leaves own_: look at index i again
      --i;
      continue;
    }
    c.object_->setWorldTransform(colliderTransform(o, c.center_));
    bt_->dynamics->updateSingleAabb(c.object_.get());
  }
  // Rescaled colliders and moved chunks were only queued or marked above, and must be in Bullet
  // before it steps.
  flush();
}

void PhysicsWorld::writeBack() {
  for (PhysicsBody* b : bodies_) {
    // The scene object drives a kinematic body, so nothing is written back to it.
    if (b->kinematic_) continue;
    const btRigidBody& rb = *b->body_;
    const bool active = rb.isActive();
    // Also the step in which it fell asleep: that step still moved it.
    if (active || b->awake_) {
      btTransform t = rb.getWorldTransform();
      if (b->frameOffset_ != Vec3{} || b->frameRotation_ != Quat{})
        t = t * toBt(b->frameOffset_, b->frameRotation_).inverse();
      SceneObject& o = b->sceneObject();
      placeInWorld(o, toEng(t.getOrigin()), toEng(t.getRotation()));
      // Marks the new pose as known, or the next syncIn() would take it for a move by hand and
      // teleport the body.
      b->seenVersion_ = o.transformVersion();
    }
    b->awake_ = active;
  }
}

Collider* PhysicsWorld::resolve(const btCollisionObject* o, int childIndex) const {
  switch (o->getUserIndex()) {
    case bullet::kKindBody: {
      const auto* b = static_cast<const PhysicsBody*>(o->getUserPointer());
      // A single collider is the body's shape itself, not a compound child, so the index says
      // nothing about it.
      if (b->parts_.size() == 1) return b->parts_[0];
      if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < b->parts_.size())
        return b->parts_[static_cast<std::size_t>(childIndex)];
      return nullptr;
    }
    case bullet::kKindChunk: {
      const auto* ch = static_cast<const StaticChunk*>(o->getUserPointer());
      if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < ch->children.size())
        return ch->children[static_cast<std::size_t>(childIndex)];
      return nullptr;
    }
    case bullet::kKindOwn: return static_cast<Collider*>(o->getUserPointer());
    default: return nullptr;
  }
}

void PhysicsWorld::collectEvents() {
  const std::uint64_t now = steps_;
  btCollisionDispatcher& d = bt_->dispatcher;
  const int manifolds = d.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* oa = m->getBody0();
    const btCollisionObject* ob = m->getBody1();
    if (!oa->isActive() && !ob->isActive()) continue;  // asleep: nothing changed
    // Entering needs real touch; staying needs only a kept point, so a
    // resting contact that jitters around zero does not re-enter.
    int touch = -1;
    for (int k = 0; k < points; ++k)
      if (m->getContactPoint(k).getDistance() <= 0) {
        touch = k;
        break;
      }
    // One point stands for the manifold: the first that really touches, or point 0 merely to name
    // the colliders of a pair that may already be known.
    const btManifoldPoint& p = m->getContactPoint(touch >= 0 ? touch : 0);
    Collider* ca = resolve(oa, p.m_index0);
    Collider* cb = resolve(ob, p.m_index1);
    if (!ca || !cb || ca == cb) continue;
    // The smaller id goes in the high half, so both orders give one key: ids 7 and 3 give 3 * 2^32
    // + 7 = 12884901895 either way.
    const std::uint64_t key = ca->id_ < cb->id_ ? (std::uint64_t{ca->id_} << 32) | cb->id_
                                                : (std::uint64_t{cb->id_} << 32) | ca->id_;
    if (Pair* known = pairs_->find(key)) {
      known->seen = now;
      continue;
    }
    if (touch < 0) continue;
    pairs_->insert({key, ca, cb, now});
    const Vec3 point = toEng((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
    const Vec3 normal = toEng(p.m_normalWorldOnB);  // from B toward A
    // Velocities as the step began: the approach, before the response.
    const Vec3 va = ca->body_ ? ca->body_->stepStartVelocity_ : Vec3{};
    const Vec3 vb = cb->body_ ? cb->body_->stepStartVelocity_ : Vec3{};
    const bool trigger = ca->trigger_ || cb->trigger_;
    // The collider made first hears first, whichever order Bullet keeps the
    // pair in (it differs between its collision algorithms): a handler that
    // destroys its own side drops the other side's event.
    if (ca->id_ < cb->id_) {
      // Each side gets the contact from its own view: a ball falling at 5 onto a floor sees the
      // normal (0, 1, 0) and a relative velocity of (0, -5, 0), and the floor sees both negated.
      events_.push_back({ca, cb, point, normal, va - vb, trigger});
      events_.push_back({cb, ca, point, -normal, vb - va, trigger});
    } else {
      events_.push_back({cb, ca, point, -normal, vb - va, trigger});
      events_.push_back({ca, cb, point, normal, va - vb, trigger});
    }
  }
  // A pair stays while it was seen this step, or while both sides sleep. The
  // sides are looked up afresh: a collider that was rebuilt (a trigger scaled
  // by a tween, say) has a new collision object, and the old one is gone.
  pairs_->retain([now](const Pair& p) {
    if (p.seen == now) return true;
    const btCollisionObject* oa = collisionObjectOf(*p.a);
    const btCollisionObject* ob = collisionObjectOf(*p.b);
    return oa && ob && !oa->isActive() && !ob->isActive();
  });
}

void PhysicsWorld::dispatchEvents() {
  if (events_.empty()) return;
  auto deliver = [](SceneObject& target, const Event& e) {
    // Held as a Ref because the reference to the target dangles once a handler destroys it; the
    // loop asks the guard before each access.
    Ref<SceneObject> guard(&target);
    if (!target.activeInHierarchy() || target.isBeingDestroyed()) return;
    for (std::size_t k = 0;; ++k) {
      // A handler may destroy the object at once, or add and remove components.
      if (!guard.get()) return;
      const auto& list = target.components();
      if (k >= list.size()) return;
      Component& c = *list[k];
      if (c.isBeingDestroyed() || !c.isActiveAndEnabled()) continue;
      Collider* other = e.other.get();
      if (!other) return;
      if (e.trigger) {
        c.onTriggerEnter(*other);
      } else {
        const Collision contact{other,    &other->sceneObject(), other->attachedBody(),
                                e.point, e.normal,              e.relativeVelocity};
        c.onCollisionEnter(contact);
      }
    }
  };
  for (std::size_t i = 0; i < events_.size(); ++i) {
    const Event& e = events_[i];
    Collider* self = e.self.get();
    if (!self || !e.other.get()) continue;
    // Found before the first delivery, since a handler there may destroy the collider that leads
    // to the body.
    Ref<SceneObject> bodyObject;
    if (PhysicsBody* b = self->body_; b && &b->sceneObject() != &self->sceneObject()) bodyObject = &b->sceneObject();
    deliver(self->sceneObject(), e);
    if (SceneObject* bo = bodyObject.get()) deliver(*bo, e);
  }
  events_.clear();
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, std::uint32_t layerMask,
                           TriggerHits triggers) {
  // Colliders just added or changed can be hit and removed ones cannot. Moves made by hand since
  // the last step are taken in by syncIn(), not here.
  flush();
  const float length = direction.length();
  if (length < 1e-8f || !(maxDistance > 0)) return false;
  // Keeps the end point finite when the caller passes an infinite distance.
  const float distance = std::min(maxDistance, 1e6f);
  const btVector3 from = toBt(origin);
  const btVector3 to = toBt(origin + direction / length * distance);

  struct Callback final : btCollisionWorld::RayResultCallback {
    const PhysicsWorld* world;
    std::uint32_t mask;
    bool withTriggers;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};

    bool accepts(const Collider& c) const {
      const int layer = c.sceneObject().layer();
      // The range check comes before the shift, as shifting a 32-bit mask by a negative amount or
      // by 32 or more is undefined. A collider on a layer outside 0 to 31 is not hit.
      return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) && (withTriggers || !c.trigger_);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      // Objects of one collider can be judged before the narrowphase.
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      switch (o->getUserIndex()) {
        case bullet::kKindOwn: return accepts(*static_cast<const Collider*>(o->getUserPointer()));
        case bullet::kKindBody: {
          const auto& parts = static_cast<const PhysicsBody*>(o->getUserPointer())->parts_;
          // With several parts the layers may differ, so the body passes here and
          // addSingleResult() judges the part that was hit. Chunks pass for the same reason.
          return parts.size() != 1 || accepts(*parts[0]);
        }
        case bullet::kKindChunk: return true;
        default: return false;
      }
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      // For a child of a compound Bullet puts the child's index in this field. For a mesh it is a
      // triangle, but resolve() ignores the index for objects with a single collider.
      const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      Collider* c = world->resolve(r.m_collisionObject, child);
      // Leaving the fraction as it was lets the ray pass through a rejected collider and still
      // find one behind it.
      if (!c || !accepts(*c)) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      collider = c;
      normal = normalInWorldSpace ? r.m_hitNormalLocal
                                  : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      return r.m_hitFraction;
    }
  } cb;
  cb.world = this;
  cb.mask = layerMask;
  cb.withTriggers = triggers == TriggerHits::Include;
  bt_->dynamics->rayTest(from, to, cb);
  if (!cb.collider) return false;
  hit.collider = cb.collider;
  hit.sceneObject = &cb.collider->sceneObject();
  hit.body = cb.collider->attachedBody();
  hit.point = toEng(from.lerp(to, cb.m_closestHitFraction));
  hit.normal = toEng(cb.normal.safeNormalize());
  // The fraction is of the ray's clamped length: with a distance of 10, a hit at 0.3 is 3 units
  // away, whatever the length of the direction passed in.
  hit.distance = cb.m_closestHitFraction * distance;
  return true;
}

}  // namespace eng
