#include "game/race/diamond.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/renderers.hpp"
#include "game/core/object_pool.hpp"
#include "game/data/game_data.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/pickup_common.hpp"
#include "game/race/player.hpp"

namespace tilefall {

void Diamond::onStart() {
  if (sceneObject().childCount() > 0) pickup::Spin(sceneObject().child(0));
}

void Diamond::onTriggerEnter(eng::Collider& other) {
  if (player) return;
  Player* runner = pickup::HumanRunner(other.sceneObject());
  if (!runner) return;
  player.reset(runner);
  if (auto* own = getComponent<eng::Collider>()) own->setEnabled(false);
  // Ride along with the runner while rising.
  const eng::SceneObject* hips = runner->hips.get();
  sceneObject().setParent(hips && hips->parent() ? hips->parent() : &runner->sceneObject(), true);
  pickup::Rise(sceneObject(), 2, 0.2f, false, *this, [this] { MoveEnd(); });
  BattleManager::Instance().SendTaskInfo(TaskType::DiamondNumber, 1);
}

void Diamond::MoveEnd() {
  if (ended_) return;
  ended_ = true;
  BattleManager& bm = BattleManager::Instance();
  if (const Player* p = player.get(); p && !p->isAI) {
    GameData::Instance().AddDiamond(1, true);
    bm.AddEnergy(10);
    if (auto info = GameData::Instance().PlayerInfo(); info && info->First) bm.ShowGuide();
  }
  bm.PlaySoundEffect(SoundType::Diamond);
  const auto* gem = sceneObject().getComponentInChildren<eng::MeshRenderer>();
  const eng::Vec3 at = gem ? gem->sceneObject().position() : sceneObject().position();
  if (eng::SceneObject* fx = ObjectPool::Instance().Spawn("effect_baoshi", "Effect/", nullptr)) fx->setPosition(at);
  engine().destroy(sceneObject());
}

}  // namespace tilefall
