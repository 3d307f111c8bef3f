/*
 * Eases a scroll view toward a target position that is picked from a list of page positions.
 * SetTraget and the MoveToPage functions only store the target; onFrame does the moving, and
 * pauses while isDraging is set.
 */
#include "game/ui/shop_scroll_rect.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/scroll_view.hpp"

namespace tilefall {

void ShopScrollRect::load(const eng::FieldReader& f) {
  f.read("smoothing", smoothing);
  f.read("pageArray", pageArray);
  if (f.has("toggleArray")) {
    toggleArray.clear();
    // Entries without a toggle stay in the list as null, so the indices given to OpenToggle still
    // match the field.
    for (eng::SceneObject* o : f.objects("toggleArray")) toggleArray.emplace_back(o ? o->getComponent<eng::Toggle>() : nullptr);
  }
}

void ShopScrollRect::onStart() { scrollRect = getComponent<eng::ScrollView>(); }

void ShopScrollRect::onFrame() {
  eng::ScrollView* view = scrollRect.get();
  if (isDraging || !view) return;
  // Each frame covers a share of the remaining distance: 0.05 s at smoothing 4 gives 0.2, so a
  // move from 0 to 1 passes 0.2 and then 0.36. The clamp keeps a long frame from overshooting the
  // target.
  const float t = std::clamp(engine().time().deltaTime * smoothing, 0.0f, 1.0f);
  const float v = eng::lerp(view->verticalNormalizedPosition(), targetHorizontalPosition, t);
  view->setVerticalNormalizedPosition(std::min(v, 1.0f));
}

void ShopScrollRect::SetTraget(int i) {
  if (i < 0 || pageArray.empty()) return;
  const int last = static_cast<int>(pageArray.size()) - 1;
  // With the four default pages, i = 0 gives 1, i = 1 gives 0.66666, and any i from 3 up stays at
  // 0.
  targetHorizontalPosition = pageArray[static_cast<std::size_t>(std::max(0, last - i))];
}

void ShopScrollRect::MoveToPage(int page, bool isOn) {
  // A toggle being switched off also reports here and must not move the view.
  if (!isOn || page >= static_cast<int>(pageArray.size())) return;
  targetHorizontalPosition = pageArray[static_cast<std::size_t>(page)];
  if (changeAction) changeAction(page);
}

void ShopScrollRect::MoveToPage1(bool isOn) { MoveToPage(0, isOn); }
void ShopScrollRect::MoveToPage2(bool isOn) { MoveToPage(1, isOn); }
void ShopScrollRect::MoveToPage3(bool isOn) { MoveToPage(2, isOn); }
void ShopScrollRect::MoveToPage4(bool isOn) { MoveToPage(3, isOn); }

void ShopScrollRect::OpenToggle(int index) {
  if (index < 0 || index >= static_cast<int>(toggleArray.size())) return;
  if (eng::Toggle* t = toggleArray[static_cast<std::size_t>(index)].get()) t->setIsOn(true);
}

// Replaces the previous action; only one is held.
void ShopScrollRect::AddAction(std::function<void(int)> action) { changeAction = std::move(action); }

// Tests the target, so it is already true while the view is still easing there. The exact
// comparison works because targets are copied from pageArray, not computed.
bool ShopScrollRect::IsMaxLeft() const { return targetHorizontalPosition == 0; }

bool ShopScrollRect::IsMaxRight() const { return targetHorizontalPosition == 1; }

}  // namespace tilefall
