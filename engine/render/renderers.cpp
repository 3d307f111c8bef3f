/*
 * Loads the drawable components from their fields and manages their materials. A renderer starts
 * on a shared material and gets a private copy the first time material() is called, which a
 * "color" field also triggers. SkinnedMesh ties meshes to bones and can flatten the current pose
 * into one mesh; ParticleSystem here only records its settings and when play began.
 */
#include "engine/render/renderers.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "engine/render/camera.hpp"

namespace eng {
namespace {

// An empty name gives null silently, while an unknown one also logs a warning; load() then keeps
// the mesh it had.
std::shared_ptr<const Mesh> meshField(const FieldReader& f, const char* key) {
  std::string name;
  f.read(key, name);
  if (name.empty()) return nullptr;
  auto m = findMesh(name);
  if (!m) log::warning("unknown mesh " + name + " on " + f.self().name());
  return m;
}

std::shared_ptr<Material> materialField(const FieldReader& f, const char* key) {
  std::string path;
  f.read(key, path);
  if (path.empty()) return nullptr;
  auto m = loadMaterial(path);
  if (!m) log::warning("material not found: " + path);
  return m;
}

// Copies the shared material once. Later changes to the shared one do not reach an existing copy.
Material& instanceOf(std::shared_ptr<Material>& instance, const std::shared_ptr<Material>& shared) {
  if (!instance) instance = std::make_shared<Material>(shared ? *shared : Material{});
  return *instance;
}

}  // namespace

void MeshRenderer::load(const FieldReader& f) {
  if (auto m = meshField(f, "mesh")) mesh = std::move(m);
  if (auto m = materialField(f, "material")) shared_ = std::move(m);
  // Has to follow the material field: material() copies shared_ at this point, so tinting first
  // would copy the wrong base.
  if (f.has("color")) {
    Color c = Color::white();
    f.read("color", c);
    material().setColor(c);
  }
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> m) {
  shared_ = std::move(m);
  // Drops the private copy so that currentMaterial() returns the new shared one. Local changes are
  // lost, and references from material() become invalid.
  instance_.reset();
}

Material& MeshRenderer::material() { return instanceOf(instance_, shared_); }

void SkinnedMesh::load(const FieldReader& f) {
  if (auto m = materialField(f, "material")) shared_ = std::move(m);
  if (f.has("color")) {
    Color c = Color::white();
    f.read("color", c);
    material().setColor(c);
  }
  const auto& j = f.json();
  auto it = j.find("parts");
  if (it == j.end() || !it->is_array()) return;
  for (const auto& p : *it) {
    FieldReader pf(p, f.self(), f.templateRoot());
    Part part;
    part.bone.reset(pf.object("bone"));
    part.mesh = meshField(pf, "mesh");
    Vec3 pos, rot, scl{1, 1, 1};
    pf.read("position", pos);
    pf.read("rotation", rot);
    pf.read("scale", scl);
    part.offset = Mat4::trs(pos, Quat::euler(rot), scl);
    // bakeMesh() dereferences the mesh unchecked, so a part without one must not get in.
    if (part.bone && part.mesh) parts.push_back(std::move(part));
  }
}

void SkinnedMesh::setSharedMaterial(std::shared_ptr<Material> m) {
  shared_ = std::move(m);
  instance_.reset();
}

Material& SkinnedMesh::material() { return instanceOf(instance_, shared_); }

void SkinnedMesh::bakeMesh(Mesh& out) const {
  out.clear();
  // The offset applies first, taking the part into bone space, then the bone takes it to the
  // world. Parts whose bone is gone are skipped.
  for (const auto& p : parts)
    if (const SceneObject* b = p.bone.get()) out.append(*p.mesh, b->localToWorld() * p.offset);
}

void ParticleSystem::load(const FieldReader& f) {
  f.read("startColor", startColor);
  f.read("startSize", startSize);
  f.read("startSpeed", startSpeed);
  f.read("lifetime", lifetime);
  f.read("rate", rate);
  f.read("burst", burst);
  f.read("duration", duration);
  f.read("loop", loop);
  f.read("playOnEnable", playOnEnable);
  f.read("coneAngle", coneAngle);
  f.read("gravity", gravity);
  if (auto m = materialField(f, "material")) material = std::move(m);
}

void ParticleSystem::onEnable() {
  if (playOnEnable) play();
}

void ParticleSystem::play() {
  playing_ = true;
  // Calling play() while already playing restarts the clock.
  startedAt_ = engine().time().time;
}

void registerRenderComponents() {
  auto& r = componentRegistry();
  r.add<MeshRenderer>("MeshRenderer");
  r.add<SkinnedMesh>("SkinnedMesh");
  r.add<ParticleSystem>("ParticleSystem");
  r.add<Camera>("Camera");
}

}  // namespace eng
