#pragma once
// A paged scroll view: the vertical position eases toward one of a few page
// positions. The HUD's rank list scrolls with it so the player's row stays
// in view; page toggles may drive it too.

#include <functional>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace eng {
class ScrollView;
class Toggle;
}  // namespace eng

namespace tilefall {

class ShopScrollRect : public eng::Component {
 public:
  eng::Ref<eng::ScrollView> scrollRect;  // on the same object, taken before the first frame
  float smoothing = 4;
  std::vector<float> pageArray{0, 0.25f, 0.66666f, 1};
  std::vector<eng::Ref<eng::Toggle>> toggleArray;
  // Applied to the vertical position, whatever the name says.
  float targetHorizontalPosition = 0;
  bool isDraging = false;
  std::function<void(int)> changeAction;

  // Fields: "smoothing", "pageArray", "toggleArray" (list of refs).
  void load(const eng::FieldReader& f) override;
  void onStart() override;
  void onFrame() override;

  // i = 0 selects the last page (the top); larger i move toward the first.
  void SetTraget(int i);
  void MoveToPage1(bool isOn);
  void MoveToPage2(bool isOn);
  void MoveToPage3(bool isOn);
  void MoveToPage4(bool isOn);
  void OpenToggle(int index);
  void AddAction(std::function<void(int)> action);
  bool IsMaxLeft() const;
  bool IsMaxRight() const;

 private:
  void MoveToPage(int page, bool isOn);
};

}  // namespace tilefall
