// Raycasts: layer masks, what a hit reports, and the merged static track.

#include "engine/core/layers.hpp"
#include "physics_fixture.hpp"

namespace physics_test {
namespace {

// The tile's top is at y = 0.5 and the plank hangs above it, so an unmasked ray from y = 5 has to
// stop at the plank, and only the mask lets it through to the tile.
TEST_F(PhysicsTest, RaycastMaskIgnoresOtherLayers) {
  eng::SceneObject& tile = staticBox("tile", {0, 0, 0}, {4, 1, 4});
  tile.setLayer(eng::layers::index("Cube"));
  tile.setTag("Track");
  eng::SceneObject& plank = staticBox("plank", {0, 2, 0}, {4, 0.2f, 4});  // Default layer, above the tile

  eng::RaycastHit hit;
  // No frame has run yet, so the query itself has to take in colliders added since the last step.
  ASSERT_TRUE(world.raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.sceneObject, &plank);

  // The direction has length 3 on purpose: reach and hit distance are still expected in world
  // units, 5 - 0.5 = 4.5 and not a third of that.
  ASSERT_TRUE(world.raycast({0.5f, 5, 0}, {0, -3, 0}, 10, hit, eng::layers::mask("Cube")));
  EXPECT_EQ(hit.sceneObject, &tile);
  EXPECT_EQ(hit.collider, tile.getComponent<eng::BoxShape>());
  // A collider without a PhysicsBody reports no body, which is how a caller tells static geometry
  // from a moving object.
  EXPECT_EQ(hit.body, nullptr);
  EXPECT_TRUE(hit.sceneObject->compareTag("Track"));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
  EXPECT_NEAR(hit.point.x, 0.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-4f);

  // The tile's top is 4.5 away, just past this reach of 4.4.
  EXPECT_FALSE(world.raycast({0, 5, 0}, {0, -1, 0}, 4.4f, hit, eng::layers::mask("Cube"))) << "beyond reach";
  EXPECT_FALSE(world.raycast({0, 5, 0}, {0, -1, 0}, 10, hit, eng::layers::mask("Nothing here")));
  EXPECT_FALSE(world.raycast({0, 5, 0}, {0, 1, 0}, 10, hit)) << "nothing above";

  // Layers are read at the time of the query.
  plank.setLayer(eng::layers::index("Cube"));
  ASSERT_TRUE(world.raycast({0, 5, 0}, {0, -1, 0}, 10, hit, eng::layers::mask("Cube")));
  EXPECT_EQ(hit.sceneObject, &plank);
}

TEST_F(PhysicsTest, RaycastReportsTheTileOfAMergedTrack) {
  // Three hundred tiles share a handful of static shapes, yet a ray names
  // the very tile below it.
  const int kTiles = 300;
  eng::SceneObject& level = object("level", {0, 0, 0});
  std::vector<eng::SceneObject*> tiles;
  for (int i = 0; i < kTiles; ++i) {
    // Tiles are 2 long and 2 apart, so they touch end to end, each 0.05 lower than the one before.
    // Tile i covers z from 2i - 1 to 2i + 1.
    eng::SceneObject& tile = object("tile" + std::to_string(i), {0, -0.05f * i, 2.0f * i}, &level);
    tile.addComponent<eng::BoxShape>().setSize({4, 0.5f, 2});
    tile.setLayer(eng::layers::index("Cube"));
    tiles.push_back(&tile);
  }
  // Straight down from 3 units above a point of tile i.
  auto down = [&](int i, float along, eng::RaycastHit& hit) {
    // The ray starts 3 above the tile's centre and meets its top after 2.75, inside the reach of
    // 4. An offset along the track must stay below 1, or the ray lands on the next tile.
    return world.raycast({1, 3 - 0.05f * i, 2.0f * i + along}, {0, -1, 0}, 4, hit, eng::layers::mask("Cube"));
  };
  eng::RaycastHit hit;
  for (int i : {0, 1, 15, 16, 17, 150, 298, 299}) {
    ASSERT_TRUE(down(i, 0.3f, hit)) << i;
    EXPECT_EQ(hit.sceneObject, tiles[static_cast<std::size_t>(i)]) << i;
  }
  EXPECT_EQ(world.staticColliderCount(), static_cast<std::size_t>(kTiles));
  // One shape per region the 600 units of track cross, not one per tile.
  EXPECT_LE(world.staticShapeCount(), static_cast<std::size_t>(600 / eng::PhysicsSettings{}.staticCellSize) + 2);

  // Changes to single tiles: moved, switched off, destroyed.
  tiles[10]->setPosition({20, 0, 0});
  // The move reaches the static shapes during a frame; the checks below cover the new place, the
  // old one and the untouched neighbour.
  engine.runFrame();
  ASSERT_TRUE(world.raycast({20, 3, 0}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.sceneObject, tiles[10]);
  EXPECT_FALSE(down(10, 0.3f, hit)) << "gone from its old place";
  ASSERT_TRUE(down(11, 0.3f, hit));
  EXPECT_EQ(hit.sceneObject, tiles[11]);

  tiles[50]->setActive(false);
  engine.destroy(*tiles[51]);
  engine.runFrame();
  EXPECT_FALSE(down(50, 0.3f, hit));
  EXPECT_FALSE(down(51, 0.3f, hit));
  // 49 and 52 border the gap left by tiles 50 and 51, and 299 is the far end, where a shifted
  // index would show up.
  for (int i : {49, 52, 299}) {
    ASSERT_TRUE(down(i, 0.3f, hit)) << i;
    EXPECT_EQ(hit.sceneObject, tiles[static_cast<std::size_t>(i)]) << "indices stay right after removals: " << i;
  }
  tiles[50]->setActive(true);
  // No frame runs after the tile is switched on again, so the query has to pick up the change by
  // itself.
  ASSERT_TRUE(down(50, 0.3f, hit));
  EXPECT_EQ(hit.sceneObject, tiles[50]);

  // The level goes as a whole, and takes its shapes with it.
  engine.destroy(level);
  // Only the parent was destroyed; the tiles are its children, and every collider and shared shape
  // has to go with them.
  engine.runFrame();
  EXPECT_EQ(world.staticColliderCount(), 0u);
  EXPECT_EQ(world.staticShapeCount(), 0u);
  EXPECT_FALSE(down(150, 0.3f, hit));
}

TEST_F(PhysicsTest, RaycastHitsBodiesAndOptionallyTriggers) {
  // Without this the crate would fall during the frame run below.
  world.setGravity({});
  eng::PhysicsBody& crate = boxBody("crate", {0, 0, 0}, {1, 1, 1});
  eng::SceneObject& pad = staticBox("pad", {0, 3, 0}, {2, 0.5f, 2});
  pad.getComponent<eng::BoxShape>()->setTrigger(true);

  eng::RaycastHit hit;
  ASSERT_TRUE(world.raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.sceneObject, &pad);
  ASSERT_TRUE(world.raycast({0, 5, 0}, {0, -1, 0}, 10, hit, eng::layers::kAll, eng::TriggerHits::Ignore));
  EXPECT_EQ(hit.sceneObject, &crate.sceneObject());
  EXPECT_EQ(hit.body, &crate);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

  // Queries see poses as of the last step.
  crate.sceneObject().setPosition({3, 0, 0});
  EXPECT_TRUE(world.raycast({0, 5, 0}, {0, -1, 0}, 10, hit, eng::layers::kAll, eng::TriggerHits::Ignore));
  engine.runFrame();
  EXPECT_FALSE(world.raycast({0, 5, 0}, {0, -1, 0}, 10, hit, eng::layers::kAll, eng::TriggerHits::Ignore));
  ASSERT_TRUE(world.raycast({3, 5, 0}, {0, -1, 0}, 10, hit, eng::layers::kAll, eng::TriggerHits::Ignore));
  EXPECT_EQ(hit.body, &crate);

  // Unlike a moved body, a disabled collider drops out without a frame. This ray does include
  // triggers, but the pad spans x from -1 to 1 and is not in its way at x = 3.
  crate.getComponent<eng::BoxShape>()->setEnabled(false);
  EXPECT_FALSE(world.raycast({3, 5, 0}, {0, -1, 0}, 10, hit));
}

// The body sits on the parent and the shapes on its children. A hit names the child that owns the
// shape but the body of the parent, so game code can tell a head from legs and still push the
// whole runner.
TEST_F(PhysicsTest, RaycastNamesTheChildColliderOfACompoundBody) {
  world.setGravity({});
  eng::SceneObject& runner = object("runner", {0, 0, 0});
  auto& body = runner.addComponent<eng::PhysicsBody>();
  eng::SceneObject& head = object("head", {0, 1.5f, 0}, &runner);
  head.addComponent<eng::SphereShape>().setRadius(0.3f);
  eng::SceneObject& legs = object("legs", {0, 0.5f, 0}, &runner);
  legs.addComponent<eng::BoxShape>().setSize({0.5f, 1, 0.5f});
  eng::RaycastHit hit;
  ASSERT_TRUE(world.raycast({0, 1.5f, -5}, {0, 0, 1}, 10, hit));
  EXPECT_EQ(hit.sceneObject, &head);
  EXPECT_EQ(hit.body, &body);
  ASSERT_TRUE(world.raycast({0, 0.5f, -5}, {0, 0, 1}, 10, hit));
  EXPECT_EQ(hit.sceneObject, &legs);
  // The box is 0.5 deep, so its near face is at z = -0.25, 4.75 from the start.
  EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);
}

}  // namespace
}  // namespace physics_test
