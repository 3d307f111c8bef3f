/*
 * Starts two independent things in onStart: a remote fetch polled by a routine, and a timed chain
 * that ends in the scene "Main". The chain runs from StartAnim through the logo's fade to LoadMain
 * and LoadScene, its delayed steps named by text and matched in onNamedCall. Neither waits for the
 * other, so a slow or failed fetch does not hold up the scene change.
 */
#include "game/boot/splash.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/log.hpp"
#include "engine/core/preferences.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/boot/game_settings.hpp"
#include "game/data/json_record.hpp"

namespace tilefall {

void Splash::load(const eng::FieldReader& f) {
  image.reset(f.component<eng::Image>("image"));
  text.reset(f.component<eng::Text>("text"));
  f.read("time", time);
  f.read("isShowText", isShowText);
}

void Splash::onStart() {
  const GameSettings& s = gameSettings();
  request_ = std::make_unique<eng::HttpGet>();
  request_->start(s.paramUrl, {s.paramTimeoutMs, s.paramMaxBytes});
  startRoutine([this] { return Get(); });
  // Both start fully transparent in their final hue, so the fades change alpha alone.
  if (image) image->setColor({1, 1, 1, 0});
  if (text) text->setColor({0, 0, 0, 0});
  invoke("StartAnim", 0.5f);
}

// A name given to invoke needs its branch here; an unknown one returns false.
bool Splash::onNamedCall(std::string_view method) {
  if (method == "StartAnim") StartAnim();
  else if (method == "LoadScene") LoadScene();
  else return false;
  return true;
}

// With time at 2, both branches reach LoadScene about 3.5 seconds after onStart: 0.5 before this
// call, 2 for the fade and 1 for the hold.
void Splash::StartAnim() {
  eng::TweenManager& tw = engine().tweens();
  if (eng::Image* logo = image.get()) {
    tw.color(logo, [logo] { return logo->color(); }, [logo](eng::Color c) { logo->setColor(c); }, eng::Color::white(),
             time)
        .setEase(eng::Ease::Linear)
        .onComplete([this] { LoadMain(); });
  } else {
    // No logo to fade: the switch still waits the fade's time, then the hold.
    invoke("LoadScene", time + 1.0f);
    eng::log::warning("splash without a logo");
  }
  if (eng::Text* caption = text.get()) {
    tw.color(caption, [caption] { return caption->color(); }, [caption](eng::Color c) { caption->setColor(c); },
             eng::Color::black(), time)
        .setEase(eng::Ease::Linear);
    caption->sceneObject().setActive(isShowText);
  }
}

void Splash::LoadMain() { invoke("LoadScene", 1.0f); }

void Splash::LoadScene() { engine().loadScene("Main"); }

bool Splash::Get() {
  // True keeps the routine waiting until poll reports the end. Each outcome after that returns
  // false, and only an object that was read in full changes the stored value.
  if (!request_ || !request_->poll()) return true;
  if (!request_->succeeded()) {
    eng::log::info(request_->error());
    return false;
  }
  json_record::Json j;
  std::string error;
  SplashInfo info;
  if (!json_record::ParseText(request_->body(), j, error) || !j.is_object() || !json_record::Read(j, info, error)) {
    eng::log::info("获取链接参数出错");
    return false;
  }
  // A null value is stored as the empty text: the store keeps strings only.
  eng::preferences().setString("SplashKey", info.paramValue.value_or(""));
  return false;
}

}  // namespace tilefall
