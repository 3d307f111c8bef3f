// The 30 level templates as committed: their layout rules, checked on the
// files and on the levels as the engine builds them.

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <map>

#include "engine/core/layers.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/render/renderers.hpp"
#include "game/race/cube.hpp"
#include "game/race/speed_up_pad.hpp"
#include "game/race/spring.hpp"
#include "game/race/terminus.hpp"
#include "game/race/diamond.hpp"
#include "track_fixture.hpp"

namespace tracktest {
namespace {

using nlohmann::json;

std::string LevelPath(int n) {
  char name[64];
  std::snprintf(name, sizeof name, "Prefabs/Level/Level_%03d", n);
  return name;
}

json ReadLevel(int n) {
  std::ifstream in(std::string(TILEFALL_ASSETS) + "/" + LevelPath(n) + ".template.json");
  return json::parse(in, nullptr, false);
}

bool HasComponent(const json& node, const char* type) {
  if (!node.contains("components")) return false;
  for (const auto& c : node["components"])
    if (c.value("type", "") == type) return true;
  return false;
}

// The file's structure: what the rest of the race relies on by name.
TEST(LevelFiles, PathFirstTilesOnTheCubeLayerAndEveryPieceInPlace) {
  for (int n = 1; n <= 30; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const json level = ReadLevel(n);
    ASSERT_TRUE(level.is_object());
    ASSERT_TRUE(HasComponent(level, "Level"));
    EXPECT_EQ(level["components"][0].value("path", json{}).value("ref", ""), "path");
    const json& kids = level["children"];
    ASSERT_GE(kids.size(), 2u);
    EXPECT_EQ(kids[0].value("name", ""), "path") << "the main path comes first in tree order";
    std::map<std::string, int> counts;
    int forkTiles = 0;
    for (std::size_t i = 0; i < kids.size(); ++i) {
      const json& k = kids[i];
      const std::string name = k.value("name", "");
      if (k.contains("template")) ++counts[k["template"].get<std::string>()];
      for (const auto& c : k.value("children", json::array())) {
        if (c.contains("template")) ++counts[c["template"].get<std::string>()];
        if (!HasComponent(c, "Cube")) continue;
        if (i > 0) ++forkTiles;
        EXPECT_EQ(c.value("layer", ""), "Cube") << c.value("name", "");
        EXPECT_TRUE(HasComponent(c, "BoxShape")) << "the collider sits beside the tile component";
      }
    }
    EXPECT_GE(kids[0]["children"].size(), 46u) << "runners start on tiles 0 to 45";
    EXPECT_GE(forkTiles, 3) << "a fork";
    EXPECT_GE(counts["Prefabs/Track/SpeedUp"], 3);
    EXPECT_GE(counts["Prefabs/Track/Spring"], 2);
    EXPECT_GE(counts["Prefabs/Track/Diamond"], 18) << "enough for the largest diamond task in three attempts";
    EXPECT_EQ(counts["Prefabs/Track/Terminus"], 1);
  }
}

// Joints between consecutive main-path tiles, measured on the built level.
struct Joint {
  float gap;   // horizontal distance from a tile's far edge to the next tile's near edge
  float drop;  // how much lower the next tile starts
};

struct Shape {
  int mainTiles = 0, forkTiles = 0, holes = 0, steps = 0;
  float holeLength = 0, narrowest = 99, fall = 0;
};

class LevelShape : public TrackTest {
 protected:
  // The level built on its own, as the race builds it.
  tilefall::Level& Build(int n) {
    eng::SceneObject* o = engine->instantiate(LevelPath(n));
    EXPECT_NE(o, nullptr);
    frames(1);
    return *o->getComponent<tilefall::Level>();
  }

  static eng::Vec3 Edge(const tilefall::Cube& c, float sign) {
    const eng::SceneObject& o = c.sceneObject();
    const auto* box = c.getComponent<eng::BoxShape>();
    return o.position() + o.forward() * (sign * box->size().z / 2);
  }

  static Joint Between(const tilefall::Cube& a, const tilefall::Cube& b) {
    const eng::Vec3 end = Edge(a, 1), start = Edge(b, -1);
    const eng::Vec3 d = start - end;
    const eng::Vec3 f = a.sceneObject().forward();
    const float along = d.x * f.x + d.z * f.z;
    return {along, end.y - start.y};
  }

