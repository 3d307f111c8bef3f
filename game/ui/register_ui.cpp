/*
 * Fills the engine's component registry with the HUD, panel and task types, pairing each class
 * with the text name a template uses for it, so it has to run before a template naming one of them
 * is loaded.
 */
#include "engine/core/template.hpp"
#include "game/ui/task_item.hpp"
#include "game/ui/task_panel.hpp"
#include "game/register_components.hpp"
#include "game/ui/adapters/vertical_stack.hpp"
#include "game/ui/base_panel.hpp"
#include "game/ui/game_panel.hpp"
#include "game/ui/over_panel.hpp"
#include "game/ui/randking_item.hpp"
#include "game/ui/ranking_item.hpp"
#include "game/ui/shop_scroll_rect.hpp"
#include "game/ui/speed_up_btn.hpp"
#include "game/ui/start_panel.hpp"
#include "game/ui/ui_manager.hpp"

namespace tilefall {

// Component types of this folder (and the task panel of the race) that templates may name.
void registerUiComponents() {
  auto& r = eng::componentRegistry();
  r.add<BasePanel>("BasePanel");
  r.add<UIManager>("UIManager");
  r.add<StartPanel>("StartPanel");
  r.add<GamePanel>("GamePanel");
  r.add<OverPanel>("OverPanel");
  r.add<TaskPanel>("TaskPanel");
  r.add<TaskItem>("TaskItem");
  r.add<RankingItem>("RankingItem");
  // RankingItem and RandkingItem are two different types; the strings are matched as text, so
  // their spelling must agree with the templates.
  r.add<RandkingItem>("RandkingItem");
  r.add<SpeedUpBtn>("SpeedUpBtn");
  r.add<ShopScrollRect>("ShopScrollRect");
  r.add<VerticalStack>("VerticalStack");
}

}  // namespace tilefall
