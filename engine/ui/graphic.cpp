/*
 * Caches a graphic's geometry and rebuilds it on demand. mesh() refills the cache through
 * populateMesh() when the dirty flag is set, the layout's version has moved on, or a subclass
 * reports stale geometry.
 */
#include "engine/ui/graphic.hpp"

#include "engine/core/fields.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/rect_layout.hpp"

namespace eng {

void Graphic::setColor(Color c) {
  if (c == color_) return;
  color_ = c;
  dirty_ = true;
}

RectLayout& Graphic::layout() {
  if (RectLayout* l = layout_.get()) return *l;
  RectLayout* l = getComponent<RectLayout>();
  if (!l) l = &sceneObject().addComponent<RectLayout>();
  layout_.reset(l);
  return *l;
}

void Graphic::onCreate() { layout(); }

bool Graphic::dirty() const {
  // Being const, this cannot add a layout as layout() does, so a missing one counts as dirty.
  const RectLayout* l = layout_.get();
  return dirty_ || !l || l->version() != builtVersion_ || staleGeometry();
}

const UiMesh& Graphic::mesh() {
  RectLayout& l = layout();
  const std::uint32_t v = l.version();
  if (dirty_ || v != builtVersion_ || staleGeometry()) {
    // Cleared before populateMesh(), so a markDirty() made during the fill survives to the next
    // call.
    dirty_ = false;
    builtVersion_ = v;
    mesh_.clear();
    populateMesh(mesh_);
  }
  return mesh_;
}

void Graphic::addRectangle(UiMesh& mesh, float x0, float y0, float x1, float y1, Vec2 uv0, Vec2 uv1) const {
  // Clockwise from the lower left with y up; uvs follows the same order.
  const Vec3 corners[4] = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
  const Vec2 uvs[4] = {uv0, {uv0.x, uv1.y}, uv1, {uv1.x, uv0.y}};
  mesh.addQuad(corners, Color32::from(color_), uvs);
}

void Graphic::populateMesh(UiMesh& mesh) {
  const Rect r = layout().rect();
  addRectangle(mesh, r.x, r.y, r.x + r.width, r.y + r.height, {0, 0}, {1, 1});
}

void Graphic::load(const FieldReader& f) {
  f.read("color", color_);
  f.read("raycastTarget", raycastTarget);
  dirty_ = true;
}

}  // namespace eng
