#include "engine/ui/rect_layout.hpp"

#include <cmath>

#include "engine/core/fields.hpp"

namespace eng {
namespace {
Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
Vec2 lerp2(Vec2 a, Vec2 b, Vec2 t) { return {lerp(a.x, b.x, t.x), lerp(a.y, b.y, t.y)}; }

// Counts changes of any element's own layout (anchors, pivot, size, fields).
std::uint64_t g_layoutChanges = 0;

// What a layout depends on beyond its own fields: its parent, the parent's
// layout and the parent's rectangle. Those change only with a change of
// shape of some tree or with some layout's change, and both counts only grow,
// so an element synced at the current epoch is still current.
std::uint64_t layoutEpoch() { return SceneObject::structureVersion() + g_layoutChanges; }
}  // namespace

void RectLayout::sync() const {
  const std::uint64_t epoch = layoutEpoch();
  if (syncedAt_ == epoch && !dirty_) return;
  syncedAt_ = epoch;
  SceneObject& self = sceneObject();
  SceneObject* p = self.parent();
  bool adopt = !laid_;
  if (p != parentObject_.get()) {
    parentObject_.reset(p);
    parentLayout_.reset(p ? p->getComponent<RectLayout>() : nullptr);
    adopt = true;
  } else if (p && !parentLayout_.get()) {
    // The parent may have gained its layout after this element was laid out.
    if (RectLayout* pl = p->getComponent<RectLayout>()) {
      parentLayout_.reset(pl);
      adopt = true;
    }
  }
  const RectLayout* pl = parentLayout_.get();
  Rect parentRect;
  std::uint32_t pv = 0;
  if (pl) {
    pl->sync();
    parentRect = pl->rect_;
    pv = pl->version_;
  }
  if (!adopt && !dirty_ && pv == parentVersion_) return;
  parentVersion_ = pv;

  const Vec2 reference = parentRect.min() + mul(parentRect.size(), lerp2(anchorMin_, anchorMax_, pivot_));
  const Vec2 size = mul(parentRect.size(), anchorMax_ - anchorMin_) + sizeDelta_;
  Vec3 local = self.localPosition();
  if (adopt) {
    // A new or re-parented element keeps where it is; anchoredPosition from a
    // template is applied once, against the first parent.
    if (hasPendingAnchored_) {
      hasPendingAnchored_ = false;
      self.setLocalPosition({reference.x + pendingAnchored_.x, reference.y + pendingAnchored_.y, local.z});
    }
  } else if (reference != reference_) {
    self.setLocalPosition({local.x + reference.x - reference_.x, local.y + reference.y - reference_.y, local.z});
  }
  reference_ = reference;
  const Rect r{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  if (r != rect_) {
    rect_ = r;
    ++version_;
  }
  laid_ = true;
  dirty_ = false;
}

void RectLayout::changed() {
  ++g_layoutChanges;
  dirty_ = true;
  const std::uint32_t before = version_;
  sync();
  if (version_ != before) propagate();
}

void RectLayout::propagate() const {
  // Eager for the subtree, so world positions read right after a resize are current.
  SceneObject& self = sceneObject();
  for (std::size_t i = 0; i < self.childCount(); ++i) {
    if (const RectLayout* c = self.child(i).getComponent<RectLayout>()) {
      const std::uint32_t before = c->version_;
      c->sync();
      if (c->version_ != before) c->propagate();
    }
  }
}

void RectLayout::setAnchors(Vec2 min, Vec2 max) {
  sync();
  anchorMin_ = min;
  anchorMax_ = max;
  changed();
}

void RectLayout::stretchToParent() {
  sync();
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  sizeDelta_ = {0, 0};
  changed();
  setAnchoredPosition({0, 0});
}

void RectLayout::setPivot(Vec2 p) {
  sync();
  pivot_ = p;
  changed();
}

void RectLayout::setSizeDelta(Vec2 s) {
  sync();
  if (s == sizeDelta_) return;
  sizeDelta_ = s;
  changed();
}

void RectLayout::setSize(Vec2 size) {
  sync();
  setSizeDelta(sizeDelta_ + size - rect_.size());
}

Vec2 RectLayout::anchoredPosition() const {
  sync();
  if (hasPendingAnchored_) return pendingAnchored_;
  const Vec3 l = sceneObject().localPosition();
  return {l.x - reference_.x, l.y - reference_.y};
}

void RectLayout::setAnchoredPosition(Vec2 p) {
  sync();
  hasPendingAnchored_ = false;
  const Vec3 l = sceneObject().localPosition();
  const Vec3 to{reference_.x + p.x, reference_.y + p.y, l.z};
  if (!(to == l)) sceneObject().setLocalPosition(to);
}

Rect RectLayout::rect() const {
  sync();
  return rect_;
}

void RectLayout::worldCorners(Vec3 (&out)[4]) const {
  const Rect r = rect();
  const Mat4& m = sceneObject().localToWorld();
  out[0] = m.transformPoint({r.x, r.y, 0});
  out[1] = m.transformPoint({r.x, r.y + r.height, 0});
  out[2] = m.transformPoint({r.x + r.width, r.y + r.height, 0});
  out[3] = m.transformPoint({r.x + r.width, r.y, 0});
}

Rect RectLayout::worldRect() const {
  Vec3 c[4];
  worldCorners(c);
  Vec2 lo{c[0].x, c[0].y}, hi = lo;
  for (const Vec3& v : c) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
  }
  return Rect::fromMinMax(lo, hi);
}

bool RectLayout::screenToLocal(Vec2 p, Vec2& local) const {
  sync();
  const Mat4& m = sceneObject().localToWorld();
  const Vec3 origin = m.translation();
  const Vec3 n = cross(m.transformVector({1, 0, 0}), m.transformVector({0, 1, 0}));
  // The pointer ray runs along +z through (p.x, p.y); meet the element's plane.
  if (std::fabs(n.z) < 1e-6f) return false;
  const Vec3 start{p.x, p.y, 0};
  const float t = dot(origin - start, n) / n.z;
  const Vec3 l = m.inverse().transformPoint({p.x, p.y, t});
  local = {l.x, l.y};
  return true;
}

bool RectLayout::containsScreenPoint(Vec2 p) const {
  Vec2 local;
  return screenToLocal(p, local) && rect_.contains(local);
}

void RectLayout::load(const FieldReader& f) {
  bool stretch = false;
  f.read("stretch", stretch);
  if (stretch) {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    pendingAnchored_ = {0, 0};
    hasPendingAnchored_ = true;
  }
  f.read("anchorMin", anchorMin_);
  f.read("anchorMax", anchorMax_);
  if (f.has("anchor")) {  // one point for both
    f.read("anchor", anchorMin_);
    anchorMax_ = anchorMin_;
  }
  f.read("pivot", pivot_);
  f.read("size", sizeDelta_);
  if (f.has("anchoredPosition")) {
    f.read("anchoredPosition", pendingAnchored_);
    hasPendingAnchored_ = true;
  }
  ++g_layoutChanges;
  dirty_ = true;
}

}  // namespace eng
