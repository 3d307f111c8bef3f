#pragma once
// One treasure box: the closed box (its button opens it), and under it the
// award display (an amount, or a skin model) that pops in during the reveal
// and again when the box is opened.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "game/data/records.hpp"

namespace eng {
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace tilefall {

class TreasureBoxPanel;

class TreasureBoxItem : public eng::Component {
 public:
  // Set in the template.
  eng::Ref<eng::Text> gold;  // the amount; its parent is the amount display
  eng::Ref<eng::Image> icon;  // no behaviour
  eng::Ref<eng::Image> box;  // the closed box, with the button that opens it
  eng::Ref<eng::Image> bg;  // the award background
  eng::Ref<eng::SceneObject> award;  // the award display that pops in
  eng::Ref<eng::SceneObject> effect;  // opening effect; may be absent
  eng::Ref<eng::SceneObject> rolePos;  // where a skin model stands

  bool isAnimEnd = false;  // the box can be opened
  eng::Ref<TreasureBoxPanel> panel;
  eng::Ref<eng::SceneObject> role;  // the skin model shown, if any
  AwardBoxInfo boxInfo;

  // Fields: "gold", "icon", "box", "bg", "award", "effect", "rolePos" ({"ref": ...}).
  void load(const eng::FieldReader& f) override;
  void onStart() override;
  bool onNamedCall(std::string_view method) override;

  void Show(const AwardBoxInfo& info, TreasureBoxPanel* owner, float delay);
  void UpdateUI(const AwardBoxInfo& info);
  void ShowRole();
  void ShowBox();
  void SetTarget(eng::Vec3 pos, float time, bool isOpen);
  void Open();
  void Close();

  // Hides or shows the closed box (and with it its button).
  void SetBoxShown(bool on);

 private:
  eng::SceneObject* AmountDisplay() const;
};

}  // namespace tilefall
