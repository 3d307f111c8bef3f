#pragma once
// The rectangle of a UI element, laid out in its parent's rectangle.
//
// Anchors (0..1 of the parent's rectangle) say where the element hangs: equal
// anchors pin its pivot to one point of the parent, spread anchors stretch it
// with the parent. size = parent size * (anchorMax - anchorMin) + sizeDelta.
// The pivot (0..1 of the element's own rectangle) is the local origin and the
// point that anchoredPosition places, relative to the anchors' reference point.
//
// The scene object's local position stays the truth: tweens and game code may
// move it directly, and anchoredPosition follows. When the parent's rectangle
// changes, the element keeps its anchoredPosition and its local position
// moves. World coordinates of a screen canvas are screen pixels.

#include <cstdint>

#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/rect.hpp"
#include "engine/ui/ui_component.hpp"

namespace eng {

class RectLayout final : public UiComponent {
 public:
  UiRole uiRole() const override { return UiRole::Layout; }

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void setAnchorMin(Vec2 a) { setAnchors(a, anchorMax_); }
  void setAnchorMax(Vec2 a) { setAnchors(anchorMin_, a); }
  void setAnchors(Vec2 min, Vec2 max);
  // Stretches over the whole parent (anchors 0..1, no size delta, no offset).
  void stretchToParent();
  void setPivot(Vec2 p);
  void setSizeDelta(Vec2 s);
  // Sets sizeDelta so that the size becomes `size` in the current parent.
  void setSize(Vec2 size);

  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 p);

  Vec2 size() const { return rect().size(); }
  // In local space: the pivot is the origin.
  Rect rect() const;
  // World corners, in the order bottom-left, top-left, top-right, bottom-right.
  void worldCorners(Vec3 (&out)[4]) const;
  // The world corners' bounds; on a screen canvas, screen pixels.
  Rect worldRect() const;
  // The local point under a screen point (the pointer ray meets the element's
  // plane); false when the element is seen edge-on.
  bool screenToLocal(Vec2 screenPoint, Vec2& local) const;
  bool containsScreenPoint(Vec2 screenPoint) const;

  // Changes whenever rect() changes; lets dependants (graphics, children) refresh lazily.
  std::uint32_t version() const {
    sync();
    return version_;
  }
  // Brings the layout up to date with its parent (after a resize, a reparent
  // or a change of anchors); the UI calls it on every element each frame, and
  // every accessor calls it first. When no tree changed shape and no layout
  // changed since the last call, it returns at once.
  void sync() const;

  void load(const FieldReader& f) override;

 private:
  void changed();
  void propagate() const;

  Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f}, sizeDelta_{100, 100};
  mutable Vec2 pendingAnchored_;
  mutable bool hasPendingAnchored_ = false;

  // Laid-out state, refreshed by sync().
  mutable Ref<SceneObject> parentObject_;
  mutable Ref<RectLayout> parentLayout_;
  mutable std::uint32_t parentVersion_ = 0;
  mutable Vec2 reference_;  // parent-space point that anchoredPosition is relative to
  mutable Rect rect_;
  mutable std::uint32_t version_ = 1;
  mutable std::uint64_t syncedAt_ = 0;  // the layout epoch of the last full sync
  mutable bool laid_ = false, dirty_ = true;
};

}  // namespace eng
