// The human runner's boosts: the timed one (pads, start boost) and the
// button one (held while energy lasts). They may overlap; the speed is
// multiplied once when the first starts and divided back when neither runs.
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/render/renderers.hpp"
#include "game/core/object_pool.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/follow_tranget.hpp"
#include "game/race/player.hpp"

namespace tilefall {

namespace {

constexpr float kCameraLag = 0.1f;  // the rig's follow speed when a boost begins
constexpr float kDrainPerSecond = 20;
constexpr float kTrailAlpha = 100.0f / 255.0f;

}  // namespace

void Player::SpeedUp(eng::Color color, float time, float speedupSpeed) {
  FollowTranget* rig = cameraPos.get();
  if (!rig) return;
  speedUpSumTime = time;
  speedUpSpeed = speedupSpeed;
  if (!isSpeedUp && !isClickUp) {
    speed *= speedupSpeed;
    ShowSpeedUpEffect(color);
  }
  rig->SetSpeed(kCameraLag);
  isSpeedUp = true;
  speedUptime = 0;
}

void Player::ClickSpeedUp(eng::Color color, float speedupSpeed) {
  FollowTranget* rig = cameraPos.get();
  if (isClickUp || !rig) return;
  speedUpSpeed = speedupSpeed;
  if (!isSpeedUp) {
    speed *= speedupSpeed;
    ShowSpeedUpEffect(color);
  }
  rig->SetSpeed(kCameraLag);
  isClickUp = true;
}

void Player::CleanClickSpeedUp() {
  if (!isClickUp) return;
  if (!isSpeedUp) {
    speed /= speedUpSpeed;
    CloseSpeedUpEffect();
  }
  isClickUp = false;
}

void Player::SpeedUpUpdate() {
  const float dt = engine().time().deltaTime;
  if (isSpeedUp) {
    speedUptime += dt;
    if (speedUptime > speedUpSumTime) {
      if (!isClickUp) {
        speed /= speedUpSpeed;
        CloseSpeedUpEffect();
      }
      isSpeedUp = false;
    }
  }
  if (isClickUp) BattleManager::Instance().AddEnergy(-kDrainPerSecond * dt);
}

void Player::ShowSpeedUpEffect(eng::Color color) {
  BattleManager& bm = BattleManager::Instance();
  bm.PlaySoundEffect(SoundType::SpeedUp);
  bm.PlaySoundEffect(static_cast<SoundType>(static_cast<int>(SoundType::SpeedUp2) + engine().random().range(0, 3)));

  eng::SceneObject* trail = ObjectPool::Instance().Spawn("effect_tuoyin", "Effect/", nullptr);
  speedUpEffect.reset(trail);
  if (!trail) return;
  trail->setParent(hips.get(), true);
  trail->setLocalPosition({0, 0, 0});

  // The second particle system takes the body colour at about 39 % opacity.
  std::vector<eng::ParticleSystem*> systems;
  trail->getComponentsInChildren(systems);
  if (systems.size() >= 2) {
    eng::Color c = color;
    if (const eng::SkinnedMesh* m = colorMesh.get())
      if (const eng::Material* mat = m->currentMaterial()) c = mat->color();
    systems[1]->startColor = {c.r, c.g, c.b, kTrailAlpha};
  }

  if (const eng::SceneObject* t = targetDir.get()) {
    if (eng::SceneObject* burst = ObjectPool::Instance().Spawn("effect_jiasu_huang", "Effect/", nullptr)) {
      const eng::Vec3 e = t->eulerAngles();
      burst->setPositionAndRotation(Position(), eng::Quat::euler(-35, e.y + 180, e.z));
    }
  }
}

void Player::CloseSpeedUpEffect() {
  eng::SceneObject* trail = speedUpEffect.get();
  if (!trail) return;
  ObjectPool::Instance().Unspawn(*trail);
  trail->setParent(sceneObject().parent(), true);
}

}  // namespace tilefall
