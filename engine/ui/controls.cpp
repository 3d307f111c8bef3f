/*
 * Turns pointer events into control state and signals. Input passes through isInteractable(),
 * which combines the control's own flag, its enabled state and the panel groups above. Button
 * pairs each press with a release, and Toggle keeps its graphic in step with its value.
 */
#include "engine/ui/controls.hpp"

#include "engine/core/fields.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/panel_group.hpp"

namespace eng {

bool Selectable::isInteractable() const {
  return interactable && isActiveAndEnabled() && groupStateOf(sceneObject()).interactable;
}

void Selectable::load(const FieldReader& f) { f.read("interactable", interactable); }

void Button::click() {
  if (isInteractable()) onClick.emit();
}

void Button::onPointerDown(const PointerEvent&) {
  if (!isInteractable() || pressed_) return;
  pressed_ = true;
  onPress.emit();
}

void Button::onPointerUp(const PointerEvent&) {
  // Tests only pressed_, not isInteractable(), so a button made non-interactable while held still
  // reports its release.
  if (!pressed_) return;
  pressed_ = false;
  onRelease.emit();
}

void Button::onPointerClick(const PointerEvent&) { click(); }

void Button::onDisable() {
  // A button switched off while held would otherwise never report the release;
  // while it is being destroyed the listeners may be gone already.
  if (pressed_ && isBeingDestroyed()) pressed_ = false;
  if (pressed_) {
    pressed_ = false;
    onRelease.emit();
  }
}

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  // The value and graphic are updated before the signal, so listeners see the new state, and
  // setting the same value again from a listener ends at the check above.
  isOn_ = on;
  showGraphic();
  onValueChanged.emit(isOn_);
}

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn_ = on;
  showGraphic();
}

void Toggle::showGraphic() {
  if (Graphic* g = graphic.get()) g->setEnabled(isOn_);
}

void Toggle::onPointerClick(const PointerEvent&) {
  if (!isInteractable()) return;
  setIsOn(!isOn_);
  onClick.emit();
}

void Toggle::onEnable() { showGraphic(); }

void Toggle::load(const FieldReader& f) {
  Selectable::load(f);
  // Written directly, so loading raises no change signal; onEnable() brings the graphic in line.
  f.read("isOn", isOn_);
  if (auto* g = f.component<Graphic>("graphic")) graphic.reset(g);
}

std::uint8_t PointerSignals::pointerEvents() const {
  std::uint8_t m = 0;
  if (!down.empty()) m |= kDown;
  if (!up.empty()) m |= kUp;
  if (!click.empty()) m |= kClick;
  if (!beginDrag.empty()) m |= kBeginDrag;
  if (!drag.empty()) m |= kDrag;
  if (!endDrag.empty()) m |= kEndDrag;
  return m;
}

}  // namespace eng
