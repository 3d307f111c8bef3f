/*
 * Turns taps on one skin card into payments while it is locked and into a selection once it is
 * free. Click leads to Buy, which takes the money through GameData, lowers the price in the shared
 * row and then has the shop save that row before the card redraws. Label feedback starts from the
 * rest positions taken in onStart, so a tap that interrupts a running animation cannot shift a
 * label for good.
 */
#include "game/ui/shop_item.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/fields.hpp"
#include "engine/core/math.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/tween.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/data/game_data.hpp"
#include "game/ui/shop_panel.hpp"
#include "game/ui/ui_bind.hpp"
#include "game/ui/ui_sounds.hpp"

namespace tilefall {

void ShopItem::load(const eng::FieldReader& f) {
  count = f.component<eng::Text>("count");
  icon = f.component<eng::Image>("icon");
  select = f.component<eng::Image>("select");
  bg = f.component<eng::Image>("bg");
  paid = f.component<eng::Text>("paid");
}

void ShopItem::onStart() {
  click = getComponent<eng::Button>();
  // The feedback moves these labels and always brings them back here.
  if (eng::Text* t = count.get()) countRest_ = t->sceneObject().localPosition();
  if (eng::Text* t = paid.get()) paidRest_ = t->sceneObject().localPosition();
  // Until this is set the rest positions are zero, and a shake would throw the price to its
  // parent's origin.
  restsTaken_ = true;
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

// Writes the price to the row as well as the label, so the shared row follows the recorded price
// the shop passes in. Zero or less unlocks the card, and nothing in this class locks it again.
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
  if (balance <= 0) {  // nothing to pay with (a debt would pay a negative amount)
    Refuse();
    return;
  }
  // Pays what the player has, up to the price: with a price of 300, a balance of 120 pays 120 and
  // leaves 180, while a balance of 500 pays 300 and leaves 0.
  const int pay = balance < info->Price ? balance : info->Price;
  bool spent = false;
  switch (info->PriceType) {
    case PriceType::Diamond: spent = data.UseDiamond(pay); break;
    case PriceType::Gold: spent = data.UseGold(pay); break;
    case PriceType::Crown: spent = data.UseCrown(pay); break;
  }
  // The price falls only after the data layer reports the money as taken.
  if (!spent) return;
  info->Price -= pay;
  // Saves the row, so the price must already be lowered; at zero it also unlocks and selects the
  // skin.
  BuySucceed();
  if (info->Price > 0) ShowPaid(pay);
  else Celebrate();
}

// The feedback runs on real time, so it plays the same under a held clock.
void ShopItem::Refuse() {
  PlayUiSound(UiSound::No);
  eng::Text* t = count.get();
  if (!t || !restsTaken_) return;
  eng::SceneObject& o = t->sceneObject();
  engine().tweens().killAll(&o, true);
  const eng::Vec3 rest = countRest_;
  // Three fading swings of 18 units either side.
  engine().tweens()
      .value(&o, 0.0f, 1.0f, 0.4f,
             [&o, rest](float k) {
               eng::Vec3 p = rest;
               // The sine makes three full turns as k goes from 0 to 1, and 1 - k shrinks them: at
               // k = 1/12 the shift is 18 * 11/12 = 16.5. At k = 1 it is zero, so the label ends
               // at rest.
               p.x += 18.0f * std::sin(k * 6.0f * eng::kPi) * (1.0f - k);
               o.setLocalPosition(p);
             })
      .setEase(eng::Ease::Linear)
      .setRealTime();
}

void ShopItem::ShowPaid(int amount) {
  PlayUiSound(UiSound::Coin);
  if (eng::Text* c = count.get()) {
    // The price that is left swells once, so the eye goes to it.
    eng::SceneObject& o = c->sceneObject();
    // A second payment can arrive during the swell; without this reset the new one would start
    // from a half-grown label.
    engine().tweens().killAll(&o, true);
    o.setLocalPosition(countRest_);
    o.setLocalScale({1, 1, 1});
    engine().tweens().scale(o, {1.25f, 1.25f, 1.0f}, 0.15f).setLoops(2, eng::LoopType::Yoyo).setRealTime();
  }
  eng::Text* t = paid.get();
  if (!t || !restsTaken_) return;
  eng::SceneObject& o = t->sceneObject();
  engine().tweens().killAll(&o, true);
  // The longest text, a minus sign and ten digits, takes 12 bytes with its terminator.
  char buf[16];
  std::snprintf(buf, sizeof buf, "-%d", amount);
  t->setText(buf);
  o.setLocalPosition(paidRest_);
  o.setActive(true);
  eng::Vec3 up = paidRest_;
  up.y += 70.0f;
  engine().tweens().localMove(o, up, 1.2f).setEase(eng::Ease::OutCubic).setRealTime().onComplete([&o] {
    o.setActive(false);
  });
}

void ShopItem::Celebrate() {
  PlayUiSound(UiSound::Unlock);
  // The label may still be floating from an earlier instalment.
  if (eng::Text* t = paid.get()) t->sceneObject().setActive(false);
  eng::SceneObject& o = sceneObject();
  engine().tweens().killAll(&o, true);
  o.setLocalScale({1, 1, 1});
  engine().tweens()
      .scale(o, {1.15f, 1.15f, 1.0f}, 0.18f)
      .setEase(eng::Ease::OutBack)
      .setLoops(2, eng::LoopType::Yoyo)
      .setRealTime();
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
