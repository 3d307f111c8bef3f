#pragma once
// A fresh engine, data folder and archive per test over the game's real
// assets, with the UI root of the main scene and the race director beside
// it, and a UI driver that taps elements by path through scripted input.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/app_paths.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/input.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/template.hpp"
#include "engine/ui/sprite.hpp"
#include "engine/ui/ui_driver.hpp"
#include "game/bridge/host_activity.hpp"
#include "game/data/game_data.hpp"
#include "game/data/static_data.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/player.hpp"
#include "game/race/role_manager.hpp"
#include "game/state/game_state.hpp"
#include "game/ui/task_panel.hpp"
#include "game/register_components.hpp"
#include "game/ui/game_panel.hpp"
#include "game/ui/over_panel.hpp"
#include "game/ui/start_panel.hpp"
#include "game/ui/ui_manager.hpp"
#include "support/fresh_game.hpp"

namespace uitest {

// A host that records every call by method name (advertisements then wait
// for answers that never come, so tests install it only to read events).
class RecordingHost : public tilefall::HostActivity {
 public:
  struct Record {
    std::string method;
    std::vector<tilefall::HostArg> args;
  };
  void Call(const std::string& method, const std::vector<tilefall::HostArg>& args) override {
    calls.push_back({method, args});
  }
  bool CallBool(const std::string&) override { return false; }
  // The string arguments of every call of `method`, joined by commas.
  std::vector<std::string> Of(const std::string& method) const {
    std::vector<std::string> out;
    for (const auto& c : calls) {
      if (c.method != method) continue;
      std::string joined;
      for (const auto& a : c.args)
        if (const auto* s = std::get_if<std::string>(&a)) joined += (joined.empty() ? "" : ",") + *s;
      out.push_back(joined);
    }
    return out;
  }
  std::vector<Record> calls;
};

class RaceUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh.setUp("raceui");
    if (HasFatalFailure()) return;
    dir = fresh.dir();
    engine = std::make_unique<eng::Engine>();
    input = std::make_shared<eng::ScriptedInput>();
    engine->input().setSource(input);
    driver = std::make_unique<eng::UiDriver>(*engine);
  }

  void TearDown() override {
    driver.reset();
    fresh.tearDown(engine);
  }

  // The archive and the tables, as the boot loads them.
  void Boot() { tilefall::StaticData::Instance().InitInfo(); }

  // The UI root alone (with a bare director made on first use), or the whole
  // main-scene layout: director and camera rig under "Game", UI root beside.
  void BuildUi() { ASSERT_NE(engine->instantiate("Prefabs/Scene/UIRoot"), nullptr); }
  void BuildScene() {
    eng::SceneObject& game = engine->createObject("Game");
    ASSERT_NE(engine->instantiate("Prefabs/Scene/BattleManager", &game), nullptr);
    ASSERT_NE(engine->instantiate("Prefabs/Scene/CameraRig", &game), nullptr);
    BuildUi();
  }

  tilefall::UIManager& ui() { return tilefall::UIManager::Instance(); }
  tilefall::StartPanel& start() { return *ui().startPanel; }
  tilefall::GamePanel& hud() { return *ui().gamePanel; }
  tilefall::OverPanel& over() { return *ui().overPanel; }
  tilefall::TaskPanel& tasks() { return *ui().taskPanel; }
  tilefall::BattleManager& director() { return tilefall::BattleManager::Instance(); }
  std::shared_ptr<tilefall::PlayerInfo> info() { return tilefall::GameData::Instance().PlayerInfo(); }
  eng::SceneObject* find(const std::string& path) { return engine->find("UIRoot/" + path); }
  bool active(const std::string& path) {
    eng::SceneObject* o = engine->find("UIRoot/" + path);
    return o && o->activeInHierarchy();
  }
  void frames(int n) { engine->runFrames(n); }
  // Taps a UI element by its path below the UI root and waits for the gesture to finish.
  void tap(const std::string& path) {
    ASSERT_TRUE(driver->tap("UIRoot/" + path)) << path;
    while (!driver->idle()) frames(1);
    frames(1);
  }

  // A runner that stands still (its own steps off) with its hips at a point.
  tilefall::Player& Runner(const std::string& name, int id, bool isAI, eng::Vec3 at = {0, 0, 10}) {
    eng::SceneObject& root = engine->createObject(name);
    eng::SceneObject& hips = engine->createObject("Hips", &root);
    hips.setPosition(at);
    tilefall::Player& p = root.addComponent<tilefall::Player>();
    p.hips = &hips;
    p.isOver = true;
    p.roleName = name;
    p.SetID(id);
    p.SetAI(isAI);
    tilefall::RoleManager::Instance().AddRole(&p);
    if (!isAI) director().player = &p;
    return p;
  }
  // The archive file once every save so far has reached it.
  std::string ArchiveText() const {
    tilefall::StaticData::Instance().FlushSaves();
    std::ifstream in(dir / "persistentInfo.json");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  testsupport::FreshGame fresh;
  std::filesystem::path dir;
  std::unique_ptr<eng::Engine> engine;
  std::shared_ptr<eng::ScriptedInput> input;
  std::unique_ptr<eng::UiDriver> driver;
};

}  // namespace uitest
