/*
 * Connects the home screen's controls to the sound settings, the player's name and the race's
 * start boost. Stored values flow into the controls through UpdateUI and onStart; edits flow back
 * through the change handlers, which update both the running game and the saved data. Because
 * setting a control from code can raise the same handlers, they have to tolerate being called with
 * the value already stored. Controls absent from the template are skipped.
 */
#include "game/ui/start_panel.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/log.hpp"
#include "engine/core/utf8.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text_input.hpp"
#include "engine/ui/text.hpp"
#include "game/bridge/ad_control.hpp"
#include "game/data/game_data.hpp"
#include "game/data/player_archive.hpp"
#include "game/race/battle_manager.hpp"
#include "game/state/game_state.hpp"
#include "game/ui/ui_bind.hpp"
#include "game/ui/ui_manager.hpp"

namespace tilefall {

namespace {

void ShowMarker(const eng::Ref<eng::Image>& marker, bool on) {
  if (eng::Image* m = marker.get()) m->sceneObject().setActive(on);
}

}  // namespace

void StartPanel::load(const eng::FieldReader& f) {
  set = f.component<eng::Button>("set");
  shop = f.component<eng::Button>("shop");
  input = f.component<eng::TextInput>("input");
  nameLimit = f.component<eng::Text>("nameLimit");
  level = f.component<eng::Text>("level");
  hint = f.component<eng::Text>("hint");
  left = f.component<eng::Image>("left");
  right = f.component<eng::Image>("right");
  hand = f.component<eng::Image>("hand");
  musicEffect = f.component<eng::Toggle>("musicEffect");
  music = f.component<eng::Toggle>("music");
  speedUp = f.component<eng::Toggle>("speedUp");
  speedUpBtn = f.component<eng::Button>("speedUpBtn");
  musicEffectImage = f.component<eng::Image>("musicEffectImage");
  musicImage = f.component<eng::Image>("musicImage");
  setPanel = f.object("setPanel");
}

void StartPanel::onStart() {
  // Off before any handler is attached, so nothing else happens.
  if (speedUp) speedUp->setIsOnWithoutNotify(false);

  if (speedUp) speedUp->onValueChanged.connect(Bind(this, &StartPanel::ChangeSpeedUp));
  if (musicEffect) musicEffect->onValueChanged.connect(Bind(this, &StartPanel::ChangeEffect));
  if (speedUpBtn) speedUpBtn->onClick.connect(Bind(this, &StartPanel::SpeedUpClick));
  if (music) music->onValueChanged.connect(Bind(this, &StartPanel::ChangeMusic));
  if (set) set->onClick.connect(Bind(this, &StartPanel::OpenSetPanel));
  if (shop) shop->onClick.connect(Bind(this, &StartPanel::OpenShopPanel));
  if (input) input->onValueChanged.connect(Bind(this, &StartPanel::ChangeName));
  if (input) input->onEndEdit.connect(Bind(this, &StartPanel::EndName));

  eng::TweenManager& tw = engine().tweens();
  if (eng::Image* h = hand.get()) {
    eng::SceneObject& o = h->sceneObject();
    // A hand at local x 100 glides to -200 in one second and back again, without end. The tween is
    // kept so that Close can pause it and Show can resume it.
    tween = tw.localMoveAxis(o, 0, o.localPosition().x - 300, 1).setEase(eng::Ease::Linear).setLoops(-1, eng::LoopType::Yoyo);
  }
  if (eng::Text* t = hint.get()) {
    // The target is white with alpha 0, so a white hint just fades out and in, while one of
    // another colour would also drift towards white.
    tween2 = tw.color(
                   t, [t] { return t->color(); }, [t](eng::Color c) { t->setColor(c); }, eng::Color{1, 1, 1, 0}, 1)
                 .setEase(eng::Ease::Linear)
                 .setLoops(-1, eng::LoopType::Yoyo);
  }

  UpdateUI();

  // A toggle that changes here raises its handler, which applies and saves the setting again.
  if (auto info = GameData::Instance().PlayerInfo()) {
    if (music) music->setIsOn(info->IsMusic);
    if (musicEffect) musicEffect->setIsOn(info->IsMusicEffect);
  }
  BattleManager::Instance().PlayBgMusic();
}

void StartPanel::Show() {
  eng::log::debug("展示开始面板");
  BasePanel::Show();
  UpdateUI();
  // Show can run before onStart has created the swing, hence the test.
  if (tween.alive()) tween.play();
  BattleManager::Instance().PlayBgMusic();
  if (speedUp) speedUp->setIsOn(false);
  // Written directly as well, because StartLevel sets the boost without touching the toggle: a
  // toggle that is already off raises no event to clear it.
  gameState().race.startBoost = false;
}

void StartPanel::Close() {
  BasePanel::Close();
  if (tween.alive()) tween.pause();
}

void StartPanel::UpdateUI() {
  auto info = GameData::Instance().PlayerInfo();
  if (!info) return;
  if (level) level->setText("第 " + std::to_string(info->Level) + " 关");
  // A changed text raises the field's change event, which stores the same name again.
  if (input) input->setText(info->Name.value_or(std::string()));
  // Needed even after setText, since an unchanged name raises no event and the counter would not
  // be refreshed.
  ShowNameLimit();
}

void StartPanel::ChangeEffect(bool isOn) {
  // The marker stands for "off", so it is shown when the setting is false; ChangeMusic does the
  // same.
  ShowMarker(musicEffectImage, !isOn);
  BattleManager::Instance().SetMusicEffect(isOn);
  GameData::Instance().SetMusicEffect(isOn);
}

void StartPanel::ChangeMusic(bool isOn) {
  ShowMarker(musicImage, !isOn);
  BattleManager::Instance().SetMusic(isOn);
  GameData::Instance().SetMusic(isOn);
}

void StartPanel::ChangeSpeedUp(bool isOn) { gameState().race.startBoost = isOn; }

void StartPanel::OpenSetPanel() {
  if (eng::SceneObject* p = setPanel.get()) p->setActive(!p->activeSelf());
}

void StartPanel::OpenShopPanel() {
  if (BasePanel* p = UIManager::Instance().shopPanel.get()) p->Show();
}

namespace {

// Only the space character counts as blank: an empty string and "  " are blank, " a" and a tab are
// not.
bool IsBlank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

// While the field is empty mid-edit the runner keeps a readable label: the
// default name stands in until something is typed.
void StartPanel::ChangeName(const std::string& name) {
  // Only the stored name gets the default here. The field itself is left alone, so the player can
  // clear it and go on typing; EndName fills it in once editing ends.
  GameData::Instance().ChangeName(IsBlank(name) ? std::string(kDefaultPlayerName) : name);
  BattleManager::Instance().ChangeName();
  ShowNameLimit();
}

void StartPanel::EndName(const std::string& name) {
  if (input && IsBlank(name)) input->setText(kDefaultPlayerName);
}

void StartPanel::ShowNameLimit() {
  eng::Text* t = nameLimit.get();
  if (!t || !input) return;
  // Counts characters rather than bytes: "小明" takes six bytes in UTF-8 but counts as 2.
  const int typed = static_cast<int>(eng::utf8::length(input->text()));
  t->setText(std::to_string(typed) + "/" + std::to_string(input->characterLimit));
  // At the limit the counter turns warm, so a key that does nothing is explained.
  const bool full = input->characterLimit > 0 && typed >= input->characterLimit;
  t->setColor(full ? eng::Color{1.0f, 0.55f, 0.35f, 1} : eng::Color{1, 1, 1, 0.8f});
}

void StartPanel::SpeedUpClick() {
  AdControl::Instance().ShowRwAd("js_video", Bind(this, &StartPanel::StartLevel), nothingClose_, nothingFail_);
}

void StartPanel::StartLevel() {
  // The boost is set after this call, so a reset that runs inside it, such as the one in Show,
  // cannot wipe the boost out.
  BattleManager::Instance().StartLevel();
  gameState().race.startBoost = true;
}

}  // namespace tilefall
