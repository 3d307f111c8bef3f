/*
 * Handles a pickup in two steps: a successful take reports task progress, and MoveEnd later pays
 * the reward, to the human runner only.
 */
#include "game/race/diamond.hpp"

#include "game/data/game_data.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/pickup_common.hpp"
#include "game/race/player.hpp"

namespace tilefall {

void Diamond::onStart() {
  if (sceneObject().childCount() > 0) pickup::Spin(sceneObject().child(0));
}

void Diamond::onTriggerEnter(eng::Collider& other) {
  if (pickup::Take(*this, other, player, [this] { MoveEnd(); }))
    BattleManager::Instance().SendTaskInfo(TaskType::DiamondNumber, 1);
}

void Diamond::MoveEnd() {
  // A repeated call stops here, so one pickup pays its diamond and 10 energy at most once.
  if (ended_) return;
  ended_ = true;
  BattleManager& bm = BattleManager::Instance();
  if (const Player* p = player.get(); p && !p->isAI) {
    GameData::Instance().AddDiamond(1, true);
    bm.AddEnergy(10);
    if (auto info = GameData::Instance().PlayerInfo(); info && info->First) bm.ShowGuide();
  }
  pickup::Finish(*this);
}

}  // namespace tilefall
