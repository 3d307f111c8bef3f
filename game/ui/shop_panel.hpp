#pragma once
// The skin shop, opened from the start panel: one item per skin row, the
// three balances, and a model of every skin that has received a payment.
// Skins are paid in instalments; the remaining price lives in the skin row
// at run time and in the archive. BuySucceed is the one entry through which
// any part of the game records a change of a skin's price (the shop installs
// it as the data layer's bought-skin hook), and GetRoleGo hands copies of the
// skin models to the unlock offer and the treasure boxes.

#include <memory>
#include <vector>

#include "engine/core/ref.hpp"
#include "game/data/ordered_map.hpp"
#include "game/data/records.hpp"
#include "game/ui/base_panel.hpp"

namespace eng {
class Button;
class SceneObject;
class StateFlags;
class Text;
}  // namespace eng

namespace tilefall {

class ShopItem;

class ShopPanel : public BasePanel {
 public:
  // Set in the template.
  eng::Ref<eng::Text> gold;
  eng::Ref<eng::Text> crown;
  eng::Ref<eng::Text> diamond;
  eng::Ref<eng::Button> close;
  // One skin model per table row, in table order; active only while the shop is shown.
  eng::Ref<eng::SceneObject> roleGo;

  eng::Ref<ShopItem> selectItem;
  // Skin ID -> its item, in table order.
  OrderedMap<int, eng::Ref<ShopItem>> shopItemDic;
  // The models' flags under roleGo (inactive ones included), hierarchy order: index = table row.
  std::vector<eng::Ref<eng::StateFlags>> animator;

  // The shop of the UI root, or null.
  static ShopPanel* Find();

  // Fields: "gold", "crown", "diamond", "close", "roleGo" ({"ref": ...}).
  void load(const eng::FieldReader& f) override;
  void onCreate() override;
  void onStart() override;

  void Init();
  void Show() override;
  void Close() override;
  void UpdateUI();
  void UpdatePrice();
  void UpdateSelect();
  void SelectItem(ShopItem* item);
  void BuySucceed(const std::shared_ptr<RoleInfo>& info);
  void ShowRole(const RoleInfo& info);
  // A new copy of the skin's model (no parent, the model's active state), or null.
  eng::SceneObject* GetRoleGo(const RoleInfo& info);

 private:
  void CollectItems(std::vector<ShopItem*>& out) const;
  void SetModelFlag(int index, bool isSelect);
  void ActivateModel(int index);
  std::vector<ShopItem*> items_;  // scratch for the item walks
};

// Table index of the row with this skin ID, or -1.
int RoleIndex(int id);

}  // namespace tilefall
