/*
 * Leaves spin, take and ending to the shared pickup steps and adds the key's own payout.
 */
#include "game/race/key.hpp"

#include "game/data/game_data.hpp"
#include "game/race/pickup_common.hpp"
#include "game/race/player.hpp"

namespace tilefall {

void Key::onStart() { pickup::Spin(sceneObject()); }

void Key::onTriggerEnter(eng::Collider& other) { pickup::Take(*this, other, player, [this] { MoveEnd(); }); }

void Key::MoveEnd() {
  if (ended_) return;
  ended_ = true;
  // The runner may be gone when the rise ends: no key is paid, but the pickup still finishes.
  if (const Player* p = player.get(); p && !p->isAI) GameData::Instance().AddKey(1, true);
  pickup::Finish(*this);
}

}  // namespace tilefall
