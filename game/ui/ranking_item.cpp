/*
 * Places one runner's name label on the canvas. GamePanel supplies the target, the name and the
 * place; onLateFrame then projects the target's position to canvas coordinates and sets the
 * label's position and scale. A label is hidden by scaling it to zero, not by deactivating its
 * object.
 */
#include "game/ui/ranking_item.hpp"

#include <algorithm>

#include "engine/core/fields.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/ui/ui_manager.hpp"

namespace tilefall {

void RankingItem::load(const eng::FieldReader& f) {
  name = f.component<eng::Text>("name");
  ranking = f.component<eng::Text>("ranking");
  head = f.component<eng::Image>("head");
}

void RankingItem::SetTarget(eng::SceneObject* t) {
  target = t;
  if (t) buffer = t->position();
}

void RankingItem::UpdateText(std::string_view roleName, std::shared_ptr<const eng::Sprite> sprite) {
  if (name) name->setText(roleName);
  eng::Image* portrait = head.get();
  if (!portrait) return;
  eng::SceneObject* frame = portrait->sceneObject().parent();
  if (!sprite) {
    if (frame) frame->setActive(false);
    return;
  }
  if (frame) frame->setActive(true);
  portrait->setSprite(std::move(sprite));
}

void RankingItem::UpdateRank(std::string_view s) {
  // onLateFrame reads this to lift the label clear of the crown.
  leader_ = s == "1";
  text_.assign("第 ");
  text_.append(s);
  text_.append(" 名");
  if (ranking) ranking->setText(text_);
}

void RankingItem::onLateFrame() {
  const eng::SceneObject* t = target.get();
  if (!t) return;
  buffer = t->position();
  UIManager& ui = UIManager::Instance();
  const eng::Camera* cam = ui.MainCamera();
  eng::SceneObject& self = sceneObject();
  if (UIManager::IsAPointInACamera(cam, buffer)) {
    const eng::Vec2 p = ui.WorldToUGUI(buffer + eng::Vec3{0, leader_ ? kAboveLeaderHips : kAboveHips, 0});
    self.setLocalPosition({p.x, p.y, 0});
    // Labels shrink with distance and vanish from 33.3 units on.
    float s = std::max(0.0f, 1 - 0.03f * eng::distance(buffer, cam->sceneObject().position()));
    // Far ahead a label would slide under the balances at the top.
    if (p.y + kHeight * s > ui.CanvasSize().y * 0.5f - kTopBand) s = 0;
    // At 10 units s is 0.7 and the label takes 133 canvas units; on a canvas 1920 high the limit
    // is 960 - 230 = 730, so it vanishes once p.y passes 597.
    self.setLocalScale({s, s, 0});
  } else {
    self.setLocalScale({0, 0, 0});
  }
}

}  // namespace tilefall
