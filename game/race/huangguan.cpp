#include "game/race/huangguan.hpp"

#include "engine/core/scene_object.hpp"

namespace tilefall {

void Huangguan::SetTarget(eng::SceneObject* value) { target.reset(value); }

void Huangguan::onLateFrame() {
  if (const eng::SceneObject* t = target.get()) sceneObject().setPosition(t->position() + eng::Vec3{0, 1.5f, 0});
}

}  // namespace tilefall
