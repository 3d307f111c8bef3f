#pragma once
// Shared steps of the track's pickups: who touched them, and the spin and
// rise animations.

#include <functional>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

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

// The diamond's and the key's take: unless `taker` is already set or `other`
// is not the human runner, keeps the runner in `taker`, switches off the
// pickup's own collider, makes the pickup ride with the runner (keeping its
// world place) and starts its 0.2 s rise of 2 units, with `riseEnd` at the end.
// Returns the runner, or null when nothing was taken.
Player* Take(eng::Component& pickup, eng::Collider& other, eng::Ref<Player>& taker, std::function<void()> riseEnd);
// The end of a take: the pickup sound, "effect_baoshi" where the pickup's
// first mesh is, and the pickup destroyed.
void Finish(eng::Component& pickup);

}  // namespace pickup
}  // namespace tilefall
