/*
 * Boosts the human runner who enters the pad's trigger, in the pad's own colour, and stretches the
 * pad upward as it fires. A flag drops further entries until the delayed Restore call comes back
 * through onNamedCall and re-arms the pad.
 */
#include "game/race/speed_up_pad.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderers.hpp"
#include "game/race/pickup_common.hpp"
#include "game/race/player.hpp"

namespace tilefall {

eng::MeshRenderer* SpeedUp::FindMesh() const { return sceneObject().getComponentInChildren<eng::MeshRenderer>(); }

void SpeedUp::SetColor(const eng::Color& color) {
  if (eng::MeshRenderer* r = FindMesh()) r->material().setColor(color);
}

void SpeedUp::SetMat(const std::shared_ptr<eng::Material>& material) {
  if (eng::MeshRenderer* r = FindMesh()) r->setSharedMaterial(material);
}

void SpeedUp::onTriggerEnter(eng::Collider& other) {
  if (isSpeedUp) return;
  Player* runner = pickup::HumanRunner(other.sceneObject());
  if (!runner) return;
  eng::Color color = eng::Color::white();
  // Without a renderer, or a material on it, the boost stays white.
  if (const eng::MeshRenderer* r = FindMesh())
    if (const eng::Material* m = r->currentMaterial()) color = m->color();
  runner->SpeedUp(color, 2, 1.5f);
  eng::SceneObject& o = sceneObject();
  engine()
      .tweens()
      .to<float>(
          &o, [&o] { return o.localScale().y; },
          [&o](float y) {
            // Only y changes; x and z are read again at each step.
            eng::Vec3 s = o.localScale();
            s.y = y;
            o.setLocalScale(s);
          },
          4.0f, 0.2f)
      .setEase(eng::Ease::Linear);
  isSpeedUp = true;
  invoke("Restore", 2);
}

bool SpeedUp::onNamedCall(std::string_view method) {
  // The name must match the string given to invoke in onTriggerEnter.
  if (method != "Restore") return false;
  Restore();
  return true;
}

void SpeedUp::Restore() {
  sceneObject().setLocalScale({0, 1, 0});
  isSpeedUp = false;
}

}  // namespace tilefall
