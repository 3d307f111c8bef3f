// The AI runners' decision: compare progress with the human runner and,
// by strength, catch up, teleport back near the human runner, or drop out.
#include "engine/core/engine.hpp"
#include "game/core/timer_system.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/cube.hpp"
#include "game/race/player.hpp"

namespace tilefall {

namespace {

constexpr int kHighCatchUpGap = 3;
constexpr int kHighTeleportGap = 50;
constexpr int kDropOutGap = 5;
constexpr float kCatchUpBonus = 8;    // over the human runner's base speed
constexpr float kSlackPast = 0.2f;    // above its base by more than this, a runner keeps its speed
constexpr float kEaseAfter = 2.0f;    // seconds close to the player before easing back
constexpr float kEaseFraction = 0.02f;
constexpr float kTeleportDelay = 2.0f;

}  // namespace

void Player::AIUpdate() {
  if (!isAI || !isMove) return;
  BattleManager& bm = BattleManager::Instance();
  const Player* human = bm.player.get();
  if (!human) return;
  // On tiles, as the gap is meant: a fork's ids lie past the end of the main path.
  const int gap = human->Progress() - Progress();

  if (aiType == AIType::High) {
    if (gap > kHighCatchUpGap) {
      if (speed <= oldSpeed + kSlackPast) speed = bm.playerSpeed + kCatchUpBonus;
      aiRandomTime = 0;
      if (gap > kHighTeleportGap) {
        // The runner may be gone by the time this fires (the level was left): then nothing happens.
        eng::Ref<Player> self(this);
        TimerSystem::Instance().AddTimeTask(
            [self] {
              if (Player* p = self.get()) p->AITeleport();
            },
            kTeleportDelay, 1, false, PETimeMeasure::Second);
      }
    } else {
      aiRandomTime += engine().time().deltaTime;
      if (aiRandomTime > kEaseAfter) speed += (oldSpeed - speed) * kEaseFraction;
    }
  } else if (gap > kDropOutGap) {
    sceneObject().setActive(false);
  }
}

void Player::AITeleport() {
  BattleManager& bm = BattleManager::Instance();
  const Player* human = bm.player.get();
  eng::SceneObject* h = hips.get();
  if (!human || !h) return;
  const Cube* tile = bm.GetCubePos(human->Progress() - 3 * ranking);
  if (!tile) return;
  const eng::SceneObject& t = tile->sceneObject();
  h->setPosition(t.position() + eng::Vec3{0, 0.5f, 0});
  h->setEulerAngles(t.eulerAngles());
}

}  // namespace tilefall
