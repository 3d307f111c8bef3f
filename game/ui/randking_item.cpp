#include "game/ui/randking_item.hpp"

#include <charconv>

#include "engine/core/fields.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace tilefall {

void RandkingItem::load(const eng::FieldReader& f) {
  name = f.component<eng::Text>("name");
  bg = f.component<eng::Image>("bg");
}

// The parts are taken before the row is first used, which may come before
// its first frame: the HUD fills rows in the frame it activates them.
void RandkingItem::TakeParts() {
  if (partsTaken_) return;
  partsTaken_ = true;
  if (eng::Text* t = sceneObject().getComponentInChildren<eng::Text>(true)) name = t;
  if (eng::Image* b = bg.get()) oldX = b->sceneObject().localPosition().x;
}

void RandkingItem::onStart() { TakeParts(); }

void RandkingItem::Init(int place, const std::string& roleName, std::shared_ptr<const eng::Sprite> sprite) {
  TakeParts();
  rank = place;
  nameStr = roleName;
  if (eng::Image* b = bg.get()) b->setSprite(std::move(sprite));
}

void RandkingItem::UpdateRank(int place) {
  TakeParts();
  if (eng::Image* b = bg.get()) {
    const float d = place == 1 ? -120.0f : place == 2 ? -80.0f : place == 3 ? -40.0f : 0.0f;
    eng::SceneObject& o = b->sceneObject();
    const eng::Vec3 p = o.localPosition();
    if (p.x != oldX + d) o.setLocalPosition({oldX + d, p.y, p.z});
  }
  rank = place;
  UpdateNmae();
}

void RandkingItem::UpdateNmae() {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, rank);
  text_.assign(buf, r.ptr);
  text_ += '-';
  text_ += nameStr;
  if (name) name->setText(text_);
}

}  // namespace tilefall
