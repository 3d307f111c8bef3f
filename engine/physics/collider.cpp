/*
 * Holds the parameters of collision shapes and turns them into Bullet shapes. load() and the
 * setters fill the fields, enabling registers the collider with the engine's PhysicsWorld, and a
 * setter on a registered collider reports the change through changed(). Each makeShape() builds a
 * shape for a given scale, with the scale worked into its dimensions; center_ is not part of it. A
 * null result means the parameters describe no usable shape.
 */
#include "engine/physics/collider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/bullet_world.hpp"
#include "engine/physics/physics_world.hpp"

namespace eng {

using bullet::toBt;

namespace {
// The least half-extent a box gets, and the bound a sphere's or capsule's radius must exceed.
constexpr float kMinExtent = 1e-3f;

float largest(Vec3 v) { return std::max({v.x, v.y, v.z}); }
}  // namespace

// ---------------------------------------------------------------- base

Collider::Collider() = default;

// The derived part is already destroyed here, so removal must not reach makeShape() or data of the
// subclass. Shapes that own such data call leaveWorld() in their own destructor.
Collider::~Collider() {
  if (world_) world_->removeCollider(*this);
}

// Writes the fields without calling changed(), so loading by itself asks for no rebuild.
void Collider::load(const FieldReader& f) {
  f.read("center", center_);
  f.read("trigger", trigger_);
  f.read("friction", friction_);
  f.read("bounciness", bounciness_);
}

void Collider::onEnable() { PhysicsWorld::of(engine()).addCollider(*this); }

void Collider::onDisable() {
  if (world_) world_->removeCollider(*this);
}

void Collider::leaveWorld() {
  if (world_) world_->removeCollider(*this);
}

// Does nothing outside a world; the stored values then wait for the next time a shape is built.
void Collider::changed() {
  if (world_) world_->colliderChanged(*this);
}

void Collider::setTrigger(bool on) {
  // Setting the same value again costs no rebuild; the other setters report each call.
  if (trigger_ == on) return;
  trigger_ = on;
  changed();
}

void Collider::setCenter(Vec3 c) {
  center_ = c;
  changed();
}

void Collider::setFriction(float f) {
  friction_ = f;
  changed();
}

void Collider::setBounciness(float b) {
  bounciness_ = b;
  changed();
}

// ---------------------------------------------------------------- box

void BoxShape::load(const FieldReader& f) {
  Collider::load(f);
  f.read("size", size_);
}

void BoxShape::setSize(Vec3 s) {
  size_ = s;
  changed();
}

std::unique_ptr<btCollisionShape> BoxShape::makeShape(Vec3 scale) {
  // Bullet takes half edge lengths. The absolute value accepts a mirrored scale, and the lower
  // bound keeps a flat box from having zero thickness.
  const Vec3 h{std::max(std::fabs(size_.x * scale.x) * 0.5f, kMinExtent),
               std::max(std::fabs(size_.y * scale.y) * 0.5f, kMinExtent),
               std::max(std::fabs(size_.z * scale.z) * 0.5f, kMinExtent)};
  // The margin is capped at half the smallest half-extent: a tile 0.1 thick has half-extent 0.05
  // and gets 0.025, while a cube of edge 1 keeps 0.04.
  auto box = std::make_unique<btBoxShape>(toBt(h));
  // Bullet's margin lies inside the box; thin tiles need a thinner one.
  box->setMargin(std::min(0.04f, 0.5f * std::min({h.x, h.y, h.z})));
  return box;
}

// ---------------------------------------------------------------- sphere

void SphereShape::load(const FieldReader& f) {
  Collider::load(f);
  f.read("radius", radius_);
}

void SphereShape::setRadius(float r) {
  radius_ = r;
  changed();
}

std::unique_ptr<btCollisionShape> SphereShape::makeShape(Vec3 scale) {
  // A sphere stays round under uneven scale and follows the largest factor: radius 0.5 at scale
  // (1, 2, 1) becomes 1.
  const float r = radius_ * largest(scale);
  // Written as a negated comparison so that a NaN radius is refused too.
  if (!(r > kMinExtent)) {
    log::warning("sphere collider on " + sceneObject().name() + " has no radius; ignored");
    return nullptr;
  }
  return std::make_unique<btSphereShape>(r);
}

// ---------------------------------------------------------------- capsule

void CapsuleShape::load(const FieldReader& f) {
  Collider::load(f);
  f.read("radius", radius_);
  f.read("height", height_);
  f.read("direction", direction_);
}

void CapsuleShape::setRadius(float r) {
  radius_ = r;
  changed();
}

void CapsuleShape::setHeight(float h) {
  height_ = h;
  changed();
}

void CapsuleShape::setDirection(int axis) {
  direction_ = axis;
  changed();
}

// The scale along the axis stretches the length, and the larger of the other two sets the radius.
// Radius 0.5 and height 2 on axis 1 at scale (1, 2, 1) give r = 0.5 and a straight part of 4 - 1 =
// 3. A length below 2r leaves a straight part of 0, which is a sphere.
std::unique_ptr<btCollisionShape> CapsuleShape::makeShape(Vec3 scale) {
  // setDirection() and load() store any integer, so it is limited here: 5 counts as Z.
  const int axis = std::clamp(direction_, 0, 2);
  const float along = axis == 0 ? scale.x : (axis == 1 ? scale.y : scale.z);
  const float across = axis == 0 ? std::max(scale.y, scale.z) : (axis == 1 ? std::max(scale.x, scale.z)
                                                                           : std::max(scale.x, scale.y));
  const float r = radius_ * across;
  if (!(r > kMinExtent)) {
    log::warning("capsule collider on " + sceneObject().name() + " has no radius; ignored");
    return nullptr;
  }
  // Bullet's height is between the cap centres.
  const float straight = std::max(height_ * along - 2 * r, 0.0f);
  if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
  if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
  return std::make_unique<btCapsuleShape>(r, straight);
}

// ---------------------------------------------------------------- mesh

MeshShape::MeshShape() = default;
// The shape refers to the triangles: out of the world while both live.
MeshShape::~MeshShape() { leaveWorld(); }

void MeshShape::load(const FieldReader& f) {
  Collider::load(f);
  f.read("vertices", vertices_);
  f.read("triangles", triangles_);
}

void MeshShape::setMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  changed();
}

std::unique_ptr<btCollisionShape> MeshShape::makeShape(Vec3 scale) {
  const int count = static_cast<int>(vertices_.size());
  // One index out of range rejects the whole mesh, so the loop below can read vertices_ without
  // checks.
  const bool indicesOk = std::all_of(triangles_.begin(), triangles_.end(), [count](int i) { return i >= 0 && i < count; });
  if (triangles_.empty() || triangles_.size() % 3 != 0 || !indicesOk) {
    log::warning("mesh collider on " + sceneObject().name() + " has no valid triangles; ignored");
    return nullptr;
  }
  auto mesh = std::make_unique<btTriangleMesh>();
  for (std::size_t i = 0; i < triangles_.size(); i += 3) {
    // The scale is baked into the copied vertices, so another scale needs a new shape.
    auto at = [&](std::size_t k) { return toBt(eng::scale(vertices_[static_cast<std::size_t>(triangles_[k])], scale)); };
    mesh->addTriangle(at(i), at(i + 1), at(i + 2), false);
  }
  auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
  // The Bullet shape only points to the triangle data, so the collider keeps it alive. This
  // assignment frees the former triangles: a shape from an earlier call must not be used after it.
  mesh_ = std::move(mesh);
  return shape;
}

}  // namespace eng
