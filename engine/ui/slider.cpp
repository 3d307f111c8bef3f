/*
 * Keeps a number inside a range and mirrors it in the anchors of two rectangles. Pointer
 * positions, normalised values and range changes all run through setValue into
 * setValueWithoutNotify, which clamps and redraws; setValue then compares old and new to decide on
 * the event. load writes the fields directly, without event or redraw, and onEnable draws them.
 * max_ has to stay above min_, as normalizedValue divides by their difference.
 */
#include "engine/ui/slider.hpp"

#include <cmath>

#include "engine/core/fields.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/rect_layout.hpp"

namespace eng {

void Slider::setRange(float min, float max) {
  // Written as !(max > min) so that a NaN bound is refused too.
  if (!(max > min)) {
    log::warning("slider range must be increasing on " + sceneObject().name());
    return;
  }
  min_ = min, max_ = max;
  // Clamps the current value to the new range: 8 in 0..10 becomes 5 for 0..5, and the event is
  // raised.
  setValue(value_);
}

void Slider::setValue(float v) {
  const float before = value_;
  setValueWithoutNotify(v);
  if (value_ != before) onValueChanged.emit(value_);
}

void Slider::setValueWithoutNotify(float v) {
  // A NaN becomes min_; if stored, it would differ from itself and setValue would see a change on
  // each call.
  value_ = std::isnan(v) ? min_ : clampf(v, min_, max_);
  show();
}

float Slider::normalizedValue() const { return (value_ - min_) / (max_ - min_); }

void Slider::setNormalizedValue(float n) { setValue(lerp(min_, max_, clamp01(n))); }

void Slider::show() {
  const float n = normalizedValue();
  const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  if (RectLayout* f = fillRect.get()) {
    Vec2 lo{0, 0}, hi{1, 1};
    // Picks the one edge that follows the value. At n 0.3 leftToRight fills 0..0.3 and rightToLeft
    // fills 0.7..1.
    float& from = horizontal ? (reversed ? lo.x : hi.x) : (reversed ? lo.y : hi.y);
    from = reversed ? 1 - n : n;
    f->setAnchors(lo, hi);
  }
  if (RectLayout* h = handleRect.get()) {
    Vec2 lo{0, 0}, hi{1, 1};
    const float at = reversed ? 1 - n : n;
    if (horizontal) lo.x = hi.x = at;
    else lo.y = hi.y = at;
    h->setAnchors(lo, hi);
  }
}

void Slider::fromPointer(Vec2 p) {
  // Measured across the fill's parent when there is one: the track the fill runs in.
  const RectLayout* track = nullptr;
  if (RectLayout* f = fillRect.get(); f && f->sceneObject().parent())
    track = f->sceneObject().parent()->getComponent<RectLayout>();
  if (!track) track = getComponent<RectLayout>();
  if (!track) return;
  Vec2 local;
  if (!track->screenToLocal(p, local)) return;
  const Rect r = track->rect();
  const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  const float span = horizontal ? r.width : r.height;
  if (span <= 0) return;
  // On a track from -100 with width 200, local.x 50 gives 0.75, or 0.25 when reversed; past the
  // ends setNormalizedValue clamps.
  float n = horizontal ? (local.x - r.x) / span : (local.y - r.y) / span;
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1 - n;
  setNormalizedValue(n);
}

void Slider::onPointerDown(const PointerEvent& e) {
  if (isInteractable()) fromPointer(e.position);
}

void Slider::onDrag(const PointerEvent& e) {
  if (isInteractable()) fromPointer(e.position);
}

void Slider::onEnable() { show(); }

void Slider::load(const FieldReader& f) {
  Selectable::load(f);
  // Read into locals so that a refused pair leaves the old range whole.
  float lo = min_, hi = max_;
  f.read("minValue", lo);
  f.read("maxValue", hi);
  if (hi > lo) min_ = lo, max_ = hi;
  else log::warning("slider range must be increasing on " + sceneObject().name());
  f.read("value", value_);
  value_ = clampf(value_, min_, max_);
  std::string d;
  f.read("direction", d);
  if (d == "rightToLeft") direction = Direction::RightToLeft;
  else if (d == "bottomToTop") direction = Direction::BottomToTop;
  else if (d == "topToBottom") direction = Direction::TopToBottom;
  else if (d == "leftToRight" || d.empty()) direction = Direction::LeftToRight;
  else log::warning("unknown slider direction " + d + " on " + sceneObject().name());
  if (auto* r = f.component<RectLayout>("fillRect")) fillRect.reset(r);
  if (auto* r = f.component<RectLayout>("handleRect")) handleRect.reset(r);
}

}  // namespace eng
