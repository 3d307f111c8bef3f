#pragma once
// A fresh engine, data folder and archive per test over the game's real
// assets, with scripted input and the recording audio backend. `BuildScene`
// lays the race out as the main scene does (director and camera rig under
// one parent, the UI root beside them) without the boot component, so each
// test decides when the game starts.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio.hpp"
#include "engine/core/app_paths.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/input.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/template.hpp"
#include "game/data/game_data.hpp"
#include "game/data/static_data.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/role_manager.hpp"
#include "game/register_components.hpp"
#include "support/fresh_game.hpp"

namespace racetest {

class RaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh.setUp("race");
    if (HasFatalFailure()) return;
    dir = fresh.dir();
    engine = std::make_unique<eng::Engine>();
    input = std::make_shared<eng::ScriptedInput>();
    engine->input().setSource(input);
    if (auto* rec = eng::recordingAudio()) rec->clear();
  }

  void TearDown() override {
    fresh.tearDown(engine);
  }

  // The archive and the tables, as the boot loads them.
  void Boot() { tilefall::StaticData::Instance().InitInfo(); }

  // Director and rig under "Game", the UI root at the top, as in the main scene.
  void BuildScene(bool withUi = true) {
    eng::SceneObject& game = engine->createObject("Game");
    ASSERT_NE(engine->instantiate("Prefabs/Scene/BattleManager", &game), nullptr);
    ASSERT_NE(engine->instantiate("Prefabs/Scene/CameraRig", &game), nullptr);
    if (withUi) {
      ASSERT_NE(engine->instantiate("Prefabs/Scene/UIRoot"), nullptr);
    }
  }

  tilefall::BattleManager& director() { return tilefall::BattleManager::Instance(); }
  std::shared_ptr<tilefall::PlayerInfo> info() { return tilefall::GameData::Instance().PlayerInfo(); }
  eng::RecordingAudio& audio() { return *eng::recordingAudio(); }
  void frames(int n) { engine->runFrames(n); }

  testsupport::FreshGame fresh;
  std::filesystem::path dir;
  std::unique_ptr<eng::Engine> engine;
  std::shared_ptr<eng::ScriptedInput> input;
};

}  // namespace racetest
