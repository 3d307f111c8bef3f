#include "game/ui/exit_panel.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/ui/controls.hpp"
#include "game/bridge/ad_control.hpp"
#include "game/data/static_data.hpp"
#include "game/ui/ui_bind.hpp"
#include "game/ui/ui_manager.hpp"

namespace tilefall {

ExitPanel* ExitPanel::Find() {
  UIManager* ui = UIManager::m_instance.get();
  return ui ? dynamic_cast<ExitPanel*>(ui->exitPanel.get()) : nullptr;
}

void ExitPanel::load(const eng::FieldReader& f) {
  yes = f.component<eng::Button>("yes");
  no = f.component<eng::Button>("no");
  close = f.component<eng::Button>("close");
}

void ExitPanel::onStart() {
  if (eng::Button* b = yes.get()) b->onClick.connect(Bind(this, &ExitPanel::Yes));
  if (eng::Button* b = no.get()) b->onClick.connect(Bind(this, &ExitPanel::No));
  if (eng::Button* b = close.get()) b->onClick.connect(Bind(static_cast<BasePanel*>(this), &BasePanel::Close));
}

void ExitPanel::Open() {
  Show();
  // A second back key while asking must not take the held 0 for the race's scale.
  if (!holding_) {
    heldScale_ = engine().time().timeScale;
    holding_ = true;
  }
  engine().time().timeScale = 0;
  AdControl::Instance().ShowIntAd("exit_game");
}

// The platform decides what quitting means (the desktop closes its window,
// the phone's activity finishes); the engine only records the request. The
// process may end right after, so pending saves reach the disk first.
void ExitPanel::Yes() {
  StaticData::Instance().FlushSaves();
  engine().quit();
}

void ExitPanel::No() { Close(); }

void ExitPanel::Close() {
  BasePanel::Close();
  if (!holding_) return;
  engine().time().timeScale = heldScale_;
  holding_ = false;
}

}  // namespace tilefall
