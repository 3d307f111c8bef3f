#pragma once
// The treasure boxes, opened by the result panel's award chain after it has
// spent three keys: nine boxes show their awards (diamond amounts, and one
// unowned skin when there is one), close over them, gather and spread, and
// are then opened one per key. Each open draws its award at random from the
// awards not yet given. Out of keys, a rewarded advertisement gives three
// more, at most twice, so all nine can be opened; `next` then continues the
// award chain.

#include <vector>

#include "engine/core/ref.hpp"
#include "engine/core/tween.hpp"
#include "game/data/records.hpp"
#include "game/ui/base_panel.hpp"

namespace eng {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace tilefall {

class TreasureBoxItem;

class TreasureBoxPanel : public BasePanel {
 public:
  // The awards of one showing, in order (diamonds, although the type says Gold).
  static constexpr int AwardTable[9] = {100, 100, 100, 125, 125, 125, 175, 200, 150};

  // Set in the template.
  eng::Ref<eng::Text> gold;  // the diamond balance
  eng::Ref<eng::Button> ad;
  eng::Ref<eng::Button> next;
  std::vector<eng::Ref<eng::Image>> key;
  std::vector<eng::Ref<TreasureBoxItem>> treasureItemList;
  eng::Ref<eng::SceneObject> role;  // no behaviour

  int openCount = 0;  // keys left in this showing
  std::vector<AwardBoxInfo> awardInfoList;  // awards not yet given
  int lookCount = 2;  // advertisements for keys still allowed
  int id = 0;  // the pending timer task that shows `next` (-1: none)

  // Fields: "gold", "ad", "next", "role" ({"ref": ...}), "key", "treasureItemList" (lists of refs).
  void load(const eng::FieldReader& f) override;
  void onStart() override;

  void Show() override;
  void UpdateGold();
  void ShowAnim();
  // Gives one award through `item`; false when no key is left.
  bool Open(TreasureBoxItem* item);
  void OpenExitBtn();
  void OpenAD();
  void AddKey();
  void Next();

 private:
  eng::Tween adPulse_;
  std::vector<eng::Vec3> home_;  // scratch: the boxes' positions during ShowAnim
};

}  // namespace tilefall
