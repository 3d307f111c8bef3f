#include "game/ui/shop_item.hpp"

#include <string>

#include "engine/core/fields.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/data/game_data.hpp"
#include "game/ui/shop_panel.hpp"
#include "game/ui/ui_bind.hpp"

namespace tilefall {

void ShopItem::load(const eng::FieldReader& f) {
  count = f.component<eng::Text>("count");
  icon = f.component<eng::Image>("icon");
  select = f.component<eng::Image>("select");
  bg = f.component<eng::Image>("bg");
}

void ShopItem::onStart() {
  click = getComponent<eng::Button>();
  if (eng::Button* b = click.get()) b->onClick.connect(Bind(this, &ShopItem::Click));
}

ShopPanel* ShopItem::Shop() {
  if (!shop) shop = sceneObject().getComponentInParent<ShopPanel>();
  return shop.get();
}

void ShopItem::InitItem(std::shared_ptr<RoleInfo> role) {
  info = std::move(role);
  UpdateItem();
}

void ShopItem::UpdateItem() {
  if (eng::Text* t = count.get(); t && info) t->setText(std::to_string(info->Price));
}

void ShopItem::UpdatePrice(int price) {
  if (price <= 0) Unlock();
  if (info) info->Price = price;
  UpdateItem();
}

void ShopItem::Unlock() {
  if (eng::Image* b = bg.get()) b->setEnabled(false);
  if (eng::Text* t = count.get()) t->sceneObject().setActive(false);
  isLock = false;
}

void ShopItem::Click() {
  if (isLock) {
    Buy();
  } else if (ShopPanel* s = Shop()) {
    s->SelectItem(this);
  }
}

void ShopItem::Buy() {
  if (!info) return;
  GameData& data = GameData::Instance();
  auto player = data.PlayerInfo();
  if (!player) return;
  int balance = 0;
  switch (info->PriceType) {
    case PriceType::Diamond: balance = player->Diamond; break;
    case PriceType::Gold: balance = player->Gold; break;
    case PriceType::Crown: balance = player->Crown; break;
    default: return;  // an edited table may hold any number
  }
  if (balance <= 0) return;  // nothing to pay with (a debt would pay a negative amount)
  const int pay = balance < info->Price ? balance : info->Price;
  bool spent = false;
  switch (info->PriceType) {
    case PriceType::Diamond: spent = data.UseDiamond(pay); break;
    case PriceType::Gold: spent = data.UseGold(pay); break;
    case PriceType::Crown: spent = data.UseCrown(pay); break;
  }
  if (!spent) return;
  info->Price -= pay;
  BuySucceed();
}

void ShopItem::BuySucceed() {
  if (ShopPanel* s = Shop()) s->BuySucceed(info);
  UpdatePrice(info->Price);
  if (info->Price <= 0)
    if (ShopPanel* s = Shop()) s->SelectItem(this);
}

void ShopItem::Select() {
  if (eng::Image* m = select.get()) m->sceneObject().setActive(true);
}

void ShopItem::CancelSelect() {
  if (eng::Image* m = select.get()) m->sceneObject().setActive(false);
}

void ShopItem::SetBg(std::shared_ptr<const eng::Sprite> sprite) {
  if (eng::Image* b = bg.get()) b->setSprite(std::move(sprite));
}

}  // namespace tilefall
