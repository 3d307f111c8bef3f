#include "engine/core/template.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/follow_tranget.hpp"
#include "game/race/player.hpp"
#include "game/register_components.hpp"

namespace tilefall {

// Component types of this folder that templates may name.
void registerRaceCoreComponents() {
  eng::componentRegistry().add<BattleManager>("BattleManager");
  eng::componentRegistry().add<Player>("Player");
  eng::componentRegistry().add<FollowTranget>("FollowTranget");
}

}  // namespace tilefall
