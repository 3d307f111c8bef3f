/*
 * Launches the human runner who enters the trigger and opens the coil and plate together.
 * Player::Spring sets the jump flags, under which the runner's velocity step drives it upward for
 * half a second. isSpring drops later entries until the delayed Restore arrives by name through
 * onNamedCall.
 */
#include "game/race/spring.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/physics/collider.hpp"
#include "game/race/pickup_common.hpp"
#include "game/race/player.hpp"

namespace tilefall {

void Spring::load(const eng::FieldReader& f) {
  springGo.reset(f.object("springGo"));
  panelGo.reset(f.object("panelGo"));
}

void Spring::onTriggerEnter(eng::Collider& other) {
  if (isSpring) return;
  Player* runner = pickup::HumanRunner(other.sceneObject());
  if (!runner) return;
  runner->Spring();
  auto& tweens = engine().tweens();
  // Coil and plate are each optional; with either gone, the launch and the re-arming still go
  // ahead.
  if (eng::SceneObject* coil = springGo.get()) {
    tweens
        .to<float>(
            coil, [coil] { return coil->localScale().y; },
            [coil](float y) {
              eng::Vec3 s = coil->localScale();
              s.y = y;
              coil->setLocalScale(s);
            },
            1.0f, 0.15f)
        .setEase(eng::Ease::Linear);
  }
  if (eng::SceneObject* plate = panelGo.get()) tweens.localMoveAxis(*plate, 1, 0, 0.15f).setEase(eng::Ease::Linear);
  isSpring = true;
  invoke("Restore", 2);
}

bool Spring::onNamedCall(std::string_view method) {
  if (method != "Restore") return false;
  Restore();
  return true;
}

void Spring::Restore() {
  // Snaps back without a tween: coil y from 1 to 0.5, plate y from 0 to -0.7.
  if (eng::SceneObject* coil = springGo.get()) coil->setLocalScale({1, 0.5f, 1});
  if (eng::SceneObject* plate = panelGo.get()) plate->setLocalPosition({0, -0.7f, 0});
  isSpring = false;
}

}  // namespace tilefall
