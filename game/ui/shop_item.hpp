#pragma once
// One skin of the shop: its remaining price, picture, selection marker and
// locked background. A tap pays an instalment while the skin is locked and
// selects it once it is unlocked. Every tap answers: a refused one shakes
// the price with a "no" sound, an instalment floats what was paid above the
// price that is left, the last one pops the card with the unlock sound.

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "game/data/records.hpp"

namespace eng {
class Button;
class Image;
class Text;
struct Sprite;
}  // namespace eng

namespace tilefall {

class ShopPanel;

class ShopItem : public eng::Component {
 public:
  // Set in the template.
  eng::Ref<eng::Text> count;   // the remaining price
  eng::Ref<eng::Image> icon;   // the skin picture
  eng::Ref<eng::Image> select; // selection marker
  eng::Ref<eng::Image> bg;     // the locked-item background
  eng::Ref<eng::Text> paid;    // what an instalment just paid; hidden between payments
  // The skin row shown (the table's own row: its Price is the remaining price).
  std::shared_ptr<RoleInfo> info;
  // The item's own button, taken before the first frame.
  eng::Ref<eng::Button> click;
  bool isLock = true;
  // The shop that bound this item; its parent shop until then.
  eng::Ref<ShopPanel> shop;

  // Fields: "count", "icon", "select", "bg", "paid" ({"ref": ...}).
  void load(const eng::FieldReader& f) override;
  void onStart() override;

  void InitItem(std::shared_ptr<RoleInfo> role);
  void UpdateItem();
  void UpdatePrice(int price);
  void Unlock();
  void Click();
  void Buy();
  void BuySucceed();
  void Select();
  void CancelSelect();
  void SetBg(std::shared_ptr<const eng::Sprite> sprite);

 private:
  ShopPanel* Shop();
  void Refuse();
  void ShowPaid(int amount);
  void Celebrate();
  eng::Vec3 countRest_{};
  eng::Vec3 paidRest_{};
  bool restsTaken_ = false;
};

}  // namespace tilefall
