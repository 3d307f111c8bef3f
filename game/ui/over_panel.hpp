#pragma once
// The result panel. Win form: place and level, a crown for first place,
// skin-unlock progress for the top four, the end-of-level task list, then the
// award chain (treasure boxes with three keys, the skin unlock at full
// progress). Loss form: the revival through a rewarded advertisement. Both
// offer the diamond reward that an advertisement triples and a continue
// button that goes on to the next race.

#include "engine/core/ref.hpp"
#include "game/bridge/callback.hpp"
#include "game/ui/base_panel.hpp"

namespace eng {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace tilefall {

class OverPanel : public BasePanel {
 public:
  // Set in the template.
  eng::Ref<eng::Button> close;   // continue; hidden at first in the win form
  eng::Ref<eng::Button> close2;  // continue; visibility from the scene
  eng::Ref<eng::Button> revive;
  eng::Ref<eng::Text> level;
  eng::Ref<eng::Text> rank;
  eng::Ref<eng::SceneObject> win;
  eng::Ref<eng::SceneObject> lose;
  eng::Ref<eng::SceneObject> crown;
  eng::Ref<eng::Button> get3;
  eng::Ref<eng::Text> diamond;
  eng::Ref<eng::Image> progress;  // skin-unlock progress, fill 0..1
  eng::Ref<eng::Text> progressText;
  bool isWin = false;
  bool isClick = false;  // the continue buttons are live
  bool tripled = false;  // this result's reward was tripled

  using BasePanel::Show;

  void load(const eng::FieldReader& f) override;
  void onStart() override;
  bool onNamedCall(std::string_view method) override;

  // ranking: the number of AI runners that finished before the player.
  void Show(bool isWin, int ranking);
  void Click();
  void Revive();
  void StartRevive();
  void StartRevive(bool isShow);
  void Get3();
  void AddDiamond();
  void AddDiamond(bool isShow);
  void ShowClose();
  void AnimEnd();
  void ShowAwardPanel();
  void CloseBtn();
  void ShowBtn();
  void Close() override;

 private:
  // The unlock bar and its percentage show the archive's progress.
  void ShowUnlockProgress();
  Callback nothingClose_ = [] {};
  Callback nothingFail_ = [] {};
};

}  // namespace tilefall
