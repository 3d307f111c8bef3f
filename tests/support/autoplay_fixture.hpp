#pragma once
// A fresh game in a temporary data folder, played by the built-in driver.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.hpp"
#include "game/boot/launcher.hpp"
#include "game/data/game_data.hpp"
#include "game/data/static_data.hpp"
#include "game/race/role_manager.hpp"

namespace tilefall {

class AutoplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("tilefall-autoplay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    RoleManager::Instance().CleanAllRole();
    engine.reset();
    std::filesystem::remove_all(dir);
  }

  // A fresh engine at `level`; `returning` gives an archive past the first-play
  // guide with three keys and a full unlock bar, so the award chain follows the result.
  void start(int level, std::uint64_t seed, bool returning = false) {
    RoleManager::Instance().CleanAllRole();
    engine.reset();
    std::filesystem::remove(dir / "persistentInfo.json");
    StaticData::Instance().Reset();
    GameData::Instance().Reset();
    if (returning) {
      auto info = StaticData::CreatePlayerInfo();
      info->First = false;
      info->Key = 3;
      info->Unlock = 100;
      ASSERT_TRUE(StaticData::Instance().SavePlayerInfo((dir / "persistentInfo.json").string(), *info));
    }
    LaunchOptions o;
    o.dataDir = dir;
    o.assetsDir = TILEFALL_ASSETS;
    o.seed = seed;
    engine = launch(o);
    GameData::Instance().PlayerInfo()->Level = level;
  }

  // Plays up to `options.races` races; returns the report lines.
  std::vector<std::string> play(Autoplay::Options options, std::vector<RaceTrace>* traces = nullptr) {
    Autoplay driver(*engine, options);
    std::vector<std::string> lines;
    driver.onRace = [&](const RaceRecord& r) { lines.push_back(r.json()); };
    for (int guard = 0; guard < 60 * 60 * 10 && driver.step(); ++guard) engine->runFrame();
    if (traces) *traces = driver.traces();
    return lines;
  }

  std::filesystem::path dir;
  std::unique_ptr<eng::Engine> engine;
};

}  // namespace tilefall
