#pragma once
// A fresh engine, data folder and archive per test over the game's real
// assets. `StartRace` lays out the director, camera rig and UI root as the
// main scene does and prepares the race of a level.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/app_paths.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/input.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/template.hpp"
#include "engine/physics/physics_body.hpp"
#include "game/bridge/host_activity.hpp"
#include "game/data/game_data.hpp"
#include "game/data/static_data.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/level.hpp"
#include "game/race/player.hpp"
#include "game/race/role_manager.hpp"
#include "game/register_components.hpp"
#include "support/fresh_game.hpp"

namespace tracktest {

class TrackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh.setUp("track");
    if (HasFatalFailure()) return;
    dir = fresh.dir();
    engine = std::make_unique<eng::Engine>(config);
    input = std::make_shared<eng::ScriptedInput>();
    engine->input().setSource(input);
    if (auto* rec = eng::recordingAudio()) rec->clear();
  }

  void TearDown() override {
    fresh.tearDown(engine);
  }

  // Archive and tables, the scene's race objects, and the race of `level` prepared.
  void StartRace(int level = 1, bool withUi = true) {
    tilefall::StaticData::Instance().InitInfo();
    info()->Level = level;
    eng::SceneObject& game = engine->createObject("Game");
    ASSERT_NE(engine->instantiate("Prefabs/Scene/BattleManager", &game), nullptr);
    ASSERT_NE(engine->instantiate("Prefabs/Scene/CameraRig", &game), nullptr);
    if (withUi) {
      ASSERT_NE(engine->instantiate("Prefabs/Scene/UIRoot"), nullptr);
    }
    director().StartGame();
    frames(1);
  }
  // Releases every runner, as the task panel's start button does.
  void Release() {
    director().StartLevel();
    director().StartMove();
    frames(1);
  }

  tilefall::BattleManager& director() { return tilefall::BattleManager::Instance(); }
  std::shared_ptr<tilefall::PlayerInfo> info() { return tilefall::GameData::Instance().PlayerInfo(); }
  tilefall::Level& level() { return *director().level; }
  tilefall::Player& human() { return *director().player; }
  std::vector<tilefall::Player*> runners() { return testsupport::runners(); }
  std::vector<tilefall::Player*> ais() { return testsupport::aiRunners(); }
  void frames(int n) { engine->runFrames(n); }
  eng::RecordingAudio& audio() { return *eng::recordingAudio(); }

  eng::EngineConfig config;
  testsupport::FreshGame fresh;
  std::filesystem::path dir;
  std::unique_ptr<eng::Engine> engine;
  std::shared_ptr<eng::ScriptedInput> input;
};

}  // namespace tracktest
