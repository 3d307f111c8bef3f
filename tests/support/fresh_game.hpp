#pragma once
// The process-wide state a game test starts from and leaves behind: a fresh
// engine context (nothing cached, default settings, no tables, archive or
// runners) over a data folder of its own and the shipped assets, the game's
// components registered, and no host. Fixtures call setUp first and tearDown
// once their own UI drivers are gone; tearDown empties the runner registry
// before it destroys the fixture's engine, the order the runners' teardown
// needs, and the context after it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/app_paths.hpp"
#include "engine/core/context.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/resources.hpp"
#include "game/bridge/host_activity.hpp"
#include "game/data/game_data.hpp"
#include "game/data/static_data.hpp"
#include "game/race/player.hpp"
#include "game/race/role_manager.hpp"
#include "game/register_components.hpp"

namespace testsupport {

class FreshGame {
 public:
  // `name` tells the temp folders of the test executables apart.
  void setUp(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("tilefall-" + name + "-XXXXXX")).string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    eng::resetContext();
    eng::setPersistentDataPath(dir_.string());
    eng::resources().setRoot(TILEFALL_ASSETS);
    tilefall::registerGameComponents();
    tilefall::SetHost(nullptr);
  }

  void tearDown(std::unique_ptr<eng::Engine>& engine) {
    tilefall::SetHost(nullptr);
    tilefall::RoleManager::Instance().CleanAllRole();
    engine.reset();
    eng::resetContext();  // the archive's writer stops before its folder goes
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// The registered runners, in registry order, without any that are gone.
inline std::vector<tilefall::Player*> runners() {
  std::vector<tilefall::Player*> out;
  for (const auto& r : tilefall::RoleManager::Instance().GetRoleList())
    if (r) out.push_back(r.get());
  return out;
}

inline std::vector<tilefall::Player*> aiRunners() {
  auto all = runners();
  std::erase_if(all, [](const tilefall::Player* p) { return !p->isAI; });
  return all;
}

}  // namespace testsupport
