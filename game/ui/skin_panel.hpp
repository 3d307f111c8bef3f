#pragma once
// The skin unlock offer, opened by the result panel's award chain when the
// unlock progress is full: the model of a random skin the player does not
// own, unlocked (and selected) for a rewarded advertisement. The close
// button appears after 2 seconds; closing hands back to the award chain.

#include <memory>

#include "engine/core/ref.hpp"
#include "engine/core/tween.hpp"
#include "game/bridge/callback.hpp"
#include "game/data/records.hpp"
#include "game/ui/base_panel.hpp"

namespace eng {
class Button;
class SceneObject;
}  // namespace eng

namespace tilefall {

class SkinPanel : public BasePanel {
 public:
  // Set in the template.
  eng::Ref<eng::Button> unlock;
  eng::Ref<eng::Button> close;
  eng::Ref<eng::SceneObject> rolePos;
  eng::Tween lightTween;  // no behaviour
  // The model copy shown; none at first.
  eng::Ref<eng::SceneObject> role;
  // The skin offered.
  std::shared_ptr<RoleInfo> roleInfo;

  // Fields: "unlock", "close", "rolePos" ({"ref": ...}).
  void load(const eng::FieldReader& f) override;
  void onStart() override;

  void Show() override;
  void ShowRole();
  void ShowCloseBtn();
  void UnLock();
  void UnLockSkin();
  void UnLockSkin(bool isShow);
  void Close() override;

 private:
  // The close button's caption: a refusal while the offer stands, a plain
  // "continue" once the skin is the player's.
  void SetCloseCaption(bool unlocked);
  Callback nothingClose_ = [] {};
  Callback nothingFail_ = [] {};
};

// Whether the archive holds the skin as paid in full.
bool IsRoleOwned(const PlayerInfo& player, int id);

}  // namespace tilefall
