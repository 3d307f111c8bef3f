// The level's tile index, its tile lookups and the key placement, on small
// levels written inline.

#include "engine/core/log.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderers.hpp"

#include <set>
#include "game/race/cube.hpp"
#include "game/race/key.hpp"
#include "pieces_fixture.hpp"

namespace tracktest {
namespace {

using nlohmann::json;
using tilefall::Level;

// Tile i of a row lies at (x, -0.1i, 2i), so a test can work out the index from the position: z =
// 6 and y = -0.3 can only be tile 3.
json Tiles(const std::string& prefix, int count, float x = 0) {
  json out = json::array();
  for (int i = 0; i < count; ++i)
    out.push_back({{"name", prefix + std::to_string(i)},
                   {"position", {x, -0.1 * i, 2.0 * i}},
                   {"components", json::array({{{"type", "Cube"}}})}});
  return out;
}

// A level with `main` tiles under "path" (or under the root when there is
// no path), `forks` fork tiles after it, and one switched-off tile.
json LevelJson(int main, int forks, bool withPath = true) {
  json root = {{"name", "Test"}, {"components", json::array({{{"type", "Level"}}})}};
  if (withPath) {
    // The path goes into components[0], so Level has to stay the first component of the root.
    root["components"][0]["path"] = {{"ref", "path"}};
    root["children"] = json::array({{{"name", "path"}, {"children", Tiles("m", main)}}});
  } else {
    root["children"] = Tiles("m", main);
  }
  // The fork comes after the main tiles in tree order and therefore takes the next numbers: with 5
  // main and 2 fork tiles, f0 is 5 and f1 is 6. Its x of 8 keeps it clear of the main row.
  root["children"].push_back({{"name", "fork"}, {"children", Tiles("f", forks, 8)}});
  root["children"].push_back({{"name", "off"}, {"active", false}, {"components", json::array({{{"type", "Cube"}}})}});
  return root;
}

using LevelIndex = PiecesTest;

TEST_F(LevelIndex, TilesAreNumberedInTreeOrderAndLookedUpByIndex) {
  Level& lv = *Inline(LevelJson(5, 2)).getComponent<Level>();
  ASSERT_EQ(lv.cubeList.size(), 7u) << "the switched-off tile is not a tile of the level";
  ASSERT_TRUE(lv.cubeList2);
  ASSERT_EQ(lv.cubeList2->size(), 5u);
  for (std::size_t i = 0; i < lv.cubeList.size(); ++i) EXPECT_EQ(lv.cubeList[i]->id, static_cast<int>(i));
  const tilefall::Cube* firstFork = lv.cubeList[5].get();
  EXPECT_EQ(firstFork->sceneObject().name(), "f0");
  struct Case {
    int index;
    bool isMain;
    const tilefall::Cube* expected;
  };
  // With seven tiles, -1 and 7 are the first indices outside the list on either side. Index 5 is
  // asked for both ways because it exists but lies just past the five main tiles, so only the
  // main-path lookup gives null.
  for (const Case c : {Case{0, true, lv.cubeList[0].get()}, Case{4, true, lv.cubeList[4].get()},
                       Case{5, true, nullptr}, Case{5, false, firstFork}, Case{6, false, lv.cubeList[6].get()},
                       Case{-1, true, nullptr}, Case{-1, false, nullptr}, Case{7, true, nullptr}, Case{7, false, nullptr}})
    EXPECT_EQ(lv.GetCube(c.index, c.isMain), c.expected) << c.index << (c.isMain ? " main" : " any");
}

TEST_F(LevelIndex, AForkTileCountsAsFarAlongAsTheMainPathTileNearestToIt) {
  // Fork tile f_i lies 8 units to the side of main tile m_i.
  Level& lv = *Inline(LevelJson(5, 2)).getComponent<Level>();
  for (int id : {0, 3, 4}) EXPECT_EQ(lv.Progress(id), id) << "main path";
  // f0 at (8, 0, 0) is 8 from m0 and about 8.25 from m1, so it counts as tile 0. In the same way
  // f1 counts as tile 1, although its own number is 6.
  EXPECT_EQ(lv.Progress(5), 0);
  EXPECT_EQ(lv.Progress(6), 1);
  // An index outside the list comes back unchanged, neither clamped to a valid tile nor reported
  // as an error.
  for (int id : {-1, 7}) EXPECT_EQ(lv.Progress(id), id) << "no such tile";
  Level& plain = *Inline(LevelJson(5, 2, false)).getComponent<Level>();
  EXPECT_EQ(plain.Progress(6), 6) << "without a path every tile is main path";
}

TEST_F(LevelIndex, WithoutAPathEveryTileCountsAsMainPath) {
  Level& lv = *Inline(LevelJson(5, 2, false)).getComponent<Level>();
  EXPECT_FALSE(lv.cubeList2);
  EXPECT_EQ(lv.GetCube(6, true), lv.cubeList[6].get());
}

TEST_F(LevelIndex, TheKeyLiesTwoAboveOneOfTheTilesThreeToTwentyBeforeTheEnd) {
  // A path of 21 tiles: tiles 1 to 18. Several levels, so several draws.
  std::set<int> seen;
  for (int round = 0; round < 40; ++round) {
    eng::SceneObject& root = Inline(LevelJson(21, 0));
    frames(1);
    eng::SceneObject* key = root.find("key");
    ASSERT_NE(key, nullptr);
    EXPECT_NE(key->getComponent<tilefall::Key>(), nullptr);
    const eng::Vec3 p = key->localPosition();
    // Undoes the spacing of Tiles: a key at z = 14 lies over tile 7, and its height should then be
    // -0.7 + 2 = 1.3. Rounding absorbs float error.
    const int tile = static_cast<int>(std::lround(p.z / 2));
    EXPECT_GE(tile, 1);
    EXPECT_LE(tile, 18);
    EXPECT_NEAR(p.y, -0.1f * static_cast<float>(tile) + 2, 1e-4);
    seen.insert(tile);
    engine->destroyImmediate(root);
  }
  // An even draw over 18 tiles gives about 16 different ones in 40 rounds, so 8 leaves a wide
  // margin for chance, while a fixed choice would give 1.
  EXPECT_GT(seen.size(), 8u) << "drawn, not fixed";
}

TEST_F(LevelIndex, AShortOrMissingPathGetsNoKey) {
  // The first path is one tile short of the 21 that get a key, and its five fork tiles do not make
  // up for it. The second has plenty of tiles but no path.
  for (const json& layout : {LevelJson(20, 5), LevelJson(30, 0, false)}) {
    eng::LogCapture log;
    eng::SceneObject& root = Inline(layout);
    frames(1);
    EXPECT_EQ(root.find("key"), nullptr);
    EXPECT_TRUE(log.contains("方块长度不够"));
  }
}

TEST_F(LevelIndex, FloorMaterialIsSharedAndTileColourIsItsOwn) {
  // The two tiles carry their renderer in different places, a on a child object and b on the tile
  // itself, and the mesh field has to be found for both.
  eng::SceneObject& root = Inline({{"name", "T"}, {"components", json::array({{{"type", "Level"}}})},
                                   {"children", json::array({{{"name", "a"},
                                                              {"components", json::array({{{"type", "Cube"}}})},
                                                              {"children", json::array({{{"name", "mesh"},
                                                                                         {"components", json::array({{{"type", "MeshRenderer"}, {"mesh", "cube"}}})}}})}},
                                                             {{"name", "b"},
                                                              {"components", json::array({{{"type", "Cube"}, }, {{"type", "MeshRenderer"}, {"mesh", "cube"}}})}}})}});
  Level& lv = *root.getComponent<Level>();
  ASSERT_EQ(lv.cubeList.size(), 2u);
  auto floor = eng::loadMaterial("Materials/Floor/03_e3aa4f");
  ASSERT_TRUE(floor);
  lv.MatchFloorColor(floor);
  for (const auto& c : lv.cubeList) EXPECT_EQ(c->mesh->sharedMaterial(), floor) << "shared, not copied";
  // Colouring has to give the tile a material of its own first, since both tiles still share the
  // floor asset at this point.
  lv.cubeList[0]->SetColor({1, 0, 0, 1});
  EXPECT_EQ(lv.cubeList[0]->mesh->currentMaterial()->color(), (eng::Color{1, 0, 0, 1}));
  EXPECT_NE(floor->color(), (eng::Color{1, 0, 0, 1})) << "the shared asset keeps its colour";
  EXPECT_EQ(lv.cubeList[0]->material.get(), lv.cubeList[0]->mesh->currentMaterial());
}

}  // namespace
}  // namespace tracktest
