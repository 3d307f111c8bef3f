#pragma once
// A scroll view: a content rectangle moved by drags inside a viewport
// rectangle. Movement types: unrestricted (free), elastic (the content may be
// pulled past its bounds with growing resistance and springs back after the
// release; `elasticity` is the spring's settle time in seconds) and clamped
// (never past its bounds). With inertia the content glides on after a
// release, slowing by `decelerationRate` per second. A content smaller than
// the viewport rests where its pivot says (pivot 0.5: centred).
//
// Normalised positions run 0..1 across the part of the content that does not
// fit: horizontal 0 shows the left end, vertical 0 the bottom end.
//
// Subclasses extend the drag hooks and the set-up (onStart) and call these
// first. The content is usually a child of the viewport; both are any
// rectangles, converted through their transforms. Runs on real time, so it
// keeps moving while game time is stopped.

#include "engine/ui/controls.hpp"
#include "engine/ui/rect.hpp"

namespace eng {

class RectLayout;

class ScrollView : public UiComponent, public PointerHandler {
 public:
  enum class Movement { Unrestricted, Elastic, Clamped };

  Ref<RectLayout> content;
  Ref<RectLayout> viewport;  // none: the scroll view's own rectangle
  bool horizontal = true;
  bool vertical = true;
  Movement movementType = Movement::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 20;  // view units per wheel step
  // Raised with the normalised position whenever the content moved in a frame.
  Signal<Vec2> onValueChanged;

  Vec2 velocity() const { return velocity_; }
  void setVelocity(Vec2 v) { velocity_ = v; }
  void stopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void setNormalizedPosition(Vec2 p);
  float horizontalNormalizedPosition() const { return normalizedOn(0); }
  void setHorizontalNormalizedPosition(float v) { setNormalizedOn(0, v); }
  float verticalNormalizedPosition() const { return normalizedOn(1); }
  void setVerticalNormalizedPosition(float v) { setNormalizedOn(1, v); }

  std::uint8_t pointerEvents() const override { return kDragEvents | kScroll; }
  void onBeginDrag(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onEndDrag(const PointerEvent& e) override;
  void onScroll(const PointerEvent& e) override;
  void onStart() override;
  void onLateFrame() override;
  void onDisable() override;
  void load(const FieldReader& f) override;

 protected:
  // Viewport and content in the viewport's local space.
  struct Bounds {
    Rect view;
    Rect content;      // as it is
    Rect effective;    // a content smaller than the view, widened to it by its pivot
  };
  RectLayout* viewRect() const;
  bool bounds(Bounds& out) const;
  // What moving the content by `delta` (view space) would need to be back in bounds.
  Vec2 offsetFor(const Bounds& b, Vec2 delta) const;
  // Moves the content by a view-space delta (only along the enabled axes).
  void moveContent(Vec2 viewDelta);

 private:
  float normalizedOn(int axis) const;
  void setNormalizedOn(int axis, float v);
  bool axisOn(int axis) const { return axis == 0 ? horizontal : vertical; }

  Vec2 velocity_;
  bool dragging_ = false;
  int dragPointer_ = 0;
  Vec2 pointerStart_;       // view space
  Vec2 contentStartMin_;    // content's lower-left in view space at the start of the drag
  Vec2 lastContentMin_;
  bool haveLast_ = false;
};

}  // namespace eng
