#pragma once
// Shared steps of the track's pickups: who touched them, and the spin and
// rise animations.

#include <functional>

#include "engine/core/component.hpp"

namespace eng {
class SceneObject;
}

namespace tilefall {

class Player;

namespace pickup {

// The human runner behind a collider tagged "Role", or null (not a runner, or an AI runner).
Player* HumanRunner(eng::SceneObject& touched);
// Any runner behind a collider tagged "Role", or null.
Player* AnyRunner(eng::SceneObject& touched);
// Spins `o` about the world up axis, 360 degrees every 2 seconds, for ever.
void Spin(eng::SceneObject& o);
// Moves `o` up on its local y by `height` in `seconds`; `done` runs when the
// tween ends, completed or stopped, while `owner` is still alive.
void Rise(eng::SceneObject& o, float height, float seconds, bool linear, eng::Component& owner,
          std::function<void()> done);

}  // namespace pickup
}  // namespace tilefall
