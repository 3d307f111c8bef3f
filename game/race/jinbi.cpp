/*
 * Runs a coin's life from its start: a linear rise of 1.7 units whose end spawns the effect, adds
 * the gold and destroys the coin.
 */
#include "game/race/jinbi.hpp"

#include "engine/core/engine.hpp"
#include "game/core/object_pool.hpp"
#include "game/data/game_data.hpp"
#include "game/race/pickup_common.hpp"

namespace tilefall {

void Jinbi::onStart() { pickup::Rise(sceneObject(), 1.7f, 0.2f, true, *this, [this] { End(); }); }

void Jinbi::End() {
  // A second call pays nothing.
  if (ended_) return;
  ended_ = true;
  if (eng::SceneObject* fx = ObjectPool::Instance().Spawn("effect_jinbi", "Effect/", nullptr))
    fx->setPosition(sceneObject().position());
  GameData::Instance().AddGold(1, true);
  engine().destroy(sceneObject());
}

}  // namespace tilefall
