// Boost energy and the boost button: diamonds fill the bar, holding the
// button drains it.
#include "game/race/battle_manager.hpp"
#include "game/race/player.hpp"
#include "game/state/game_state.hpp"

namespace tilefall {

namespace {
constexpr float kButtonBoostFactor = 1.5f;
}

void BattleManager::SetSpeedUp(bool isSpeedUp) {
  Player* p = player.get();
  if (!p) return;
  if (isSpeedUp)
    p->ClickSpeedUp(eng::Color::white(), kButtonBoostFactor);
  else
    p->CleanClickSpeedUp();
}

void BattleManager::AddEnergy(float value) {
  energy += value;
  if (energy > energyMax)
    energy = energyMax;
  else if (energy < 0)
    energy = 0;
  gameState().race.energyChanged.emit(energy / energyMax);
}

}  // namespace tilefall
