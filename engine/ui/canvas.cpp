/*
 * Fits a top-level canvas to the screen and converts between screen pixels and canvas units.
 * scale() is the base for the rest: the rectangle is the screen divided by it, and refresh()
 * writes it into the object's local scale. Enabling registers the canvas with the UI system,
 * disabling removes it.
 */
#include "engine/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/ui_system.hpp"

namespace eng {

Vec2 Canvas::screen() const {
  return {static_cast<float>(engine().screenWidth()), static_cast<float>(engine().screenHeight())};
}

float Canvas::scale() const {
  if (scaleMode == ScaleMode::ConstantPixelSize) return constantScale > 0 ? constantScale : 1;
  const Vec2 s = screen();
  // Without positive sizes the ratios and logarithms below have no usable value, so the scale
  // falls back to 1.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || s.x <= 0 || s.y <= 0) return 1;
  if (screenMatch == ScreenMatch::Expand) return std::min(s.x / referenceResolution.x, s.y / referenceResolution.y);
  const float m = clamp01(matchWidthOrHeight);
  // Blending logarithms makes opposite ratios cancel. A 2160x960 screen against 1080x1920 has
  // ratios 2 and 0.5; at match 0.5 the logs 1 and -1 average to 0, giving scale 1, where a plain
  // average would give 1.25.
  const float lw = std::log2(s.x / referenceResolution.x), lh = std::log2(s.y / referenceResolution.y);
  return std::exp2(lerp(lw, lh, m));
}

Vec2 Canvas::rectSize() const { return screen() / scale(); }

Vec2 Canvas::screenToCanvas(Vec2 p) const { return (p - screen() * 0.5f) / scale(); }

Vec2 Canvas::canvasToScreen(Vec2 p) const { return p * scale() + screen() * 0.5f; }

RectLayout& Canvas::layout() {
  if (auto* l = getComponent<RectLayout>()) return *l;
  return sceneObject().addComponent<RectLayout>();
}

bool Canvas::nested() const {
  const SceneObject* p = sceneObject().parent();
  // The search starts at the parent so that the canvas does not find itself.
  return p && p->getComponentInParent<Canvas>() != nullptr;
}

void Canvas::refresh() {
  if (nested()) return;
  const float s = scale();
  const Vec2 sc = screen();
  SceneObject& o = sceneObject();
  RectLayout& l = layout();
  if (!(l.anchorMin() == Vec2{0.5f, 0.5f}) || !(l.anchorMax() == Vec2{0.5f, 0.5f})) l.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  if (!(l.pivot() == Vec2{0.5f, 0.5f})) l.setPivot({0.5f, 0.5f});
  l.setSizeDelta(sc / s);
  // The pivot is the centre, so the object sits at mid-screen. A 540x960 screen against 1080x1920
  // gives scale 0.5, size 1080x1920 and position (270, 480).
  const Vec3 pos{sc.x * 0.5f, sc.y * 0.5f, 0};
  if (o.parent()) {
    if (!(o.position() == pos)) o.setPosition(pos);
  } else if (!(o.localPosition() == pos)) {
    o.setLocalPosition(pos);
  }
  if (!(o.localScale() == Vec3{s, s, 1})) o.setLocalScale({s, s, 1});
}

void Canvas::onCreate() { layout(); }

void Canvas::onEnable() {
  UiSystem::of(engine()).addCanvas(*this);
  refresh();
}

void Canvas::onDisable() {
  if (auto* ui = engine().system<UiSystem>()) ui->removeCanvas(*this);
}

void Canvas::load(const FieldReader& f) {
  std::string mode;
  f.read("scaleMode", mode);
  // An unknown word warns and leaves the current mode.
  if (mode == "constantPixelSize") scaleMode = ScaleMode::ConstantPixelSize;
  else if (mode == "scaleWithScreenSize") scaleMode = ScaleMode::ScaleWithScreenSize;
  else if (!mode.empty()) log::warning("unknown canvas scale mode " + mode + " on " + sceneObject().name());
  f.read("referenceResolution", referenceResolution);
  f.read("match", matchWidthOrHeight);
  std::string match;
  f.read("screenMatch", match);
  if (match == "expand") screenMatch = ScreenMatch::Expand;
  else if (match == "widthOrHeight") screenMatch = ScreenMatch::WidthOrHeight;
  else if (!match.empty()) log::warning("unknown canvas screen match " + match + " on " + sceneObject().name());
  f.read("scale", constantScale);
  f.read("sortOrder", sortOrder);
}

}  // namespace eng
