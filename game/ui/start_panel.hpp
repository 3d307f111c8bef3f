#pragma once
// The home screen between races: level label, name field, the swinging hand
// that invites the start tap, the settings sub-panel (music and effects), the
// boosted-start option and button, and the shop button. The race itself is
// started by a tap that the race director sees; this panel only sets the
// race state's start boost (the next start goes through the "js_video"
// advertisement and gives the start boost) or starts the level after that
// advertisement.

#include <string>

#include "engine/core/ref.hpp"
#include "engine/core/tween.hpp"
#include "game/bridge/callback.hpp"
#include "game/ui/base_panel.hpp"

namespace eng {
class Button;
class Image;
class TextInput;
class SceneObject;
class Text;
class Toggle;
}  // namespace eng

namespace tilefall {

class StartPanel : public BasePanel {
 public:
  // Set in the template.
  eng::Ref<eng::Button> set;
  eng::Ref<eng::Button> shop;
  eng::Ref<eng::TextInput> input;
  eng::Ref<eng::Text> nameLimit;  // "typed/limit" beside the name field
  eng::Ref<eng::Text> level;
  eng::Ref<eng::Text> hint;
  eng::Ref<eng::Image> left;
  eng::Ref<eng::Image> right;
  eng::Ref<eng::Image> hand;
  eng::Ref<eng::Toggle> musicEffect;
  eng::Ref<eng::Toggle> music;
  eng::Ref<eng::Toggle> speedUp;
  eng::Ref<eng::Button> speedUpBtn;
  eng::Ref<eng::Image> musicEffectImage;
  eng::Ref<eng::Image> musicImage;
  eng::Ref<eng::SceneObject> setPanel;
  eng::Tween tween;   // the hand's swing
  eng::Tween tween2;  // the hint's blinking

  void load(const eng::FieldReader& f) override;
  void onStart() override;

  void Show() override;
  void Close() override;
  void UpdateUI();
  void ChangeEffect(bool isOn);
  void ChangeMusic(bool isOn);
  void ChangeSpeedUp(bool isOn);
  void OpenSetPanel();
  void OpenShopPanel();
  void ChangeName(const std::string& name);
  // A name left empty (or only spaces) becomes the default name.
  void EndName(const std::string& name);
  void SpeedUpClick();
  void StartLevel();

 private:
  void ShowNameLimit();
  Callback nothingClose_ = [] {};
  Callback nothingFail_ = [] {};
};

}  // namespace tilefall
