#include "game/race/role_manager.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "game/race/player.hpp"

namespace tilefall {

void RoleManager::AddRole(Player* role) {
  if (!role) return;
  // Runners destroyed without the registry being told (an engine torn down
  // with its scene, as between runs in one process) would otherwise stay
  // listed as empty entries and shift every place of the next race.
  std::erase_if(roles, [](const eng::Ref<Player>& r) { return !r; });
  if (std::find(roles.begin(), roles.end(), role) != roles.end()) return;
  roles.emplace_back(role);
}

void RoleManager::RemoveRole(Player* role) {
  if (!role) return;
  roles.erase(std::remove(roles.begin(), roles.end(), role), roles.end());
}

void RoleManager::RecycleAllRole() {
  for (const eng::Ref<Player>& r : roles)
    if (Player* p = r.get()) p->engine().destroy(p->sceneObject());
  roles.clear();
}

}  // namespace tilefall
