/*
 * Replaces the image's mesh or its pointer test. CircleImage builds a triangle fan around a centre
 * vertex, SpriteMeshImage scales the sprite's outline to the rectangle the base image produced,
 * and PreciseImage carries the pointer into world space and asks its polygon.
 */
#include "game/ui/custom_images.hpp"

#include <cmath>

#include "engine/core/fields.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/polygon2d.hpp"
#include "engine/ui/rect_layout.hpp"

namespace tilefall {

void CircleImage::load(const eng::FieldReader& f) {
  eng::Image::load(f);
  f.read("segements", segements);
  f.read("showPercent", showPercent);
  markDirty();
}

void CircleImage::populateMesh(eng::UiMesh& mesh) {
  mesh.clear();
  if (segements <= 0) return;  // no segment size to step by
  const eng::RectLayout& rl = layout();
  const eng::Vec2 size = rl.size(), pivot = rl.pivot();
  const float w = size.x, h = size.y;
  // With 100 segments and a share of 0.5 this is 50 triangles, each spanning 3.6 degrees.
  const int n = static_cast<int>(showPercent * static_cast<float>(segements));  // truncated toward zero
  eng::Rect uvRect{0, 0, 0, 0};
  if (const eng::Sprite* s = activeSprite()) uvRect = s->uv;
  const float uw = uvRect.width, uh = uvRect.height;
  const eng::Vec2 c{uw / 2, uh / 2};
  // Texture units per unit of size; a zero side gives 0 instead of a division by zero.
  const eng::Vec2 scale{w != 0 ? uw / w : 0, h != 0 ? uh / h : 0};
  // The rectangle's centre measured from the pivot: width 200 gives x = 100 for pivot 0 and x = 0
  // for pivot 0.5.
  const eng::Vec2 o{w * (0.5f - pivot.x), h * (0.5f - pivot.y)};
  const eng::Color32 colour = eng::Color32::from(color());
  mesh.addVertex({o.x, o.y, 0}, colour, c);
  const float step = 2.0f * 3.14159265358979f / static_cast<float>(segements);
  float a = 0;
  // Runs to n inclusive, since n triangles need n + 1 rim points; a full disc repeats its first
  // point at the end.
  for (int k = 0; k <= n; ++k) {
    const eng::Vec2 p{w / 2 * std::cos(a), w / 2 * std::sin(a)};
    mesh.addVertex({o.x + p.x, o.y + p.y, 0}, colour, {p.x * scale.x + c.x, p.y * scale.y + c.y});
    a += step;
  }
  // Vertex 0 is the centre and rim point k sits at index k + 1, so the first triangle is 1, 0, 2.
  for (int i = 0; i < n; ++i)
    mesh.addTriangle(static_cast<std::uint32_t>(i + 1), 0, static_cast<std::uint32_t>(i + 2));
}

void SpriteMeshImage::populateMesh(eng::UiMesh& mesh) {
  // The base mesh is built only to be measured: vertices 0 and 2 are taken as opposite corners.
  // With no sprite or too few vertices it stays as the result.
  eng::Image::populateMesh(mesh);
  const eng::Sprite* s = sprite().get();  // the own sprite; the override is not consulted here
  if (!s || mesh.vertexCount() < 3) return;
  const eng::Vec3 first = mesh.vertices()[0].position, third = mesh.vertices()[2].position;
  const eng::Vec2 d{third.x - first.x, third.y - first.y};
  const eng::Vec2 b = s->bounds().size();
  // Scale from sprite units to the drawn size: 100 wide over bounds of 2 gives 50, so a vertex at
  // 0.5 lands at 25.
  const eng::Vec2 f{b.x != 0 ? d.x / b.x : 0, b.y != 0 ? d.y / b.y : 0};
  const eng::Color32 colour = eng::Color32::from(color());
  mesh.clear();
  for (std::size_t i = 0; i < s->meshVertices.size(); ++i) {
    const eng::Vec2 v = s->meshVertices[i];
    const eng::Vec2 uv = i < s->meshUvs.size() ? s->meshUvs[i] : eng::Vec2{};
    mesh.addVertex({v.x * f.x, v.y * f.y, 0}, colour, uv);
  }
  // Leftover indices that do not make a full triangle are ignored: 7 indices give 2 triangles.
  for (std::size_t t = 0; t + 2 < s->meshTriangles.size(); t += 3)
    mesh.addTriangle(s->meshTriangles[t], s->meshTriangles[t + 1], s->meshTriangles[t + 2]);
}

eng::PolygonShape2D* PreciseImage::Polygon() const {
  // A failed lookup is not remembered, so a polygon added later is still found.
  if (!polygon.get()) {
    if (auto* p = sceneObject().getComponent<eng::PolygonShape2D>()) polygon = eng::Ref<eng::PolygonShape2D>(p);
  }
  return polygon.get();
}

bool PreciseImage::hitTest(eng::Vec2 screenPoint) const {
  const eng::PolygonShape2D* p = Polygon();
  if (!p) {
    if (!warned_) eng::log::warning("PreciseImage " + sceneObject().name() + " has no polygon; it takes no pointer");
    warned_ = true;
    return false;
  }
  const eng::RectLayout* rl = layoutIfAny();
  eng::Vec2 local;
  if (!rl || !rl->screenToLocal(screenPoint, local)) return false;
  // The polygon is tested in world space, so the local point has to be converted first.
  const eng::Vec3 world = sceneObject().transformPoint({local.x, local.y, 0});
  return p->overlapPoint({world.x, world.y});
}

}  // namespace tilefall
