/*
 * Runs the button's own press or release handling, then the matching stored callback, which is
 * skipped while it is empty.
 */
#include "game/ui/speed_up_btn.hpp"

namespace tilefall {

void SpeedUpBtn::SetAction(Callback onDown, Callback onUp) {
  down = std::move(onDown);
  up = std::move(onUp);
}

void SpeedUpBtn::onPointerDown(const eng::PointerEvent& e) {
  eng::Button::onPointerDown(e);
  if (down) down();
}

void SpeedUpBtn::onPointerUp(const eng::PointerEvent& e) {
  eng::Button::onPointerUp(e);
  if (up) up();
}

}  // namespace tilefall
