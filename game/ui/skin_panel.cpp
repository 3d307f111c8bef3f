/*
 * Offers the player one random skin that is still unowned, in return for a rewarded advertisement.
 * Showing the panel picks a table row and puts a model copy from the shop on the stand; the pick
 * stays in roleInfo, which the advertisement's reward later reads to unlock and select that skin.
 * Closing destroys the copy and returns control to the result panel's award chain. Ownership is
 * judged by IsRoleOwned, on which the candidate list is built.
 */
#include "game/ui/skin_panel.hpp"

#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/state_flags.hpp"
#include "engine/ui/text.hpp"
#include "game/bridge/ad_control.hpp"
#include "game/core/timer_system.hpp"
#include "game/data/game_data.hpp"
#include "game/data/static_data.hpp"
#include "game/ui/over_panel.hpp"
#include "game/ui/shop_panel.hpp"
#include "game/ui/ui_bind.hpp"
#include "game/ui/ui_manager.hpp"
#include "game/ui/ui_sounds.hpp"

namespace tilefall {

namespace {

template <class T>
void SetActive(const eng::Ref<T>& c, bool on) {
  if (T* t = c.get()) t->sceneObject().setActive(on);
}

// Rows of the skins the player does not own, in table order.
std::vector<std::shared_ptr<RoleInfo>> Candidates() {
  // The pointers are shared with the static table, so a later write to a chosen row changes the
  // table's own entry.
  std::vector<std::shared_ptr<RoleInfo>> out;
  auto player = GameData::Instance().PlayerInfo();
  if (!player) return out;
  for (const auto& [id, row] : StaticData::Instance().roleInfoDic)
    if (!IsRoleOwned(*player, id)) out.push_back(row);
  return out;
}

}  // namespace

bool IsRoleOwned(const PlayerInfo& player, int id) {
  // A remaining price below 0 can only come from an edited file; the shop
  // treats it as unlocked, so it must not be offered as a new skin either.
  for (const RolePriceInfo& e : player.RolePriceInfoList)
    if (e.ID == id && e.Price <= 0) return true;
  return false;
}

void SkinPanel::load(const eng::FieldReader& f) {
  unlock = f.component<eng::Button>("unlock");
  close = f.component<eng::Button>("close");
  rolePos = f.object("rolePos");
}

void SkinPanel::onStart() {
  if (eng::Button* b = close.get()) b->onClick.connect(Bind(this, &SkinPanel::Close));
  if (eng::Button* b = unlock.get()) b->onClick.connect(Bind(this, &SkinPanel::UnLock));
}

void SkinPanel::Show() {
  if (Candidates().empty()) return;
  BasePanel::Show();
  SetActive(unlock, true);
  SetActive(close, false);
  // An earlier showing may have ended with the caption for an unlocked skin, so the refusal is put
  // back.
  SetCloseCaption(false);
  TimerSystem::Instance().AddTimeTask(BindNoArgs(this, &SkinPanel::ShowCloseBtn), 2.0f, 1, false,
                                      PETimeMeasure::Second);
  ShowRole();
}

void SkinPanel::ShowRole() {
  const auto candidates = Candidates();
  if (candidates.empty()) return;
  // For three candidates the call is range(0, 3); an index of 3 would lie past the end, so the
  // upper bound has to be exclusive. The choice is stored before the model is made, so the unlock
  // does not depend on a copy coming back.
  roleInfo = candidates[static_cast<std::size_t>(engine().random().range(0, static_cast<int>(candidates.size())))];
  // One offer at a time: a copy left from an earlier showing goes.
  if (eng::SceneObject* old = role.get()) engine().destroy(*old);
  role.reset();
  ShopPanel* shop = ShopPanel::Find();
  eng::SceneObject* copy = shop ? shop->GetRoleGo(*roleInfo) : nullptr;
  if (!copy) return;
  copy->setParent(rolePos.get(), false);
  copy->setLocalPosition({0, 0, 0});
  copy->setLocalScale({1.5f, 1.5f, 1.5f});
  copy->setActive(true);
  role = copy;
  if (auto* flags = copy->getComponent<eng::StateFlags>()) flags->set("IsShow", true);
}

void SkinPanel::ShowCloseBtn() { SetActive(close, true); }

void SkinPanel::SetCloseCaption(bool unlocked) {
  eng::Button* b = close.get();
  eng::Text* caption = b ? b->sceneObject().getComponentInChildren<eng::Text>(true) : nullptr;
  if (caption) caption->setText(unlocked ? "继续" : "不了，谢谢");
}

void SkinPanel::UnLock() {
  // The cast picks the overload without parameters; the bare name would be ambiguous between the
  // two.
  AdControl::Instance().ShowRwAd("skin_video", Bind(this, static_cast<void (SkinPanel::*)()>(&SkinPanel::UnLockSkin)),
                                 nothingClose_, nothingFail_);
}

void SkinPanel::UnLockSkin() {
  if (!roleInfo) return;
  // A price of 0 marks the skin as paid. It is written before the row goes to the shop or, when
  // there is no shop panel, straight to the game data.
  roleInfo->Price = 0;
  GameData::Instance().SelectRole(roleInfo->ID);
  if (ShopPanel* shop = ShopPanel::Find()) shop->BuySucceed(roleInfo);
  else GameData::Instance().UpdateRoleInfo(*roleInfo);
  SetActive(unlock, false);
  SetActive(close, true);
  SetCloseCaption(true);
  PlayUiSound(UiSound::Unlock);
  if (eng::SceneObject* r = role.get())
    if (auto* flags = r->getComponent<eng::StateFlags>()) flags->set("IsSelect", true);
}

void SkinPanel::UnLockSkin(bool isShow) {
  if (isShow) UnLockSkin();
}

void SkinPanel::Close() {
  BasePanel::Close();
  if (eng::SceneObject* r = role.get()) engine().destroy(*r);
  role.reset();
  if (OverPanel* over = UIManager::Instance().overPanel.get()) over->ShowAwardPanel();
}

}  // namespace tilefall
