/*
 * Turns a bone's contact with another runner into a push on that runner, with strength taken from
 * the human runner's speed.
 */
#include "game/race/hips.hpp"

#include "engine/physics/collider.hpp"
#include "engine/physics/physics_body.hpp"
#include "game/core/object_pool.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/player.hpp"

namespace tilefall {

void Hips::onStart() { player.reset(sceneObject().getComponentInParent<Player>()); }

void Hips::onCollisionEnter(const eng::Collision& collision) {
  if (!player) player.reset(sceneObject().getComponentInParent<Player>());
  Player* self = player.get();
  if (!self || self->isAI) return;
  // The other runner is found from the object of the body that was hit.
  eng::SceneObject* other = collision.body ? &collision.body->sceneObject() : collision.sceneObject;
  if (!other || !other->compareTag("Role")) return;
  Player* pushed = other->getComponentInParent<Player>();
  // AddPower clears isPendZuang until the next physics step, so several bones hitting the same
  // runner in one step push it once.
  if (!pushed || pushed == self || !pushed->isPendZuang || self->isOver) return;
  eng::Vec3 at = collision.point;
  if (eng::SceneObject* fx = ObjectPool::Instance().Spawn("effect_pengzhuang", "Effect/", nullptr)) {
    fx->setPosition(collision.point);
    fx->setParent(&sceneObject(), true);
    at = fx->position();
  }
  const float s = self->speed;
  // Only the timed boost sets isSpeedUp; the button boost alone takes the 1.5 factor on its raised
  // speed. At speed 8 the push is 12; boosted to 12, it is 60.
  if (self->isSpeedUp) {
    pushed->AddPower(s * 5, at);
    BattleManager::Instance().PlaySoundEffect(SoundType::PengZuang2);
  } else {
    pushed->AddPower(s * 1.5f, at);
  }
}

}  // namespace tilefall
