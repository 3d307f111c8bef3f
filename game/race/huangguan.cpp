#include "game/race/huangguan.hpp"

#include "engine/core/scene_object.hpp"

namespace tilefall {

void Huangguan::SetTarget(eng::SceneObject* value) { target.reset(value); }

void Huangguan::onLateFrame() {
  const eng::SceneObject* t = target.get();
  // With no leader to follow (before the first ranking of a race, and once
  // the runners of the last race are gone) the crown is not shown: it would
  // lie where it was made or hang where the last leader stood.
  Show(t != nullptr);
  if (t) sceneObject().setPosition(t->position() + eng::Vec3{0, 1.5f, 0});
}

void Huangguan::Show(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  // The crown's own object stays active so that this step keeps running.
  eng::SceneObject& self = sceneObject();
  for (std::size_t i = 0; i < self.childCount(); ++i) self.child(i).setActive(shown);
}

}  // namespace tilefall
