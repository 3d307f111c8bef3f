#pragma once
// The exit confirmation, opened by the back key over whatever is showing
// (nothing underneath is closed). While it asks, the game clock stands
// still, so a race does not run on unseen under the question. Opening it also
// asks for the "exit_game" interstitial; `yes` quits the application, `no`
// and `close` hide the panel again.

#include "engine/core/ref.hpp"
#include "game/ui/base_panel.hpp"

namespace eng {
class Button;
}

namespace tilefall {

class ExitPanel : public BasePanel {
 public:
  // Set in the template.
  eng::Ref<eng::Button> yes;
  eng::Ref<eng::Button> no;
  eng::Ref<eng::Button> close;

  // The exit panel of the UI root, or null.
  static ExitPanel* Find();

  // Fields: "yes", "no", "close" ({"ref": ...}).
  void load(const eng::FieldReader& f) override;
  void onStart() override;

  void Open();
  void Yes();
  void No();
  void Close() override;

 private:
  // The clock's scale before the dialog held it; kept across repeated opens.
  float heldScale_ = 1.0f;
  bool holding_ = false;
};

}  // namespace tilefall
