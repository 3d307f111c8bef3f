/*
 * Implements an on-screen joystick. ScrollPos is the touch area: it forwards drags to a
 * ScrollCircle, which keeps the knob inside a circle and emits its offset, with a zero vector for
 * a centred stick. movementType doubles as state: Unrestricted during a drag, Elastic after it,
 * Clamped once Stop has cut it off. ScrollPos also polls for the release itself, because a press
 * that does not become a drag brings no end-of-drag event.
 */
#include "game/ui/scroll_circle.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/panel_group.hpp"
#include "engine/ui/rect_layout.hpp"

namespace tilefall {

eng::SceneObject* ScrollCircle::parentObject() const { return sceneObject().parent(); }

void ScrollCircle::onStart() {
  eng::ScrollView::onStart();
  // The circle's radius is half the width of this object; pos, taken next, is the parent's rest
  // place, which OnPointerExit restores.
  if (auto* rl = sceneObject().getComponent<eng::RectLayout>()) mRadius = rl->size().x * 0.5f;
  if (eng::SceneObject* p = parentObject()) pos = p->position();
}

void ScrollCircle::onBeginDrag(const eng::PointerEvent& e) {
  movementType = Movement::Unrestricted;
  eng::ScrollView::onBeginDrag(e);
}

void ScrollCircle::onDrag(const eng::PointerEvent& e) {
  eng::ScrollView::onDrag(e);
  eng::RectLayout* knob = content.get();
  if (!knob) return;
  contentPostion = knob->anchoredPosition();
  // With radius 100, an offset of (120, 160) has length 200 and is scaled by 0.5 to (60, 80): the
  // direction survives and the length stops at the edge.
  if (contentPostion.length() > mRadius) {
    contentPostion = contentPostion * (mRadius / contentPostion.length());
    knob->setAnchoredPosition(contentPostion);
  }
  if (!ContentPostionCanage.empty()) ContentPostionCanage.emit(contentPostion);
}

void ScrollCircle::onEndDrag(const eng::PointerEvent& e) {
  eng::ScrollView::onEndDrag(e);
  // Clamped here means Stop ran during the drag; it has already centred the knob and emitted zero.
  if (movementType == Movement::Clamped) return;
  OnPointerExit();
  movementType = Movement::Elastic;
  // OnPointerExit has just emitted zero too, so listeners must accept repeats.
  ContentPostionCanage.emit(eng::Vec2{});
}

void ScrollCircle::OnPointerExit() {
  if (eng::SceneObject* p = parentObject()) p->setPosition(pos);
  ContentPostionCanage.emit(eng::Vec2{});
}

void ScrollCircle::Stop() {
  ContentPostionCanage.emit(eng::Vec2{});
  OnPointerExit();
  movementType = Movement::Clamped;
  stopMovement();  // no glide after the release either: the knob stays in the centre
  if (eng::RectLayout* knob = content.get()) knob->setAnchoredPosition({0, 0});
}

void ScrollCircle::ResetType() {
  movementType = Movement::Elastic;
  elasticity = 0;
}

// ---------------------------------------------------------------- ScrollPos

void ScrollPos::load(const eng::FieldReader& f) {
  if (auto* c = f.component<ScrollCircle>("scrollCircle")) scrollCircle = eng::Ref<ScrollCircle>(c);
  if (auto* m = f.component<eng::Image>("move")) move = eng::Ref<eng::Image>(m);
  f.read("count", count);
}

void ScrollPos::onCreate() { group = eng::Ref<eng::PanelGroup>(&sceneObject().addComponent<eng::PanelGroup>()); }

void ScrollPos::Close() {
  if (auto* g = group.get(); g && g->blocksRaycasts) g->blocksRaycasts = false;
}

void ScrollPos::Open() {
  if (auto* g = group.get(); g && !g->blocksRaycasts) g->blocksRaycasts = true;
}

void ScrollPos::onPointerDown(const eng::PointerEvent&) {
  // isPointer stays set while the area is held, so a second finger does not run DownAction again;
  // isTrace shuts out new presses and drags.
  if (isPointer || isTrace) return;
  if (DownAction) DownAction();
  isPointer = true;
}

void ScrollPos::onBeginDrag(const eng::PointerEvent& e) {
  if (isTrace) return;
  if (ScrollCircle* c = scrollCircle.get()) c->onBeginDrag(e);
}

void ScrollPos::onDrag(const eng::PointerEvent& e) {
  if (isTrace) return;
  if (ScrollCircle* c = scrollCircle.get()) c->onDrag(e);
}

void ScrollPos::onEndDrag(const eng::PointerEvent& e) {
  if (isTrace) return;
  if (ScrollCircle* c = scrollCircle.get()) c->onEndDrag(e);
  isPointer = false;
}

void ScrollPos::onFrame() {
  if (!isPointer) return;
  const eng::Input& in = engine().input();
  bool released = false;
  if (in.touchCount() > 0) {
    // With fewer touches than the watched index (one finger, index 1), the
    // last touch is watched: a lone finger lifting still releases the knob.
    const int i = count < in.touchCount() ? (count < 0 ? 0 : count) : in.touchCount() - 1;
    const eng::TouchPhase phase = in.touches()[static_cast<std::size_t>(i)].phase;
    released = phase == eng::TouchPhase::Ended || phase == eng::TouchPhase::Canceled;
  } else {
    // Without touches the pointer's own release is used, as with a mouse.
    released = in.pointerUp();
  }
  if (!released) return;
  if (ScrollCircle* c = scrollCircle.get()) c->OnPointerExit();
  isPointer = false;
}

}  // namespace tilefall
