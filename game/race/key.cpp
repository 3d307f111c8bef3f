#include "game/race/key.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/renderers.hpp"
#include "game/core/object_pool.hpp"
#include "game/data/game_data.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/pickup_common.hpp"
#include "game/race/player.hpp"

namespace tilefall {

void Key::onStart() { pickup::Spin(sceneObject()); }

void Key::onTriggerEnter(eng::Collider& other) {
  if (player) return;
  Player* runner = pickup::HumanRunner(other.sceneObject());
  if (!runner) return;
  player.reset(runner);
  if (auto* own = getComponent<eng::Collider>()) own->setEnabled(false);
  const eng::SceneObject* hips = runner->hips.get();
  sceneObject().setParent(hips && hips->parent() ? hips->parent() : &runner->sceneObject(), true);
  pickup::Rise(sceneObject(), 2, 0.2f, false, *this, [this] { MoveEnd(); });
}

void Key::MoveEnd() {
  if (ended_) return;
  ended_ = true;
  if (const Player* p = player.get(); p && !p->isAI) GameData::Instance().AddKey(1, true);
  BattleManager::Instance().PlaySoundEffect(SoundType::Diamond);
  const auto* mesh = sceneObject().getComponentInChildren<eng::MeshRenderer>();
  const eng::Vec3 at = mesh ? mesh->sceneObject().position() : sceneObject().position();
  if (eng::SceneObject* fx = ObjectPool::Instance().Spawn("effect_baoshi", "Effect/", nullptr)) fx->setPosition(at);
  engine().destroy(sceneObject());
}

}  // namespace tilefall
