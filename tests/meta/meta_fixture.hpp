#pragma once
// The main scene's director, camera rig and UI root over the real assets,
// with a fresh data folder and archive per test, scripted input driven
// through the UI driver, and optionally a recording host that answers
// advertisement requests only when a test says so (without a host every
// request completes at once).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/app_paths.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/input.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/template.hpp"
#include "engine/ui/ui_driver.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/bridge/ad_control.hpp"
#include "game/bridge/android_control.hpp"
#include "game/bridge/android_helper.hpp"
#include "game/bridge/host_activity.hpp"
#include "game/data/game_data.hpp"
#include "game/data/static_data.hpp"
#include "game/race/role_manager.hpp"
#include "game/register_components.hpp"
#include "game/ui/base_panel.hpp"
#include "game/ui/ui_manager.hpp"
#include "support/fresh_game.hpp"

namespace metatest {

struct RecordingHost : tilefall::HostActivity {
  struct CallRecord {
    std::string method;
    std::string arg;
  };
  std::vector<CallRecord> calls;
  void Call(const std::string& method, const std::vector<tilefall::HostArg>& args) override {
    std::string first;
    if (!args.empty())
      if (const auto* s = std::get_if<std::string>(&args[0])) first = *s;
    calls.push_back({method, first});
  }
  bool CallBool(const std::string& method) override {
    calls.push_back({method, {}});
    return true;
  }
  int count(const std::string& method, const std::string& arg) const {
    int n = 0;
    for (const auto& c : calls) n += c.method == method && c.arg == arg;
    return n;
  }
};

class MetaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh.setUp("meta");
    if (HasFatalFailure()) return;
    dir = fresh.dir();
    tilefall::AndroidControl::Depose();
    tilefall::AdControl::Depose();
    tilefall::SetHost(nullptr);
    engine = std::make_unique<eng::Engine>();
    input = std::make_shared<eng::ScriptedInput>();
    engine->input().setSource(input);
    driver = std::make_unique<eng::UiDriver>(*engine);
    tilefall::StaticData::Instance().InitInfo();
  }

  void TearDown() override {
    driver.reset();
    fresh.tearDown(engine);
  }

  // Director and rig under "Game", the UI root at the top, as the main scene has them;
  // one frame runs every set-up.
  void BuildScene() {
    eng::SceneObject& game = engine->createObject("Game");
    ASSERT_NE(engine->instantiate("Prefabs/Scene/BattleManager", &game), nullptr);
    ASSERT_NE(engine->instantiate("Prefabs/Scene/CameraRig", &game), nullptr);
    ASSERT_NE(engine->instantiate("Prefabs/Scene/UIRoot"), nullptr);
    engine->createObject("AndroidHelper").addComponent<tilefall::AndroidHelper>();
    frames(1);
  }

  // From now on advertisements wait for an answer.
  void UseHost() {
    host = std::make_shared<RecordingHost>();
    tilefall::SetHost(host);
  }
  // The host's answer, delivered in the next frame as on the phone.
  void Answer(const std::string& message) {
    tilefall::AndroidHelper::Post(message);
    frames(1);
  }

  // A tap through the input layer, with the frames it takes (press, release, one more).
  void Tap(const std::string& path) {
    ASSERT_TRUE(driver->tap(path)) << path;
    frames(3);
  }
  void frames(int n) { engine->runFrames(n); }
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

  std::shared_ptr<tilefall::PlayerInfo> info() { return tilefall::GameData::Instance().PlayerInfo(); }
  tilefall::UIManager& ui() { return tilefall::UIManager::Instance(); }
  // The archive as a fresh process would read it.
  std::shared_ptr<tilefall::PlayerInfo> onDisk() {
    tilefall::StaticData::Instance().FlushSaves();
    return tilefall::StaticData::Instance().LoadPlayerInfo(tilefall::StaticData::Instance().ArchiveFilePath());
  }
  // Every skin owned except the given ones.
  void OwnAllBut(const std::vector<int>& unowned) {
    auto p = info();
    p->RolePriceInfoList.clear();
    for (const auto& [id, row] : tilefall::StaticData::Instance().roleInfoDic)
      if (std::find(unowned.begin(), unowned.end(), id) == unowned.end()) p->RolePriceInfoList.push_back({id, 0});
    tilefall::GameData::Instance().Save();
  }

  // The model parts the UI hands the renderer in this frame from below `root`.
  int DrawnModelParts(const eng::SceneObject* root) {
    int n = 0;
    if (!root) return n;
    for (const eng::UiModelCommand& m : eng::UiSystem::of(*engine).drawList().models)
      n += m.renderer->sceneObject().isChildOf(*root);
    return n;
  }

  testsupport::FreshGame fresh;
  std::filesystem::path dir;
  std::unique_ptr<eng::Engine> engine;
  std::shared_ptr<eng::ScriptedInput> input;
  std::unique_ptr<eng::UiDriver> driver;
  std::shared_ptr<RecordingHost> host;
};

}  // namespace metatest
