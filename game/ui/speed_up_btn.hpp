#pragma once
// A button that reports press and release separately, so a boost lasts as
// long as the finger stays down.

#include "engine/ui/controls.hpp"
#include "game/bridge/callback.hpp"

namespace tilefall {

class SpeedUpBtn : public eng::Button {
 public:
  Callback down;
  Callback up;

  void SetAction(Callback onDown, Callback onUp);

  // The button's own handling first, then the callback.
  void onPointerDown(const eng::PointerEvent& e) override;
  void onPointerUp(const eng::PointerEvent& e) override;
};

}  // namespace tilefall
