/*
 * Shows the result of a race and pays its rewards. Show picks the win or loss form, pays the basic
 * diamonds and, after a win, schedules AnimEnd, which makes the continue buttons live and enters
 * ShowAwardPanel. That method opens at most one award per pass and is entered again when the award
 * panel closes, until no award is left and ShowBtn brings the buttons back. isWin decides where
 * Click leads, isClick gates it, and tripled keeps a used reward button hidden.
 */
#include "game/ui/over_panel.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/fields.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/bridge/ad_control.hpp"
#include "game/core/timer_system.hpp"
#include "game/data/game_data.hpp"
#include "game/race/battle_manager.hpp"
#include "game/ui/task_panel.hpp"
#include "game/ui/ui_bind.hpp"
#include "game/ui/ui_manager.hpp"

namespace tilefall {

namespace {

void SetActive(eng::SceneObject* o, bool on) {
  if (o) o->setActive(on);
}

template <class T>
void SetActive(const eng::Ref<T>& c, bool on) {
  if (T* t = c.get()) t->sceneObject().setActive(on);
}

void SetText(const eng::Ref<eng::Text>& t, std::string_view s) {
  if (eng::Text* text = t.get()) text->setText(s);
}

TaskPanel* Tasks() { return UIManager::Instance().taskPanel.get(); }

}  // namespace

void OverPanel::load(const eng::FieldReader& f) {
  close = f.component<eng::Button>("close");
  close2 = f.component<eng::Button>("close2");
  revive = f.component<eng::Button>("revive");
  level = f.component<eng::Text>("level");
  rank = f.component<eng::Text>("rank");
  win = f.object("win");
  lose = f.object("lose");
  crown = f.object("crown");
  get3 = f.component<eng::Button>("get3");
  diamond = f.component<eng::Text>("diamond");
  progress = f.component<eng::Image>("progress");
  progressText = f.component<eng::Text>("progressText");
}

void OverPanel::onStart() {
  if (revive) revive->onClick.connect(Bind(this, static_cast<void (OverPanel::*)()>(&OverPanel::Revive)));
  if (close) close->onClick.connect(Bind(this, &OverPanel::Click));
  if (close2) close2->onClick.connect(Bind(this, &OverPanel::Click));
  if (get3) get3->onClick.connect(Bind(this, &OverPanel::Get3));
}

// The invoke call in Show passes the method as text and this maps it to the real call, so a
// renamed method needs both places changed; false reports an unknown name.
bool OverPanel::onNamedCall(std::string_view method) {
  if (method == "AnimEnd") {
    AnimEnd();
    return true;
  }
  if (method == "ShowClose") {
    ShowClose();
    return true;
  }
  return false;
}

void OverPanel::Show(bool win_, int ranking) {
  isWin = win_;
  GameData& data = GameData::Instance();
  auto info = data.PlayerInfo();
  const std::string levelText = info ? std::to_string(info->Level) : std::string("0");
  if (isWin) {
    SetActive(win.get(), true);
    SetActive(lose.get(), false);
    SetText(rank, "第 " + std::to_string(ranking + 1) + " 名");
    SetText(level, "第 " + levelText + " 关");
    if (ranking == 0) {
      SetActive(crown.get(), true);
      data.AddCrown(1, true);
    } else {
      SetActive(crown.get(), false);
    }
    // Continue clicks are ignored for the first second, until AnimEnd sets the flag; close2 may be
    // visible meanwhile.
    isClick = false;
    invoke("AnimEnd", 1.0f);
    // The ranking counts from 0: first place earns 20, then 15, 10 and 5; index 4 gives 0 and
    // later ones go negative, so nothing is added.
    const int unlock = 20 - 5 * ranking;
    if (unlock > 0) data.AddUnLock(unlock);
    // Drawn after the gain is stored, so the bar includes this race.
    ShowUnlockProgress();
    SetActive(close, false);
    TimerSystem::Instance().AddTimeTask(BindNoArgs(this, &OverPanel::ShowClose), 2.0f, 1, false, PETimeMeasure::Second);
    AdControl::Instance().SendEvent("level_win", levelText);
    if (TaskPanel* t = Tasks()) t->Show(ShowTaskType::ShowOverTask);
  } else {
    SetActive(win.get(), false);
    SetActive(lose.get(), true);
    isClick = true;
    AdControl::Instance().SendEvent("level_fail", levelText);
    if (TaskPanel* t = Tasks()) t->CloseAllTask();
  }
  // The race reward the label shows is paid here, once per result; the tripling pays the other 80.
  data.AddDiamond(40, true);
  SetText(diamond, "40");
  SetActive(get3, true);
  tripled = false;
  BasePanel::Show();
}

void OverPanel::ShowUnlockProgress() {
  auto info = GameData::Instance().PlayerInfo();
  // The bar stops at full: a stored 120 becomes 1.0 and reads 100%, while 50 gives 0.5 and 50%.
  // Without player data it shows 0%.
  const float fill = std::min(static_cast<float>(info ? info->Unlock : 0) / 100.0f, 1.0f);
  if (progress) progress->setFillAmount(fill);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g%%", static_cast<double>(fill * 100.0f));
  SetText(progressText, buf);
}

void OverPanel::AnimEnd() {
  isClick = true;
  ShowAwardPanel();
}

void OverPanel::ShowAwardPanel() {
  GameData& data = GameData::Instance();
  UIManager& ui = UIManager::Instance();
  // An award panel hands back here when it closes; a chain that opens none
  // ends with the buttons, or nothing would ever bring the continue back.
  auto open = [this](BasePanel* panel) {
    // Show may leave a panel closed, so IsShown is asked afterwards; a missing panel is treated
    // the same way and the buttons return.
    if (panel) panel->Show();
    if (panel && panel->IsShown()) CloseBtn();
    else ShowBtn();
  };
  // Treasure boxes come before the skin unlock. The keys are spent before the panel opens, so the
  // pass after it closes works with the reduced count.
  if (data.GetIsHaveKey(3)) {
    if (!data.UseKey(3)) return;
    open(ui.treasureBoxPanel.get());
    return;
  }
  auto info = data.PlayerInfo();
  if (!info || info->Unlock < 100) {
    ShowBtn();
    return;
  }
  data.UseUnLock(999);
  // The spent progress leaves the bar, so it reads what is left for the next skin.
  ShowUnlockProgress();
  // With no skin left to offer the unlock panel stays closed.
  open(ui.skinPanel.get());
}

void OverPanel::Click() {
  if (!isClick) return;
  if (isWin) {
    AdControl::Instance().ShowIntAd("level_win");
    BattleManager::Instance().PassLevel();
  } else {
    AdControl::Instance().ShowIntAd("level_fail");
    BattleManager::Instance().Again();
  }
  Close();
}

void OverPanel::Revive() {
  // StartRevive is overloaded, so the cast is needed to pick the form without arguments. The close
  // and failure callbacks are empty, leaving the panel open for another choice.
  AdControl::Instance().ShowRwAd("fh_video", Bind(this, static_cast<void (OverPanel::*)()>(&OverPanel::StartRevive)),
                                 nothingClose_, nothingFail_);
}

void OverPanel::StartRevive() {
  Close();
  BattleManager::Instance().Revive();
}

void OverPanel::StartRevive(bool isShow) {
  if (isShow) StartRevive();
}

void OverPanel::Get3() {
  AdControl::Instance().ShowRwAd("kt_video", Bind(this, static_cast<void (OverPanel::*)()>(&OverPanel::AddDiamond)),
                                 nullptr, nullptr);
}

void OverPanel::AddDiamond() {
  GameData::Instance().AddDiamond(80, true);
  SetText(diamond, "120");
  SetActive(get3, false);
  tripled = true;
}

void OverPanel::AddDiamond(bool isShow) {
  if (isShow) AddDiamond();
}

void OverPanel::ShowClose() { SetActive(close, true); }

// Hides the buttons while an award panel is open; close2 is left as it is.
void OverPanel::CloseBtn() {
  SetActive(get3, false);
  SetActive(close, false);
}

void OverPanel::ShowBtn() {
  // A reward is tripled once: the button does not come back with the chain.
  SetActive(get3, !tripled);
  SetActive(close, true);
}

// Click and StartRevive both leave through here, so the task list is closed together with the
// panel.
void OverPanel::Close() {
  BasePanel::Close();
  if (TaskPanel* t = Tasks()) t->CloseAllTask();
}

}  // namespace tilefall
