/*
 * Ties three parallel sequences together by position: the skin rows of the static table, the item
 * cards and the display models, so one index addresses a skin in all of them. onStart binds models
 * and then cards to the rows, after which the recorded prices and the selected skin are laid over
 * them. Payments come in from the cards through BuySucceed, which saves the row and reveals its
 * model; selections come in through SelectItem, which stores the choice and moves the marker and
 * the model's flag. Show repeats the price and selection passes because both can change while the
 * shop is closed.
 */
#include "game/ui/shop_panel.hpp"

#include <cstdio>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/sprite.hpp"
#include "engine/ui/state_flags.hpp"
#include "engine/ui/text.hpp"
#include "game/core/dictionary_extension.hpp"
#include "game/data/game_data.hpp"
#include "game/data/static_data.hpp"
#include "game/race/battle_manager.hpp"
#include "game/ui/shop_item.hpp"
#include "game/ui/skin_model.hpp"
#include "game/ui/ui_bind.hpp"
#include "game/ui/ui_manager.hpp"

namespace tilefall {

namespace {

void SetNumber(const eng::Ref<eng::Text>& label, int value) {
  if (eng::Text* t = label.get()) t->setText(std::to_string(value));
}

// "Textures/UI/img_" + the item's number from 02 (two digits below 10) + "_frame@3x".
std::string BackgroundPath(std::size_t number) {
  // Sixteen characters before the number, at most 20 digits and nine after it make 46 bytes with
  // the terminator.
  char path[64];
  std::snprintf(path, sizeof path, "Textures/UI/img_%02zu_frame@3x", number);
  return path;
}

}  // namespace

// Counts rows in the table's iteration order: with IDs 10, 20 and 30, ID 30 gives 2. Callers may
// pass the -1 of an unknown ID straight to ActivateModel, which ignores it.
int RoleIndex(int id) {
  int r = 0;
  for (const auto& [rowId, row] : StaticData::Instance().roleInfoDic) {
    if (rowId == id) return r;
    ++r;
  }
  return -1;
}

ShopPanel* ShopPanel::Find() {
  UIManager* ui = UIManager::m_instance.get();
  return ui ? dynamic_cast<ShopPanel*>(ui->shopPanel.get()) : nullptr;
}

void ShopPanel::load(const eng::FieldReader& f) {
  gold = f.component<eng::Text>("gold");
  crown = f.component<eng::Text>("crown");
  diamond = f.component<eng::Text>("diamond");
  close = f.component<eng::Button>("close");
  roleGo = f.object("roleGo");
}

// The hook stays in GameData after this panel is destroyed, so it holds a Ref it can test instead
// of a bare this.
void ShopPanel::onCreate() {
  BasePanel::onCreate();
  // Skin awards of the treasure boxes are recorded through this shop; with the
  // shop gone the data layer records them itself.
  GameData::Instance().buySucceed = [self = eng::Ref<ShopPanel>(this)](const std::shared_ptr<RoleInfo>& row) {
    if (!row) return;
    if (ShopPanel* shop = self.get()) shop->BuySucceed(row);
    else GameData::Instance().UpdateRoleInfo(*row);
  };
}

void ShopPanel::onStart() {
  animator.clear();
  if (eng::SceneObject* models = roleGo.get()) {
    std::vector<eng::StateFlags*> flags;
    models->getComponentsInChildren(flags, true);
    for (eng::StateFlags* f : flags) animator.emplace_back(f);
  }
  // Models are bound to the rows by index, as the items are.
  std::size_t r = 0;
  for (const auto& [id, row] : StaticData::Instance().roleInfoDic) {
    if (r >= animator.size()) {
      eng::log::warning("the shop has no model for skin " + std::to_string(id));
      break;
    }
    if (SkinModel* m = animator[r]->getComponent<SkinModel>()) m->SetRole(row);
    ++r;
  }
  // Must come before Init, whose price and selection passes switch the paid and selected models
  // back on.
  for (const auto& a : animator) a->sceneObject().setActive(false);
  if (eng::Button* b = close.get()) b->onClick.connect(Bind(this, &ShopPanel::Close));
  Init();
}

// Passing false leaves inactive cards out. An inactive card would move the later ones down an
// index and pair them with the wrong rows and models, so cards have to stay active.
void ShopPanel::CollectItems(std::vector<ShopItem*>& out) const {
  out.clear();
  sceneObject().getComponentsInChildren(out, false);
}

void ShopPanel::Init() {
  CollectItems(items_);
  // The first item keeps the background the template gives it.
  for (std::size_t k = 1; k < items_.size(); ++k)
    if (auto sprite = eng::loadSprite(BackgroundPath(k + 1))) items_[k]->SetBg(std::move(sprite));

  std::size_t r = 0;
  for (const auto& [id, row] : StaticData::Instance().roleInfoDic) {
    if (r >= items_.size()) {
      eng::log::warning("the shop has no item for skin " + std::to_string(id));
      break;
    }
    ShopItem* item = items_[r];
    item->shop = this;
    item->InitItem(row);
    // Added in table order, which SelectItem relies on when it turns a map position into a model
    // index.
    shopItemDic.Add(id, eng::Ref<ShopItem>(item));
    ++r;
  }
  // Needs the filled map: it replaces the table prices just shown with the player's recorded ones.
  UpdatePrice();
  UpdateSelect();
}

void ShopPanel::Show() {
  if (eng::SceneObject* models = roleGo.get()) models->setActive(true);
  BasePanel::Show();
  UpdateUI();
  UpdatePrice();
  UpdateSelect();
}

void ShopPanel::Close() {
  if (eng::SceneObject* models = roleGo.get()) models->setActive(false);
  BasePanel::Close();
}

void ShopPanel::UpdateUI() {
  auto info = GameData::Instance().PlayerInfo();
  if (!info) return;
  SetNumber(gold, info->Gold);
  SetNumber(crown, info->Crown);
  SetNumber(diamond, info->Diamond);
}

// Skins without an entry in the player's list keep the price of their row. An entry is enough to
// show the model, even when part of the price is still due.
void ShopPanel::UpdatePrice() {
  auto info = GameData::Instance().PlayerInfo();
  if (!info) return;
  for (const RolePriceInfo& e : info->RolePriceInfoList) {
    const eng::Ref<ShopItem> item = DictionaryExtension::TryGet(shopItemDic, e.ID);
    if (ShopItem* i = item.get()) i->UpdatePrice(e.Price);
    ActivateModel(RoleIndex(e.ID));
  }
}

void ShopPanel::UpdateSelect() {
  CollectItems(items_);
  if (ShopItem* old = selectItem.get()) {
    old->CancelSelect();
    // The selection may have changed outside the shop (an unlock, a box award):
    // the old model stops its selected animation with its marker.
    for (std::size_t j = 0; j < items_.size(); ++j)
      if (items_[j] == old) SetModelFlag(static_cast<int>(j), false);
  }
  auto info = GameData::Instance().PlayerInfo();
  // Without player data, or with an ID that has no card, the selection becomes empty and no marker
  // is shown.
  selectItem = info ? DictionaryExtension::TryGet(shopItemDic, info->SelectRoleID) : eng::Ref<ShopItem>();
  ShopItem* item = selectItem.get();
  if (!item) return;
  item->Select();
  for (std::size_t j = 0; j < items_.size(); ++j) {
    if (items_[j] != item) continue;
    SetModelFlag(static_cast<int>(j), true);
    ActivateModel(static_cast<int>(j));
    break;
  }
}

// The old model's flag is cleared while selectItem still names the old card. With no old card the
// lookup gives -1, which SetModelFlag ignores.
void ShopPanel::SelectItem(ShopItem* item) {
  if (!item || !item->info) return;
  // Indices in the map's order, which is table order.
  auto indexOf = [this](const ShopItem* wanted) {
    int k = 0;
    for (const auto& [id, it] : shopItemDic) {
      if (wanted && it.get() == wanted) return k;
      ++k;
    }
    return -1;
  };
  SetModelFlag(indexOf(selectItem.get()), false);
  GameData::Instance().SelectRole(item->info->ID);
  // The old marker goes off before the new one comes on. When the selected card is tapped again
  // both are the same card, and the reverse order would leave it unmarked.
  if (ShopItem* old = selectItem.get()) old->CancelSelect();
  selectItem = item;
  item->Select();
  SetModelFlag(indexOf(item), true);
  // Comes last, once SelectRole has been given the new ID.
  BattleManager::Instance().ChangeRole();
}

// Expects the row to hold its new price already, since the row is saved as it stands. Instalments
// come through here as well as the final payment.
void ShopPanel::BuySucceed(const std::shared_ptr<RoleInfo>& info) {
  if (!info) return;
  UpdateUI();
  GameData::Instance().UpdateRoleInfo(*info);
  ShowRole(*info);
}

void ShopPanel::ShowRole(const RoleInfo& info) { ActivateModel(RoleIndex(info.ID)); }

eng::SceneObject* ShopPanel::GetRoleGo(const RoleInfo& info) {
  const int r = RoleIndex(info.ID);
  // Covers an unknown ID, a row beyond the last model and a model that has been destroyed.
  if (r < 0 || r >= static_cast<int>(animator.size()) || !animator[static_cast<std::size_t>(r)]) return nullptr;
  SkinModel* model = animator[static_cast<std::size_t>(r)]->getComponent<SkinModel>();
  if (!model) {
    eng::log::warning("the shop's model of skin " + std::to_string(info.ID) + " is not a skin model");
    return nullptr;
  }
  return model->Clone();
}

void ShopPanel::SetModelFlag(int index, bool isSelect) {
  if (index < 0 || index >= static_cast<int>(animator.size())) return;
  // A flag set on a hidden model is not lost: SkinModel reads its flags again when it is enabled.
  if (eng::StateFlags* f = animator[static_cast<std::size_t>(index)].get()) f->set("IsSelect", isSelect);
}

void ShopPanel::ActivateModel(int index) {
  // Returning here also keeps the picture of a skin that has no model, so its card does not end up
  // blank.
  if (index < 0 || index >= static_cast<int>(animator.size())) return;
  if (eng::StateFlags* f = animator[static_cast<std::size_t>(index)].get()) f->sceneObject().setActive(true);
  // The model stands in its cell in place of the picture, which would show round it.
  if (index < static_cast<int>(items_.size()))
    if (eng::Image* pic = items_[static_cast<std::size_t>(index)]->icon.get()) pic->sceneObject().setActive(false);
}

}  // namespace tilefall