  Shape Measure(tilefall::Level& lv) {
    Shape s;
    const auto& main = *lv.cubeList2;
    s.mainTiles = static_cast<int>(main.size());
    s.forkTiles = static_cast<int>(lv.cubeList.size() - main.size());
    for (std::size_t i = 0; i + 1 < main.size(); ++i) {
      // Running stretches only: turn tiles are short and may be wider.
      const eng::Vec3 size = main[i]->getComponent<eng::BoxShape>()->size();
      if (size.z >= 2.5f) s.narrowest = std::min(s.narrowest, size.x);
      const Joint j = Between(*main[i], *main[i + 1]);
      if (j.gap > 1.0f) {
        ++s.holes;
        s.holeLength += j.gap;
      } else if (j.drop > 0.5f) {
        ++s.steps;
      }
    }
    s.fall = main.front()->sceneObject().position().y - main.back()->sceneObject().position().y;
    return s;
  }
};

TEST_F(LevelShape, RealCoursesEndingLowestAtAFinishWithEverythingTheRaceNeeds) {
  std::vector<float> difficulty;
  for (int n = 1; n <= 30; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    tilefall::Level& lv = Build(n);
    ASSERT_TRUE(lv.cubeList2);
    const auto& main = *lv.cubeList2;
    const Shape s = Measure(lv);
    EXPECT_GT(s.mainTiles, 20) << "room for the key";
    for (std::size_t i = 0; i < lv.cubeList.size(); ++i) {
      ASSERT_TRUE(lv.cubeList[i]);
      EXPECT_EQ(lv.cubeList[i]->id, static_cast<int>(i));
      EXPECT_EQ(lv.GetCube(static_cast<int>(i), true), i < main.size() ? lv.cubeList[i].get() : nullptr);
    }
    for (std::size_t i = 0; i < main.size(); ++i) EXPECT_EQ(main[i].get(), lv.cubeList[i].get()) << "path ahead of forks";

    // Tile 0 at the camera rig's start point; the course falls and has holes, steps and forks.
    const eng::Vec3 start = main.front()->sceneObject().position();
    EXPECT_LT((start - eng::Vec3{0, 0, 0}).length(), 1.0f);
    EXPECT_GT(s.fall, 30.0f);
    EXPECT_GE(s.holes, 1);
    EXPECT_GE(s.steps, 1);
    EXPECT_GE(s.forkTiles, 3);

    // The finish line: its two grids of 81 balls, frozen, each ball knowing its line.
    tilefall::Terminus* t = lv.terminus.get();
    ASSERT_NE(t, nullptr);
    ASSERT_GE(t->qiuParent.size(), 2u);
    EXPECT_EQ(t->rigidbodies.size(), 162u);
    for (const auto& b : t->rigidbodies) {
      ASSERT_TRUE(b);
      EXPECT_TRUE(b->isKinematic());
      const auto* ball = b->sceneObject().getComponent<tilefall::TerminuBall>();
      ASSERT_NE(ball, nullptr);
      EXPECT_EQ(ball->terminus.get(), t);
    }
    ASSERT_TRUE(t->cameraPos);
    ASSERT_TRUE(t->effect);
    EXPECT_FALSE(t->effect->activeSelf());
    EXPECT_TRUE(t->mesh);

    // Lowest: a runner that leaves any tile ends up below the fall line
    // unless it lands on track, and the finish floor lies under every tile.
    const float finishY = t->sceneObject().position().y;
    for (const auto& c : lv.cubeList) EXPECT_GT(c->sceneObject().position().y, finishY + 0.5f) << c->sceneObject().name();

    std::vector<tilefall::SpeedUp*> pads;
    std::vector<tilefall::Spring*> springs;
    lv.sceneObject().getComponentsInChildren(pads);
    lv.sceneObject().getComponentsInChildren(springs);
    EXPECT_GE(pads.size(), 3u);
    EXPECT_GE(springs.size(), 2u);
    for (auto* sp : springs) {
      EXPECT_TRUE(sp->springGo);
      EXPECT_TRUE(sp->panelGo);
    }
    // Difficulty: the length of the holes to jump, and the track narrowing.
    difficulty.push_back(s.holeLength + 10 * (7 - s.narrowest));
    engine->destroyImmediate(lv.sceneObject());
  }
  // Rising with the level number: level by level up to small variations, and
  // clearly over each stretch of five levels.
  for (std::size_t i = 1; i < difficulty.size(); ++i)
    EXPECT_GE(difficulty[i], difficulty[i - 1] * 0.9f) << "level " << i + 1;
  for (std::size_t i = 5; i < difficulty.size(); ++i) EXPECT_GT(difficulty[i], difficulty[i - 5]) << "level " << i + 1;
  EXPECT_GT(difficulty.back(), 1.5f * difficulty.front());
}

}  // namespace
}  // namespace tracktest
