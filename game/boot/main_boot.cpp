#include "game/boot/main_boot.hpp"

#include <string>
#include <utility>

#include "engine/core/engine.hpp"
#include "game/boot/save_watch.hpp"
#include "game/bridge/ad_control.hpp"
#include "game/data/static_data.hpp"
#include "game/race/battle_manager.hpp"
#include "game/ui/exit_panel.hpp"

namespace tilefall {

void Main::onCreate() {
  StaticData::Instance().InitInfo();
  eng::Engine& e = engine();
  SaveWatch::Ensure(e);
  // Without skins there is no runner, without levels no level can be passed,
  // without tasks every level passes: the game cannot be played.
  const StaticData& data = StaticData::Instance();
  for (const auto& [name, rows] : {std::pair{"RoleInfo", data.roleInfoDic.size()},
                                   std::pair{"LevelInfo", data.levelInfoDic.size()},
                                   std::pair{"TaskInfo", data.taskInfoDic.size()}}) {
    if (rows == 0) {
      e.fail("the table " + std::string(StaticData::ConfigPath) + name + " is missing, unreadable or empty");
      return;
    }
  }
  e.input().multiTouchEnabled = false;
  // A phone would also be told never to dim the screen; the desktop has no such setting.
  e.time().targetFrameRate = 60;
}

void Main::onStart() {
  BattleManager::Instance().StartGame();
  AdControl::Instance().ShowSplash();
  AdControl::Instance().ShowBanner();
}

void Main::onFrame() {
  // The back key asks before quitting, over whatever is showing.
  if (engine().input().keyDown(eng::Key::Escape))
    if (ExitPanel* exit = ExitPanel::Find()) exit->Open();
}

}  // namespace tilefall
