/*
 * Carries a pickup from its idle spin to its removal. Take, called from a trigger, picks the
 * runner and starts Rise; when that tween ends, the pickup's own callback pays and calls Finish.
 * The caller holds the state: a set `taker` means already taken.
 */
#include "game/race/pickup_common.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/renderers.hpp"
#include "game/core/object_pool.hpp"
#include "game/race/battle_manager.hpp"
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
  // Each step turns from this stored rotation, not the current one, so no error builds up, and 360
  // degrees meets 0 without a jump at the restart.
  const eng::Quat start = o.rotation();
  eng::engine()
      .tweens()
      .value(&o, 0, 360, 2, [&o, start](float a) { o.setRotation(eng::Quat::axisAngle(eng::Vec3::up(), a) * start); })
      .setEase(eng::Ease::Linear)
      .setLoops(-1, eng::LoopType::Restart);
}

void Rise(eng::SceneObject& o, float height, float seconds, bool linear, eng::Component& owner,
          std::function<void()> done) {
  // `done` usually captures the owner, which may be destroyed before the tween ends; the reference
  // is checked before the call.
  eng::Ref<eng::Component> alive(&owner);
  auto tween = eng::engine().tweens().localMoveAxis(o, 1, o.localPosition().y + height, seconds);
  if (linear) tween.setEase(eng::Ease::Linear);
  tween.onKill([alive, done = std::move(done)] {
    if (alive.get()) done();
  });
}

Player* Take(eng::Component& pickup, eng::Collider& other, eng::Ref<Player>& taker, std::function<void()> riseEnd) {
  if (taker) return nullptr;
  Player* runner = HumanRunner(other.sceneObject());
  if (!runner) return nullptr;
  taker.reset(runner);
  if (auto* own = pickup.getComponent<eng::Collider>()) own->setEnabled(false);
  eng::SceneObject& o = pickup.sceneObject();
  const eng::SceneObject* hips = runner->hips.get();
  // Hung beside the hips rather than under them, so the hips' own turning does not swing the
  // pickup. The runner's root serves when the hips are missing or have no parent.
  o.setParent(hips && hips->parent() ? hips->parent() : &runner->sceneObject(), true);
  // Must follow the change of parent: Rise reads the local height at once as its starting point.
  Rise(o, 2, 0.2f, false, pickup, std::move(riseEnd));
  return runner;
}

void Finish(eng::Component& pickup) {
  BattleManager::Instance().PlaySoundEffect(SoundType::Diamond);
  eng::SceneObject& o = pickup.sceneObject();
  const auto* mesh = o.getComponentInChildren<eng::MeshRenderer>();
  const eng::Vec3 at = mesh ? mesh->sceneObject().position() : o.position();
  if (eng::SceneObject* fx = ObjectPool::Instance().Spawn("effect_baoshi", "Effect/", nullptr)) fx->setPosition(at);
  eng::engine().destroy(o);
}

}  // namespace tilefall::pickup
