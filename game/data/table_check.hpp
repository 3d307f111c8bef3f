#pragma once
// Rules that the shipped tables must keep for the game to work: run by the
// tests on assets/Config so that an edit that breaks a rule fails the build.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/records.hpp"

namespace tilefall {

struct Tables {
  std::vector<std::shared_ptr<RoleInfo>> roles;
  std::vector<std::shared_ptr<LevelInfo>> levels;
  std::vector<std::shared_ptr<TaskInfo>> tasks;
};

// Level templates exist for these numbers; each needs a row of its own.
inline constexpr int kFirstLevel = 1;
inline constexpr int kLastLevel = 30;
inline constexpr int kDefaultSkin = 201;

// Every broken rule, one line each; empty when the tables are sound:
// - ids are unique within each table;
// - skin 201 exists; every skin has a template name, a known currency, a
//   price of at least 0 and an empty or "#RRGGBB" tint; when
//   `runnerTemplateExists` is given, every template name is one it knows;
// - every level 1 to 30 has a row, and every task id a row names exists;
// - every task can be fulfilled: the race never reports flight or boost
//   time, so those targets must be 0; a rank target is 1 or more; a manner
//   target is `Move` or `Flight`, and a level does not ask for both.
std::vector<std::string> CheckTables(const Tables& tables,
                                     const std::function<bool(std::string_view)>& runnerTemplateExists = {});

}  // namespace tilefall
