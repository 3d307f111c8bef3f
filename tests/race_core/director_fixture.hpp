#pragma once
// The whole race on the real assets: the archive, the tables, the director,
// the camera rig and the UI root, started the way the boot starts them.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/physics_body.hpp"
#include "engine/ui/ui_driver.hpp"
#include "game/bridge/ad_control.hpp"
#include "game/bridge/android_control.hpp"
#include "game/bridge/host_activity.hpp"
#include "game/race/cube.hpp"
#include "game/race/level.hpp"
#include "game/race/player.hpp"
#include "game/race/terminus.hpp"
#include "game/state/game_state.hpp"
#include "game/ui/game_panel.hpp"
#include "game/ui/over_panel.hpp"
#include "game/ui/start_panel.hpp"
#include "game/ui/task_panel.hpp"
#include "game/ui/ui_manager.hpp"
#include "race_fixture.hpp"

namespace racetest {

// A host that records its calls and answers nothing by itself.
struct SilentHost : tilefall::HostActivity {
  std::vector<std::string> calls;
  void Call(const std::string& method, const std::vector<tilefall::HostArg>& args) override {
    std::string line = method;
    for (const auto& a : args)
      if (const auto* s = std::get_if<std::string>(&a)) line += " " + *s;
    calls.push_back(line);
  }
  bool CallBool(const std::string&) override { return true; }
};

class DirectorTest : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    tilefall::SetHost(nullptr);
    tilefall::AndroidControl::Depose();
    tilefall::AdControl::Depose();
  }
  void TearDown() override {
    tilefall::SetHost(nullptr);
    RaceTest::TearDown();
  }

  // Boots at level `level` (the archive is fresh otherwise) and runs the first frame.
  void Start(int level = 1) {
    Boot();
    info()->Level = level;
    BuildScene();
    director().StartGame();
    for (const auto& r : tilefall::RoleManager::Instance().GetRoleList()) startTiles.push_back(r->id);
    frames(1);
  }

  // Where each runner of the first field was created, in registry order (before its first probe).
  std::vector<int> startTiles;

  // The host's answer that the rewarded advertisement was watched.
  static void AdCompleted() { tilefall::AndroidControl::Instance().CompleteCallback(); }

  tilefall::UIManager& ui() { return tilefall::UIManager::Instance(); }
  tilefall::Player& human() { return *director().player; }
  tilefall::Level& level() { return *director().level; }
  std::vector<tilefall::Player*> runners() { return testsupport::runners(); }
  std::vector<tilefall::Player*> ais() { return testsupport::aiRunners(); }

  // A point of the screen with no UI element over it: where a start tap goes.
  eng::Vec2 openScreen() {
    eng::UiDriver d(*engine);
    for (float y = 100; y < 900; y += 40)
      for (float x = 40; x < 520; x += 40)
        if (!d.hitAt({x, y})) return {x, y};
    ADD_FAILURE() << "the start panel covers the whole screen";
    return {};
  }
  void startTap() {
    input->tap(openScreen());
    frames(2);
  }
  // The task panel's start button, through the UI as a finger presses it.
  void pressStartButton() {
    eng::UiDriver d(*engine);
    ASSERT_TRUE(d.tap("UIRoot/TaskPanel/Start/Panel/StartLevel"));
    for (int i = 0; i < 4 && !d.idle(); ++i) frames(1);
    frames(1);
  }
  // Start tap and start button: the runners run.
  void Race() {
    startTap();
    ASSERT_TRUE(director().IsStartLevel);
    pressStartButton();
  }
  void arrive(tilefall::Player& p) { level().terminus->Victory(p); }
  bool kinematic(const tilefall::Player& p) {
    for (const auto& b : p.rigidbodys)
      if (b && !b->isKinematic()) return false;
    return !p.rigidbodys.empty();
  }
};

}  // namespace racetest
