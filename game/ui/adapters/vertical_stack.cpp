/*
 * Lays the active children out in a column and fits the element's height to them. Restack()
 * records the order it placed, and onLateFrame() calls it again only when Changed() finds a
 * different order or set of active children. A child's new size alone does not trigger this; call
 * Restack() for that.
 */
#include "game/ui/adapters/vertical_stack.hpp"

#include "engine/core/fields.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/rect_layout.hpp"

namespace tilefall {

void VerticalStack::load(const eng::FieldReader& f) {
  f.read("spacing", spacing);
  f.read("paddingTop", paddingTop);
  f.read("paddingBottom", paddingBottom);
}

bool VerticalStack::Changed() const {
  // Children past kMaxTracked are not recorded, so with an overflow the order cannot be compared
  // and each frame stacks again.
  if (!placed_ || overflow_) return true;
  const eng::SceneObject& o = sceneObject();
  std::size_t n = 0;
  for (std::size_t i = 0; i < o.childCount(); ++i) {
    const eng::SceneObject& c = o.child(i);
    if (!c.activeSelf()) continue;
    // The count is tested first, which keeps the index inside the recorded part of order_.
    if (n >= count_ || order_[n] != &c) return true;
    ++n;
  }
  return n != count_;
}

void VerticalStack::onLateFrame() {
  if (Changed()) Restack();
}

void VerticalStack::Restack() {
  eng::SceneObject& o = sceneObject();
  float y = -paddingTop;
  count_ = 0;
  overflow_ = false;
  for (std::size_t i = 0; i < o.childCount(); ++i) {
    eng::SceneObject& c = o.child(i);
    if (!c.activeSelf()) continue;
    if (count_ < kMaxTracked) order_[count_++] = &c;
    else overflow_ = true;
    eng::RectLayout* l = c.getComponent<eng::RectLayout>();
    if (!l) continue;
    if (!(l->anchorMin() == eng::Vec2{0.5f, 1}) || !(l->anchorMax() == eng::Vec2{0.5f, 1})) l->setAnchors({0.5f, 1}, {0.5f, 1});
    if (!(l->pivot() == eng::Vec2{0.5f, 1})) l->setPivot({0.5f, 1});
    l->setAnchoredPosition({0, y});
    y -= l->sizeDelta().y + spacing;
  }
  if (eng::RectLayout* self = o.getComponent<eng::RectLayout>()) {
    // The loop adds a spacing after the last child too, so one is taken off: padding 10, spacing 8
    // and heights 50 and 30 leave y at -106, giving 98.
    const float height = -y - (count_ > 0 ? spacing : 0) + paddingBottom;
    const eng::Vec2 s = self->sizeDelta();
    // Only the height follows the children; a stretched width stays as the template set it.
    if (s.y != height) self->setSizeDelta({s.x, height});
  }
  placed_ = true;
}

}  // namespace tilefall
