#pragma once
// A slider: a value between minValue and maxValue (0..1 by default), shown by
// a fill rectangle stretched from the start to the value and a handle placed
// at the value, both by their anchors in their parent's rectangle. Pressing
// or dragging on it sets the value from the pointer.

#include "engine/ui/controls.hpp"

namespace eng {

class RectLayout;

class Slider : public Selectable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Signal<float> onValueChanged;
  Ref<RectLayout> fillRect;
  Ref<RectLayout> handleRect;
  Direction direction = Direction::LeftToRight;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void setRange(float min, float max);
  float value() const { return value_; }
  // Clamped to the range; raises the change event on a real change.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  // The value as 0..1 of the range.
  float normalizedValue() const;
  void setNormalizedValue(float n);

  std::uint8_t pointerEvents() const override { return kDown | kBeginDrag | kDrag | kEndDrag; }
  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onEnable() override;
  void load(const FieldReader& f) override;

 private:
  void fromPointer(Vec2 screenPoint);
  void show();
  float min_ = 0, max_ = 1, value_ = 0;
};

}  // namespace eng
