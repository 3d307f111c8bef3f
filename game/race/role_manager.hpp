#pragma once
// The registry of the live runners of the race: the human runner first, then
// the AI runners in creation order, until the live ranking sorts the list in
// place. A runner is never listed twice.

#include <vector>

#include "engine/core/ref.hpp"
#include "game/core/singleton2.hpp"

namespace tilefall {

class Player;

class RoleManager : public Singleton2<RoleManager> {
  friend class Singleton2<RoleManager>;

 public:
  std::vector<eng::Ref<Player>> roles;

  // The list itself, not a copy; callers may sort it.
  std::vector<eng::Ref<Player>>& GetRoleList() { return roles; }
  void AddRole(Player* role);
  void RemoveRole(Player* role);
  void CleanAllRole() { roles.clear(); }
  // Destroys every runner's scene object (in list order), then empties the list.
  void RecycleAllRole();

 protected:
  RoleManager() = default;
};

}  // namespace tilefall
