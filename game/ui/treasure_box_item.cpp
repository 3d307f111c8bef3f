/*
 * Runs one treasure box through its reveal, closing and opening. Show pops the award in, then
 * timed calls place a skin model and later cover everything with the closed box. The owning panel
 * moves the box through SetTarget, whose last move unlocks it. A press asks the panel for the
 * award, which may differ from the one revealed, and then shows it.
 */
#include "game/ui/treasure_box_item.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/state_flags.hpp"
#include "engine/ui/text.hpp"
#include "game/data/static_data.hpp"
#include "game/ui/shop_panel.hpp"
#include "game/ui/treasure_box_panel.hpp"
#include "game/ui/ui_bind.hpp"
#include "game/ui/ui_sounds.hpp"

namespace tilefall {

namespace {

template <class T>
void SetActive(const eng::Ref<T>& c, bool on) {
  if (T* t = c.get()) t->sceneObject().setActive(on);
}

// Being no template, this overload wins for scene objects, which are switched directly instead of
// through a component's owner.
void SetActive(const eng::Ref<eng::SceneObject>& o, bool on) {
  if (eng::SceneObject* s = o.get()) s->setActive(on);
}

}  // namespace

void TreasureBoxItem::load(const eng::FieldReader& f) {
  gold = f.component<eng::Text>("gold");
  icon = f.component<eng::Image>("icon");
  box = f.component<eng::Image>("box");
  bg = f.component<eng::Image>("bg");
  award = f.object("award");
  effect = f.object("effect");
  rolePos = f.object("rolePos");
}

void TreasureBoxItem::onStart() {
  if (eng::Image* b = box.get())
    if (auto* button = b->getComponent<eng::Button>()) button->onClick.connect(Bind(this, &TreasureBoxItem::Open));
}

bool TreasureBoxItem::onNamedCall(std::string_view method) {
  // These names must match the strings that Show passes to invoke.
  if (method == "ShowRole") {
    ShowRole();
    return true;
  }
  if (method == "ShowBox") {
    ShowBox();
    return true;
  }
  return false;
}

eng::SceneObject* TreasureBoxItem::AmountDisplay() const {
  const eng::Text* t = gold.get();
  return t ? t->sceneObject().parent() : nullptr;
}

void TreasureBoxItem::SetBoxShown(bool on) { SetActive(box, on); }

void TreasureBoxItem::Show(const AwardBoxInfo& info, TreasureBoxPanel* owner, float delay) {
  SetBoxShown(false);
  panel = owner;
  isAnimEnd = false;
  // The effect of an earlier showing's open would otherwise stay on, and not play again.
  SetActive(effect, false);
  UpdateUI(info);
  if (eng::SceneObject* a = award.get()) {
    // The award grows from nothing in 0.2 seconds once its delay is over: with a delay of 0.4 it
    // has full size at 0.6.
    a->setLocalScale({0, 0, 0});
    engine().tweens().scale(*a, {1, 1, 1}, 0.2f).setDelay(delay);
  }
  invoke("ShowRole", delay);
  // This time does not depend on the delay, so boxes shown together also close together. A delay
  // above 2.4 would leave the award still growing when the box covers it.
  invoke("ShowBox", 2.6f);
}

void TreasureBoxItem::UpdateUI(const AwardBoxInfo& info) {
  boxInfo = info;
  eng::SceneObject* amount = AmountDisplay();
  if (boxInfo.Type == AwardType::Gold) {
    if (amount) amount->setActive(true);
    SetActive(bg, true);
    if (eng::Text* t = gold.get()) t->setText(std::to_string(boxInfo.Num));
  } else if (amount) {
    amount->setActive(false);
  }
}

void TreasureBoxItem::ShowRole() {
  if (boxInfo.Type != AwardType::Role) return;
  // The background goes even if no model can be made; ShowBox brings it back.
  SetActive(bg, false);
  auto row = StaticData::Instance().GetRoleInfo(boxInfo.SkinId);
  ShopPanel* shop = ShopPanel::Find();
  eng::SceneObject* copy = row && shop ? shop->GetRoleGo(*row) : nullptr;
  if (!copy) return;
  // Runs once the new copy is certain, so a failed request leaves the earlier model standing.
  Close();  // never two models in one box
  copy->setParent(rolePos.get(), false);
  copy->setLocalPosition({0, 1, 0});
  copy->setLocalScale({1, 1, 1});
  copy->setActive(true);
  role = copy;
  if (auto* flags = copy->getComponent<eng::StateFlags>()) flags->set("IsShow", true);
}

void TreasureBoxItem::ShowBox() {
  SetActive(bg, true);
  if (eng::SceneObject* amount = AmountDisplay()) amount->setActive(false);
  SetBoxShown(true);
  isAnimEnd = false;
  Close();
}

void TreasureBoxItem::Close() {
  // Only the skin model is removed; the box and its award display stay as they are.
  if (eng::SceneObject* r = role.get()) engine().destroy(*r);
  role.reset();
}

void TreasureBoxItem::SetTarget(eng::Vec3 pos, float time, bool isOpen) {
  eng::Image* b = box.get();
  if (!b) return;
  const eng::Ref<TreasureBoxItem> self(this);
  engine().tweens().localMove(b->sceneObject(), pos, 0.5f).setDelay(time).onComplete([self, isOpen] {
    // The flag takes effect when the move ends, 0.5 seconds after the delay. The reference covers
    // an item destroyed in the meantime.
    if (TreasureBoxItem* item = self.get()) item->isAnimEnd = isOpen;
  });
}

void TreasureBoxItem::Open() {
  TreasureBoxPanel* owner = panel.get();
  // The order of the tests matters: the panel's Open uses up a key and an award, so it may run
  // only after the box is known to be ready. It also fills boxInfo, which ShowRole reads below.
  if (!isAnimEnd || !owner || !owner->Open(this)) return;
  PlayUiSound(UiSound::BoxOpen);
  SetActive(effect, true);
  ShowRole();
}

}  // namespace tilefall
