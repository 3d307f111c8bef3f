#include "game/race/pickup_common.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "game/race/player.hpp"

namespace tilefall::pickup {

Player* AnyRunner(eng::SceneObject& touched) {
  if (!touched.compareTag("Role")) return nullptr;
  return touched.getComponentInParent<Player>();
}

Player* HumanRunner(eng::SceneObject& touched) {
  Player* p = AnyRunner(touched);
  return p && !p->isAI ? p : nullptr;
}

void Spin(eng::SceneObject& o) {
  const eng::Quat start = o.rotation();
  eng::engine()
      .tweens()
      .value(&o, 0, 360, 2, [&o, start](float a) { o.setRotation(eng::Quat::axisAngle(eng::Vec3::up(), a) * start); })
      .setEase(eng::Ease::Linear)
      .setLoops(-1, eng::LoopType::Restart);
}

void Rise(eng::SceneObject& o, float height, float seconds, bool linear, eng::Component& owner,
          std::function<void()> done) {
  eng::Ref<eng::Component> alive(&owner);
  auto tween = eng::engine().tweens().localMoveAxis(o, 1, o.localPosition().y + height, seconds);
  if (linear) tween.setEase(eng::Ease::Linear);
  tween.onKill([alive, done = std::move(done)] {
    if (alive.get()) done();
  });
}

}  // namespace tilefall::pickup
