/*
 * Runs the treasure box round: it reveals the awards, closes and shuffles the boxes in appearance,
 * and lets the player open some with keys. The awards shown in the reveal are not bound to their
 * boxes; Open draws one at random from those left and removes it from the list. When the keys run
 * out, an advertisement can add three more, or the exit button leads back to the result panel's
 * award chain. openCount holds the keys left and lookCount the advertisements left.
 */
#include "game/ui/treasure_box_panel.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/bridge/ad_control.hpp"
#include "game/core/timer_system.hpp"
#include "game/data/game_data.hpp"
#include "game/data/static_data.hpp"
#include "game/ui/over_panel.hpp"
#include "game/ui/skin_panel.hpp"
#include "game/ui/treasure_box_item.hpp"
#include "game/ui/ui_bind.hpp"
#include "game/ui/ui_manager.hpp"

namespace tilefall {

namespace {

template <class T>
void SetActive(const eng::Ref<T>& c, bool on) {
  if (T* t = c.get()) t->sceneObject().setActive(on);
}

}  // namespace

void TreasureBoxPanel::load(const eng::FieldReader& f) {
  gold = f.component<eng::Text>("gold");
  ad = f.component<eng::Button>("ad");
  next = f.component<eng::Button>("next");
  role = f.object("role");
  key.clear();
  // Missing icons keep an empty slot, so an icon's index still agrees with the key count in Open.
  for (eng::SceneObject* o : f.objects("key")) key.emplace_back(o ? o->getComponent<eng::Image>() : nullptr);
  treasureItemList.clear();
  for (eng::SceneObject* o : f.objects("treasureItemList"))
    treasureItemList.emplace_back(o ? o->getComponent<TreasureBoxItem>() : nullptr);
}

void TreasureBoxPanel::onStart() {
  if (eng::Button* b = ad.get()) {
    b->onClick.connect(Bind(this, &TreasureBoxPanel::OpenAD));
    adPulse_ = engine().tweens().scale(b->sceneObject(), {1.2f, 1.2f, 1.2f}, 1).setLoops(-1, eng::LoopType::Yoyo);
  }
  if (eng::Button* b = next.get()) b->onClick.connect(Bind(this, &TreasureBoxPanel::Next));
}

void TreasureBoxPanel::Show() {
  BasePanel::Show();
  // Three keys now and three for each of two advertisements allow up to nine openings, as long as
  // awards remain.
  openCount = 3;
  lookCount = 2;
  // -1 means that no exit timer has been started in this showing.
  id = -1;
  // The icons of the keys spent in an earlier showing come back with the three new keys.
  for (const auto& k : key) SetActive(k, true);
  UpdateGold();
  SetActive(ad, false);
  SetActive(next, false);
  ShowAnim();
}

void TreasureBoxPanel::UpdateGold() {
  auto info = GameData::Instance().PlayerInfo();
  if (eng::Text* t = gold.get(); t && info) t->setText(std::to_string(info->Diamond));
}

void TreasureBoxPanel::ShowAnim() {
  eng::Random& rnd = engine().random();
  int skin = -1;
  if (auto player = GameData::Instance().PlayerInfo()) {
    std::vector<int> candidates;
    for (const auto& [rowId, row] : StaticData::Instance().roleInfoDic)
      if (!IsRoleOwned(*player, rowId)) candidates.push_back(rowId);
    if (!candidates.empty())
      skin = candidates[static_cast<std::size_t>(rnd.range(0, static_cast<int>(candidates.size())))];
  }

  awardInfoList.clear();
  for (int num : AwardTable) awardInfoList.push_back(AwardBoxInfo{AwardType::Gold, 0, num});
  // At most one gold award gives way to a skin, and its amount is then unused. With every skin
  // owned, all awards stay gold.
  if (skin != -1) {
    AwardBoxInfo& a = awardInfoList[static_cast<std::size_t>(rnd.range(0, static_cast<int>(awardInfoList.size())))];
    a.Type = AwardType::Role;
    a.SkinId = skin;
  }

  if (treasureItemList.size() > awardInfoList.size())
    eng::log::warning("more treasure boxes than awards; the extra boxes stay empty");
  home_.clear();
  for (std::size_t k = 0; k < treasureItemList.size() && k < awardInfoList.size(); ++k) {
    TreasureBoxItem* item = treasureItemList[k].get();
    eng::Image* b = item ? item->box.get() : nullptr;
    // A position is stored even for a missing box, so home_ keeps the same indexes as the box list
    // for the second loop.
    home_.push_back(b ? b->sceneObject().localPosition() : eng::Vec3{});
    if (!item) continue;
    item->Show(awardInfoList[k], this, static_cast<float>(k) * 0.2f);
    // The boxes gather at the local origin from 3.6 seconds on. The move takes 0.5 seconds, so it
    // ends at 4.1, just when the way back below begins; the boxes can be opened from 4.6.
    item->SetTarget({0, 0, 0}, 3.6f, false);
  }
  for (std::size_t k = 0; k < home_.size(); ++k)
    if (TreasureBoxItem* item = treasureItemList[k].get()) item->SetTarget(home_[k], 4.1f, true);
}

bool TreasureBoxPanel::Open(TreasureBoxItem* item) {
  if (openCount == 0 || !item) return false;
  if (awardInfoList.empty()) return false;
  const std::size_t i = static_cast<std::size_t>(engine().random().range(0, static_cast<int>(awardInfoList.size())));
  // Taken by value, because the entry is erased further down while the award is still needed.
  const AwardBoxInfo a = awardInfoList[i];
  item->UpdateUI(a);
  item->SetBoxShown(false);
  GameData::Instance().AddAward(a);
  if (a.Type == AwardType::Gold) {
    const eng::Vec3 target = gold ? gold->sceneObject().position() : eng::Vec3{};
    UIManager::Instance().ShowGold(5, &sceneObject(), item->sceneObject().localPosition(), target,
                                   BindNoArgs(this, &TreasureBoxPanel::UpdateGold));
  }
  awardInfoList.erase(awardInfoList.begin() + static_cast<std::ptrdiff_t>(i));
  --openCount;
  // With three icons, the first opening lowers the count to 2 and hides key[2], and the last one
  // hides key[0]. The bounds test covers a template with fewer icons than keys.
  if (openCount >= 0 && openCount < static_cast<int>(key.size())) SetActive(key[static_cast<std::size_t>(openCount)], false);
  if (openCount > 0) return true;
  // With no advertisement left the exit appears at once; otherwise the offer stands alone for two
  // seconds first.
  if (lookCount <= 0) {
    OpenExitBtn();
  } else {
    SetActive(ad, true);
    id = TimerSystem::Instance().AddTimeTask(BindNoArgs(this, &TreasureBoxPanel::OpenExitBtn), 2.0f, 1, false,
                                             PETimeMeasure::Second);
  }
  return true;
}

void TreasureBoxPanel::OpenExitBtn() { SetActive(next, true); }

void TreasureBoxPanel::OpenAD() {
  const eng::Ref<TreasureBoxPanel> self(this);
  AdControl::Instance().ShowRwAd(
      "key_video",
      [self] {
        TreasureBoxPanel* p = self.get();
        if (!p) return;
        --p->lookCount;
        // The exit button must not turn up while new keys are in hand, so its timer is cancelled,
        // and the button is hidden below in case the timer has already fired.
        if (p->id != -1) TimerSystem::Instance().DeleteTimeTask(p->id);
        SetActive(p->next, false);
        p->AddKey();
      },
      [] { eng::log::debug("广告关闭"); }, [] { eng::log::debug("广告播放失败回调"); });
}

void TreasureBoxPanel::AddKey() {
  openCount += 3;
  for (const auto& k : key) SetActive(k, true);
  // The offer returns when Open has used the new keys, provided lookCount is still above 0.
  SetActive(ad, false);
}

void TreasureBoxPanel::Next() {
  for (const auto& item : treasureItemList)
    if (TreasureBoxItem* i = item.get()) i->Close();
  BasePanel::Close();
  if (OverPanel* over = UIManager::Instance().overPanel.get()) over->ShowAwardPanel();
}

}  // namespace tilefall
