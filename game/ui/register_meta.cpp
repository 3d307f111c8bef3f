#include "engine/core/template.hpp"
#include "game/register_components.hpp"
#include "game/ui/exit_panel.hpp"
#include "game/ui/shop_item.hpp"
#include "game/ui/shop_panel.hpp"
#include "game/ui/skin_model.hpp"
#include "game/ui/skin_panel.hpp"
#include "game/ui/treasure_box_item.hpp"
#include "game/ui/treasure_box_panel.hpp"

namespace tilefall {

// The between-races panels (shop, skin unlock, treasure boxes, exit) and the skin models.
void registerMetaComponents() {
  auto& r = eng::componentRegistry();
  r.add<ShopPanel>("ShopPanel");
  r.add<ShopItem>("ShopItem");
  r.add<SkinModel>("SkinModel");
  r.add<SkinPanel>("SkinPanel");
  r.add<TreasureBoxPanel>("TreasureBoxPanel");
  r.add<TreasureBoxItem>("TreasureBoxItem");
  r.add<ExitPanel>("ExitPanel");
}

}  // namespace tilefall
