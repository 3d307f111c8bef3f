/*
 * Leaves copies of a character's pose behind it, on three different clocks. Skinned meshes go
 * through BakeRelative, and the caller must then show the result with the same placement it passed
 * in. GhostShadow and CanYing compare game time with the time of their last copy.
 * AfterImageEffects adds up frame time to decide when to copy, but ages its copies in real time.
 * Component references are collected once at start or creation and tested for null before each
 * use, since their targets may be gone by then.
 */
#include "game/effects/after_images.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/log.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/renderers.hpp"

namespace tilefall {

// The inverse cancels the placement applied when the copy is drawn: with a placement at x = 10, a
// baked vertex at x = 12 is stored as 2 and shown at 12 again. The placement must be invertible,
// so no scale axis may be 0.
std::shared_ptr<eng::Mesh> BakeRelative(const eng::SkinnedMesh& skin, const eng::Mat4& placement) {
  eng::Mesh world;
  skin.bakeMesh(world);
  auto local = std::make_shared<eng::Mesh>();
  local->name = skin.sceneObject().name() + " (baked)";
  local->append(world, placement.inverse());
  return local;
}

namespace {
// A scene object for a copy: at the top level, so it outlives the character.
eng::SceneObject& makeCopyObject(const std::string& name) { return eng::engine().createObject(name); }
}  // namespace

// ---------------------------------------------------------------- GhostShadow

void GhostItem::onFrame() {
  // Expiry is tested before the renderer, so a copy whose renderer or material is missing is still
  // removed on time.
  const float remaining = deleteTime - static_cast<float>(engine().time().time);
  if (remaining <= 0) {
    engine().destroy(sceneObject());
    return;
  }
  eng::MeshRenderer* mr = meshRenderer.get();
  if (!mr || !mr->sharedMaterial()) return;
  eng::Material& m = *mr->sharedMaterial();
  // With duration 2 and alpha 1, a frame with 1.9 s left gives 0.95, and the next with 1.8 s left
  // gives 0.95 * 0.9 = 0.855.
  eng::Color rim = m.getColor("_RimColor");
  // Applied to the already reduced alpha each frame: faster than linear, by design of the look.
  rim.a = rim.a * remaining / duration;
  m.setColor("_RimColor", rim);
}

// The alpha is chosen from the incoming channels, not the simplified ones, and the incoming alpha
// is ignored. (0.6, 0.4, 0.9) becomes (0.6, 0, 0.9) with alpha 1. A channel of exactly 0.5 is kept
// but does not count as light.
void GhostShadow::SetColor(eng::Color c) {
  eng::Color out = c;
  if (out.r < 0.5f) out.r = 0;
  if (out.g < 0.5f) out.g = 0;
  if (out.b < 0.5f) out.b = 0;
  out.a = (c.r > 0.5f && c.g > 0.5f && c.b > 0.5f) ? 0.1f : 1.0f;
  color = out;
}

void GhostShadow::load(const eng::FieldReader& f) {
  f.read("duration", duration);
  f.read("interval", interval);
  f.read("color", color);
  f.read("Intension", Intension);
}

void GhostShadow::onStart() {
  std::vector<eng::SkinnedMesh*> found;
  sceneObject().getComponentsInChildren(found);
  meshRender.clear();
  for (auto* s : found) meshRender.emplace_back(s);
  // Without the shader the copies are still made; they keep the shader of the material they were
  // copied from.
  if (eng::shaderExists(kGhostShader)) {
    ghostShader = kGhostShader;
  } else {
    ghostShader.clear();
    eng::log::warning(std::string("no shader ") + kGhostShader + " for the ghost copies");
  }
}

void GhostShadow::onFrame() {
  const float now = static_cast<float>(engine().time().time);
  // The timer restarts from the current time, so a long frame makes one set of copies and the lost
  // ones are not caught up. With interval 0.1 and frames of 0.04 s, copies come every 0.12 s.
  if (now - lastTime < interval) return;
  lastTime = now;
  for (const auto& ref : meshRender) {
    const eng::SkinnedMesh* skin = ref.get();
    if (!skin) continue;
    const eng::SceneObject& source = skin->sceneObject();
    // These three values must be the ones set on the copy below. The copy has no parent, so its
    // local scale is its whole scale and the baked placement cancels exactly.
    const eng::Mat4 placement = eng::Mat4::trs(source.position(), source.rotation(), source.localScale());
    auto mesh = BakeRelative(*skin, placement);

    eng::SceneObject& copy = makeCopyObject("GhostItem");
    auto& item = copy.addComponent<GhostItem>();
    item.duration = duration;
    item.deleteTime = now + duration;
    auto& mr = copy.addComponent<eng::MeshRenderer>();
    mr.mesh = std::move(mesh);
    // Each copy needs a material of its own, because GhostItem lowers the rim alpha in it every
    // frame.
    auto material = skin->currentMaterial() ? std::make_shared<eng::Material>(*skin->currentMaterial())
                                            : std::make_shared<eng::Material>();
    if (!ghostShader.empty()) material->shader = ghostShader;
    material->setFloat("_Intension", Intension);
    material->setColor("_RimColor", color);
    mr.setSharedMaterial(std::move(material));
    copy.setLocalScale(source.localScale());
    copy.setPosition(source.position());
    copy.setRotation(source.rotation());
    item.meshRenderer = eng::Ref<eng::MeshRenderer>(&mr);
  }
}

// ---------------------------------------------------------------- AfterImageEffects

void AfterImageEffects::SetMaterialRenderingMode(eng::Material& m, RenderingMode mode) {
  struct Row {
    int src, dst, zwrite;
    bool alphaTest, alphaBlend, premultiply;
    int queue;
  };
  // Indexed by the number of the mode, so the rows must stay in the order of RenderingMode.
  static constexpr Row kRows[] = {
      {1, 0, 1, false, false, false, -1},   // Opaque
      {1, 0, 1, true, false, false, 2450},  // Cutout
      {5, 10, 0, false, true, false, 3000}, // Fade
      {1, 10, 0, false, false, true, 3000}, // Transparent
  };
  const int i = static_cast<int>(mode);
  // A number outside the table leaves the material as it was.
  if (i < 0 || i > 3) return;
  const Row& r = kRows[i];
  m.setInt("_SrcBlend", r.src);
  m.setInt("_DstBlend", r.dst);
  m.setInt("_ZWrite", r.zwrite);
  // Keywords are switched off as well as on, so a material that was in another mode keeps none of
  // that mode's keywords.
  auto keyword = [&m](const char* k, bool on) {
    if (on) m.enableKeyword(k);
    else m.disableKeyword(k);
  };
  keyword("_ALPHATEST_ON", r.alphaTest);
  keyword("_ALPHABLEND_ON", r.alphaBlend);
  keyword("_ALPHAPREMULTIPLY_ON", r.premultiply);
  m.renderQueue = r.queue;
}

void AfterImageEffects::load(const eng::FieldReader& f) {
  f.read("_OpenAfterImage", _OpenAfterImage);
  f.read("_AfterImageColor", _AfterImageColor);
  f.read("_SurvivalTime", _SurvivalTime);
  f.read("_IntervalTime", _IntervalTime);
  f.read("_InitialAlpha", _InitialAlpha);
}

void AfterImageEffects::onCreate() {
  _AfterImageList.clear();
  _AfterImageList.reserve(16);
  if (auto* s = sceneObject().getComponent<eng::SkinnedMesh>()) _SkinnedMeshRenderer = eng::Ref<eng::SkinnedMesh>(s);
}

void AfterImageEffects::onFrame() {
  // While this is off, the list is neither drawn nor trimmed. Ages run in real time, so records
  // that expired meanwhile are dropped on the first active frame.
  if (!_OpenAfterImage) return;
  const eng::SkinnedMesh* skin = _SkinnedMeshRenderer.get();
  // Without a skinned mesh the component switches itself off, and copies still in the list are no
  // longer drawn.
  if (!skin) {
    _OpenAfterImage = false;
    return;
  }
  const eng::Time& t = engine().time();
  _Time += t.deltaTime;
  const float now = static_cast<float>(t.realtimeSinceStartup);
  if (_Time >= _IntervalTime) {
    _Time = 0;
    // The same matrix serves for baking and, stored in the record, for drawing, so the copy stays
    // put when the character moves on.
    const eng::Mat4 matrix = sceneObject().localToWorld();
    auto mesh = BakeRelative(*skin, matrix);
    // The material is copied because blend mode, texture and colour are changed for this record
    // alone.
    auto material = skin->currentMaterial() ? std::make_shared<eng::Material>(*skin->currentMaterial())
                                            : std::make_shared<eng::Material>();
    SetMaterialRenderingMode(*material, RenderingMode::Fade);
    material->texture.clear();
    _AfterImageList.emplace_back(std::move(mesh), std::move(material), matrix, _InitialAlpha, now, _SurvivalTime);
  }
  // Oldest first; expired copies leave the list in place, the rest are drawn this frame.
  std::size_t kept = 0;
  // Survivors move down over expired records: for expired, live, live, the records at 1 and 2 move
  // to 0 and 1, and the erase below drops the last slot. The order stays the same.
  for (std::size_t i = 0; i < _AfterImageList.size(); ++i) {
    AfterImage& a = _AfterImageList[i];
    const float elapsed = now - a._StartTime;
    if (elapsed > a._Duration) continue;
    if (a._Material->hasProperty("_Color")) {
      // The factor applies to the alpha already reduced: with duration 1 and alpha 1, ages 0.1 and
      // 0.2 give 0.9 and then 0.72. A new copy has age 0 and keeps its initial alpha.
      a._Alpha = a._Alpha * (1 - elapsed / a._Duration);
      eng::Color c = _AfterImageColor;
      c.a = a._Alpha;
      _AfterImageColor = c;
      a._Material->setColor("_Color", _AfterImageColor);
    }
    // Must come before the move below, which empties `a`.
    eng::drawMeshThisFrame(a._Mesh, a._Matrix, a._Material);
    if (kept != i) _AfterImageList[kept] = std::move(a);
    ++kept;
  }
  _AfterImageList.erase(_AfterImageList.begin() + static_cast<std::ptrdiff_t>(kept), _AfterImageList.end());
}

// ---------------------------------------------------------------- CanYing

void CanYing::load(const eng::FieldReader& f) {
  f.read("interval", interval);
  f.read("lifeCycle", lifeCycle);
}

void CanYing::onStart() {
  std::vector<eng::MeshRenderer*> holders;
  sceneObject().getComponentsInChildren(holders);
  meshFilters.clear();
  for (auto* h : holders) meshFilters.emplace_back(h);
  std::vector<eng::SkinnedMesh*> skins;
  sceneObject().getComponentsInChildren(skins);
  skinedMeshRenderers.clear();
  for (auto* s : skins) skinedMeshRenderers.emplace_back(s);
}

namespace {
// A copy of what an object shows: its mesh renderer and those of its children,
// in the same arrangement. Behaviour (bodies, colliders, game logic) is not
// copied, so a copy cannot take part in the race or copy itself again.
void copyVisual(const eng::SceneObject& from, eng::SceneObject& to) {
  if (const auto* mr = from.getComponent<eng::MeshRenderer>()) {
    auto& copy = to.addComponent<eng::MeshRenderer>();
    copy.mesh = mr->mesh;
    copy.setSharedMaterial(mr->sharedMaterial());
    // The values are assigned, not the pointer, so later changes to the source's current material
    // do not reach the copy.
    if (mr->currentMaterial() && mr->currentMaterial() != mr->sharedMaterial().get())
      copy.material() = *mr->currentMaterial();
  }
  for (std::size_t i = 0; i < from.childCount(); ++i) {
    const eng::SceneObject& c = from.child(i);
    // A hidden child is left out with everything below it, as it was not visible on the source
    // either.
    if (!c.activeSelf()) continue;
    eng::SceneObject& child = eng::engine().createObject(c.name(), &to);
    child.setLocalPosition(c.localPosition());
    child.setLocalRotation(c.localRotation());
    child.setLocalScale(c.localScale());
    copyVisual(c, child);
  }
}
}  // namespace

void CanYing::onFrame() {
  const float now = static_cast<float>(engine().time().time);
  if (now - lastCombinedTime <= interval) return;
  lastCombinedTime = now;
  for (const auto& ref : skinedMeshRenderers) {
    const eng::SkinnedMesh* skin = ref.get();
    if (!skin) continue;
    const eng::SceneObject& source = skin->sceneObject();
    // The copy is given no scale below, so the placement uses scale 1 and the character's scale
    // stays in the baked vertices.
    const eng::Mat4 placement = eng::Mat4::trs(source.position(), source.rotation(), eng::Vec3::one());
    eng::SceneObject& copy = makeCopyObject(source.name() + " (copy)");
    auto& mr = copy.addComponent<eng::MeshRenderer>();
    mr.mesh = BakeRelative(*skin, placement);
    mr.setSharedMaterial(skin->sharedMaterial());
    copy.setPosition(source.position());
    copy.setRotation(source.rotation());
    objs.emplace_back(&copy);
  }
  // Rigid meshes need no baking: the mesh is shared and the copy repeats the source's transform.
  for (const auto& ref : meshFilters) {
    const eng::MeshRenderer* holder = ref.get();
    if (!holder) continue;
    const eng::SceneObject& source = holder->sceneObject();
    eng::SceneObject& copy = makeCopyObject(source.name() + " (copy)");
    copy.setLocalScale(source.localScale());
    copyVisual(source, copy);
    copy.setPosition(source.position());
    copy.setRotation(source.rotation());
    objs.emplace_back(&copy);
  }
}

// The copies are top-level objects and would not go away with the character. A reference is null
// when its object has already been destroyed. Clearing the list lets a later enable start with no
// old copies.
void CanYing::onDisable() {
  for (auto& ref : objs)
    if (eng::SceneObject* o = ref.get()) engine().destroy(*o);
  objs.clear();
}

}  // namespace tilefall
