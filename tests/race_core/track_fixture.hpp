#pragma once
// A straight test track built in code: `count` tiles 2 units long, each a
// static box on the layer "Cube" with the tile component, under a level root
// that indexes them. The director's `level` points at it.

#include <vector>

#include "engine/core/layers.hpp"
#include "engine/physics/collider.hpp"
#include "game/race/cube.hpp"
#include "game/race/level.hpp"
#include "runner_fixture.hpp"

namespace racetest {

class TrackTest : public RunnerTest {
 protected:
  static constexpr float kTileLength = 2;

  // Tile i lies at (0, -drop * i, 2 i), turned by `yaw` degrees.
  tilefall::Level& makeTrack(int count, float drop = 0, float yaw = 0, bool withPath = true) {
    eng::SceneObject& root = engine->createObject("Level");
    eng::SceneObject* parent = &root;
    if (withPath) parent = &engine->createObject("path", &root);
    for (int i = 0; i < count; ++i) {
      eng::SceneObject& t = engine->createObject("Tile" + std::to_string(i), parent);
      t.setLayer(eng::layers::index("Cube"));
      t.setLocalPosition({0, -drop * static_cast<float>(i), kTileLength * static_cast<float>(i)});
      t.setLocalEulerAngles({0, yaw, 0});
      t.addComponent<eng::BoxShape>().setSize({4, 0.5f, kTileLength});
      t.addComponent<tilefall::Cube>();
    }
    auto& level = root.addComponent<tilefall::Level>();
    if (withPath) level.path.reset(parent);
    level.onCreate();  // index again now that `path` is known (templates set it before creation)
    director().level.reset(&level);
    return level;
  }
  eng::SceneObject& tile(int i) { return director().level->GetCube(i, false)->sceneObject(); }
};

}  // namespace racetest
