// The human runner's drag steering. On the ground the drag of one frame sets
// the sideways speed outright; in the air drags accumulate into a turn rate
// and a climb setting that last until the finger is lifted.
#include <algorithm>

#include "engine/core/engine.hpp"
#include "game/race/player.hpp"

namespace tilefall {

void Player::InputUpdate() {
  if (isAI) {
    AIUpdate();
    return;
  }
  if (!isInput) return;
  const eng::Input& in = engine().input();
  const eng::Vec2 p = in.pointerPosition();
  if (in.pointerDown()) {
    isDown = true;
    oldMousePos = {p.x, p.y, 0};
  } else if (in.pointerHeld()) {
    if (!isDown) return;  // a hold that began before this runner existed
    mouse_x = p.x - oldMousePos.x;
    if (isExitCube) {
      mouse_y = p.y - oldMousePos.y;
      upSpeed = std::clamp(upSpeed + mouse_y * 0.5f, -25.0f, 100.0f);
      leftSpeed = std::clamp(leftSpeed + mouse_x * 0.8f, -100.0f, 100.0f);
    } else {
      leftSpeed = std::clamp(mouse_x * 1.2f, -50.0f, 50.0f);
    }
    oldMousePos = {p.x, p.y, 0};
  } else if (in.pointerUp()) {
    leftSpeed = 0;
    upSpeed = 0;
  }
}

}  // namespace tilefall
