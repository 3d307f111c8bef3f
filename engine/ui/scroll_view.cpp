/*
 * Scrolls a content rectangle behind a viewport by moving its anchored position. Drags, scroll
 * events and normalized positions each measure both rectangles in the view's local space with
 * bounds(), work out a move and hand it to moveContent(). A drag places the content relative to
 * the state saved when it began; after release, onLateFrame() coasts or eases it back using the
 * velocity gathered meanwhile. That late step also compares the content's lower-left corner with
 * the previous frame's to signal changes, so moves made by other code are reported too.
 */
#include "engine/ui/scroll_view.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/rect_layout.hpp"

namespace eng {
namespace {

float& at(Vec2& v, int a) { return a == 0 ? v.x : v.y; }
float axis(const Vec2& v, int a) { return a == 0 ? v.x : v.y; }

// Critically damped approach of `current` to `target` over roughly `smoothTime`
// seconds, carrying the velocity between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps omega finite when the elasticity is 0.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // A rational approximation of exp(-x); it stays between 0 and 1 for any positive step, so a long
  // frame cannot blow the motion up.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  return target + (change + temp) * decay;
}

// Displacement shown for an overshoot: close to it when small, never more
// than the view's size however far the pointer goes.
float rubberBand(float overshoot, float viewSize) {
  if (viewSize <= 0) return 0;
  // With a view of 200, an overshoot of 100 shows as 100 * 200 / 380, about 53. The sign is kept,
  // and the limit is view size / 1.8.
  return overshoot * viewSize / (viewSize + std::fabs(overshoot) * 1.8f);
}

Rect boundsOf(const Vec3 (&c)[4], const Mat4& toView) {
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (const Vec3& w : c) {
    const Vec3 p = toView.transformPoint(w);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return Rect::fromMinMax(lo, hi);
}

}  // namespace

RectLayout* ScrollView::viewRect() const {
  if (RectLayout* v = viewport.get()) return v;
  return getComponent<RectLayout>();
}

bool ScrollView::bounds(Bounds& out) const {
  const RectLayout* v = viewRect();
  const RectLayout* c = content.get();
  if (!v || !c) return false;
  out.view = v->rect();
  Vec3 corners[4];
  c->worldCorners(corners);
  out.content = boundsOf(corners, v->sceneObject().worldToLocal());
  out.effective = out.content;
  const Vec2 pivot = c->pivot();
  for (int a = 0; a < 2; ++a) {
    const float vs = a == 0 ? out.view.width : out.view.height;
    float& cs = a == 0 ? out.effective.width : out.effective.height;
    float& cm = a == 0 ? out.effective.x : out.effective.y;
    // Content smaller than the view is padded to the view's size, and its pivot decides where it
    // rests. In a view 0..100, content 60 wide with pivot 0 settles at the lower edge, with pivot
    // 1 at the upper one.
    if (cs < vs) {
      cm -= (vs - cs) * axis(pivot, a);
      cs = vs;
    }
  }
  return true;
}

// The correction that brings the content back over the view once it has moved by delta; zero where
// no gap would show. For a view 0..100 and content at 20..320 it is -20. The effective size is at
// least the view's, so at most one edge per axis can leave a gap.
Vec2 ScrollView::offsetFor(const Bounds& b, Vec2 delta) const {
  Vec2 off;
  if (movementType == Movement::Unrestricted) return off;
  for (int a = 0; a < 2; ++a) {
    if (!axisOn(a)) continue;
    const float lo = axis(b.effective.min(), a) + axis(delta, a), hi = axis(b.effective.max(), a) + axis(delta, a);
    const float vlo = axis(b.view.min(), a), vhi = axis(b.view.max(), a);
    if (lo > vlo + 0.001f) at(off, a) = vlo - lo;
    else if (hi < vhi - 0.001f) at(off, a) = vhi - hi;
  }
  return off;
}

void ScrollView::moveContent(Vec2 d) {
  RectLayout* c = content.get();
  const RectLayout* v = viewRect();
  if (!c || !v) return;
  if (!horizontal) d.x = 0;
  if (!vertical) d.y = 0;
  if (d.x == 0 && d.y == 0) return;
  // View space -> world -> the content's parent space, where its anchored position lives.
  const Vec3 world = v->sceneObject().localToWorld().transformVector({d.x, d.y, 0});
  // A content object without a parent has its position in world space already.
  const SceneObject* parent = c->sceneObject().parent();
  const Vec3 local = parent ? parent->worldToLocal().transformVector(world) : world;
  c->setAnchoredPosition(c->anchoredPosition() + Vec2{local.x, local.y});
}

float ScrollView::normalizedOn(int a) const {
  Bounds b;
  if (!bounds(b)) return 0;
  const float hidden = axis(b.content.size(), a) - axis(b.view.size(), a);
  const float vlo = axis(b.view.min(), a), clo = axis(b.content.min(), a);
  // Nothing is hidden, so the ratio would divide by about zero; only the two end values are
  // reported.
  if (hidden <= 0.001f) return vlo > clo + 0.001f ? 1.0f : 0.0f;
  // 0 means the lower edges meet, 1 the upper ones. With a view 0..100 and content 300 long
  // starting at -50, 200 is hidden and the result is 0.25.
  return (vlo - clo) / hidden;
}

void ScrollView::setNormalizedOn(int a, float value) {
  Bounds b;
  if (!bounds(b)) return;
  const float hidden = axis(b.content.size(), a) - axis(b.view.size(), a);
  if (hidden <= 0.001f) return;
  // The inverse of normalizedOn(). The value is not clamped: beyond 0..1 the content overshoots,
  // and the late step brings it back on a scrolling axis unless movement is unrestricted.
  const float wantLo = axis(b.view.min(), a) - value * hidden;
  Vec2 d;
  at(d, a) = wantLo - axis(b.content.min(), a);
  // moveContent() drops the move along a switched-off axis, so the flag is raised for that one
  // call and then restored.
  const bool keep = axisOn(a);
  // Positions are set even along an axis that does not scroll by drag.
  if (a == 0) horizontal = true;
  else vertical = true;
  moveContent(d);
  if (a == 0) horizontal = keep;
  else vertical = keep;
}

void ScrollView::setNormalizedPosition(Vec2 p) {
  setNormalizedOn(0, p.x);
  setNormalizedOn(1, p.y);
}

void ScrollView::onBeginDrag(const PointerEvent& e) {
  // A second finger cannot take over a drag in progress.
  if (!isActiveAndEnabled() || dragging_) return;
  const RectLayout* v = viewRect();
  Bounds b;
  // From the press, not from where the drag threshold was crossed: the
  // content then stays under the finger.
  if (!v || !bounds(b) || !v->screenToLocal(e.pressPosition, pointerStart_)) return;
  // onDrag() measures from this fixed start, not from the last event, so elastic resistance does
  // not pile up from one event to the next.
  contentStartMin_ = b.content.min();
  dragging_ = true;
  dragPointer_ = e.pointerId;
  velocity_ = {};
}

void ScrollView::onDrag(const PointerEvent& e) {
  if (!dragging_ || e.pointerId != dragPointer_ || !isActiveAndEnabled()) return;
  const RectLayout* v = viewRect();
  Vec2 now;
  Bounds b;
  if (!v || !v->screenToLocal(e.position, now) || !bounds(b)) return;
  // Where the drag puts the content, as a move from where it is.
  Vec2 move = contentStartMin_ + (now - pointerStart_) - b.content.min();
  if (!horizontal) move.x = 0;
  if (!vertical) move.y = 0;
  const Vec2 off = offsetFor(b, move);
  if (movementType == Movement::Elastic) {
    // off points back to the bound. Adding all of it would stop the content there; taking the
    // rubber-banded part away again leaves that much overshoot visible.
    if (off.x != 0) move.x += off.x - rubberBand(off.x, b.view.width);
    if (off.y != 0) move.y += off.y - rubberBand(off.y, b.view.height);
  } else if (movementType == Movement::Clamped) {
    move += off;
  }
  moveContent(move);
}

void ScrollView::onEndDrag(const PointerEvent& e) {
  // The velocity is kept, so the late step can coast from it.
  if (e.pointerId == dragPointer_) dragging_ = false;
}

void ScrollView::onScroll(const PointerEvent& e) {
  if (!isActiveAndEnabled()) return;
  Bounds b;
  if (!bounds(b)) return;
  Vec2 move = e.scrollDelta * -scrollSensitivity;
  if (movementType == Movement::Clamped) move += offsetFor(b, move);
  moveContent(move);
}

void ScrollView::onStart() {
  if (!content.get()) log::warning("scroll view without content: " + sceneObject().name());
}

void ScrollView::onDisable() {
  // A pointer still held down cannot resume the drag after re-enabling, since onDrag() requires
  // this flag.
  dragging_ = false;
  velocity_ = {};
}

void ScrollView::onLateFrame() {
  // Unscaled time keeps scrolling independent of the game's time scale.
  const float dt = engine().time().unscaledDeltaTime;
  Bounds b;
  if (dt <= 0 || !bounds(b)) return;
  const Vec2 off = offsetFor(b, {});
  // Skipped during a drag, so easing does not pull against the finger.
  if (!dragging_ && (off.x != 0 || off.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
    Vec2 move;
    for (int a = 0; a < 2; ++a) {
      float& v = at(velocity_, a);
      if (!axisOn(a)) {
        v = 0;
        continue;
      }
      const float o = axis(off, a);
      if (movementType == Movement::Elastic && o != 0) {
        if (std::fabs(o) < 0.01f) {
          at(move, a) = o;  // close enough: land exactly on the bound
          v = 0;
        } else {
          at(move, a) = smoothDamp(0, o, v, elasticity, dt);
        }
      } else if (inertia) {
        // The rate is the share of velocity left after one second, whatever the frame rate: 0.25
        // leaves half after 0.5 seconds.
        v *= std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1) v = 0;
        at(move, a) = v * dt;
      } else {
        v = 0;
      }
    }
    // Checked against the planned move, so coasting stops at the edge within the same frame.
    if (movementType == Movement::Clamped) move += offsetFor(b, move);
    moveContent(move);
    // Measured again because moveContent() has just changed the position compared below.
    bounds(b);
  }
  const Vec2 now = b.content.min();
  if (dragging_ && inertia && haveLast_) {
    const Vec2 measured = (now - lastContentMin_) / dt;
    // Blends in about a sixth of the new measurement at 60 frames per second, which evens out
    // jitter; from 0.1 seconds up it replaces the old value.
    const float k = std::min(1.0f, dt * 10);
    velocity_ = velocity_ + (measured - velocity_) * k;
  }
  // The first measured frame has nothing to compare with and emits nothing.
  if (haveLast_ && !(now == lastContentMin_)) onValueChanged.emit(normalizedPosition());
  lastContentMin_ = now;
  haveLast_ = true;
}

void ScrollView::load(const FieldReader& f) {
  if (auto* c = f.component<RectLayout>("content")) content.reset(c);
  if (auto* v = f.component<RectLayout>("viewport")) viewport.reset(v);
  f.read("horizontal", horizontal);
  f.read("vertical", vertical);
  std::string m;
  f.read("movementType", m);
  // An absent field leaves the string empty and the current mode in place; an unknown word also
  // keeps the mode, but warns.
  if (m == "unrestricted") movementType = Movement::Unrestricted;
  else if (m == "elastic") movementType = Movement::Elastic;
  else if (m == "clamped") movementType = Movement::Clamped;
  else if (!m.empty()) log::warning("unknown movement type " + m + " on " + sceneObject().name());
  f.read("elasticity", elasticity);
  f.read("inertia", inertia);
  f.read("decelerationRate", decelerationRate);
  f.read("scrollSensitivity", scrollSensitivity);
}

}  // namespace eng
