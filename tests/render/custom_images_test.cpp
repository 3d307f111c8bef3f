// The custom UI images: circle sectors, sprite outlines, invisible touch
// areas and polygon-narrowed pointer tests.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/polygon2d.hpp"
#include "engine/ui/sprite.hpp"
#include "game/ui/custom_images.hpp"
#include "ui/ui_fixture.hpp"

namespace {

using eng::Vec2;
using eng::Vec3;

class CustomImages : public uitest::UiFixture {
 protected:
  tilefall::CircleImage& circle(Vec2 size, int segments, float percent) {
    auto& c = element("Circle", nullptr, size).addComponent<tilefall::CircleImage>();
    c.segements = segments;
    c.showPercent = percent;
    c.markDirty();
    return c;
  }
};

struct SectorCase {
  int segments;
  float percent;
  std::size_t triangles, vertices;
  float lastAngleDeg;  // of the last rim vertex
};

TEST_F(CustomImages, CircleSectorCountsAndExtent) {
  const SectorCase cases[] = {
      {100, 0.5f, 50, 52, 180},  // defaults: a half disc to 9 o'clock
      {100, 1.0f, 100, 102, 360},
      {100, 0.0f, 0, 2, 0},      // centre and one rim vertex, nothing drawn
      {100, 0.009f, 0, 2, 0},    // below one segment
      {100, 0.255f, 25, 27, 90}, // truncated to 25 segments
      {8, 0.5f, 4, 6, 180},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.segments << " segments, " << k.percent);
    auto& c = circle({100, 100}, k.segments, k.percent);
    const eng::UiMesh& m = c.mesh();
    ASSERT_EQ(m.triangleCount(), k.triangles);
    ASSERT_EQ(m.vertexCount(), k.vertices);
    EXPECT_EQ(m.vertices()[0].position, (Vec3{0, 0, 0}));
    // The first rim vertex sits at 3 o'clock, the sector runs counter-clockwise.
    EXPECT_NEAR(m.vertices()[1].position.x, 50, 1e-4);
    EXPECT_NEAR(m.vertices()[1].position.y, 0, 1e-4);
    const Vec3 last = m.vertices().back().position;
    const float a = k.lastAngleDeg * 3.14159265f / 180;
    EXPECT_NEAR(last.x, 50 * std::cos(a), 1e-3);
    EXPECT_NEAR(last.y, 50 * std::sin(a), 1e-3);
    if (k.triangles > 0) {
      // Triangles (i + 1, 0, i + 2): the second corner is always the centre.
      EXPECT_EQ(m.indices()[0], 1u);
      EXPECT_EQ(m.indices()[1], 0u);
      EXPECT_EQ(m.indices()[2], 2u);
      EXPECT_GT(m.vertices()[2].position.y, 0);  // counter-clockwise: the second rim vertex is above
    }
    engine.destroyImmediate(c.sceneObject());
  }
}

TEST_F(CustomImages, CircleRadiusIsHalfTheWidthAndPivotMovesTheCentre) {
  auto& c = circle({200, 100}, 100, 1.0f);
  c.layout().setPivot({0, 0});
  c.markDirty();
  const eng::UiMesh& m = c.mesh();
  float top = -1e9f;
  for (const auto& v : m.vertices()) top = std::max(top, v.position.y);
  // Centre at the rectangle's middle (100, 50) from the pivot; radius 100 reaches past the 100-high rectangle.
  EXPECT_EQ(m.vertices()[0].position, (Vec3{100, 50, 0}));
  EXPECT_NEAR(top, 150, 1e-2);
}

TEST_F(CustomImages, CircleTextureFollowsTheRectangleProportions) {
  auto& c = circle({200, 100}, 4, 1.0f);
  c.setSprite(eng::parseSprite("Test/pie", R"({"uv": [0, 0, 0.5, 1]})", {64, 64}));
  c.markDirty();
  const eng::UiMesh& m = c.mesh();
  // Centre at half the texture rectangle's size; the rim at 3 o'clock is 100 px right: 100 * 0.5 / 200.
  EXPECT_NEAR(m.vertices()[0].uv.x, 0.25f, 1e-5);
  EXPECT_NEAR(m.vertices()[0].uv.y, 0.5f, 1e-5);
  EXPECT_NEAR(m.vertices()[1].uv.x, 0.5f, 1e-5);
  // 12 o'clock: 100 px up (beyond the 100-high rectangle) maps to 0.5 + 100 / 100.
  EXPECT_NEAR(m.vertices()[2].uv.y, 1.5f, 1e-4);
}

TEST_F(CustomImages, SpriteOutlineStretchesTheSpriteMeshOverTheRectangle) {
  auto& plain = image("Plain", nullptr, {120, 60});
  auto& outline = element("Outline", nullptr, {120, 60}).addComponent<tilefall::SpriteMeshImage>();
  // Without a sprite both draw the same rectangle.
  ASSERT_EQ(outline.mesh().vertexCount(), plain.mesh().vertexCount());
  for (std::size_t i = 0; i < plain.mesh().vertexCount(); ++i)
    EXPECT_EQ(outline.mesh().vertices()[i].position, plain.mesh().vertices()[i].position);

  // A 40 x 20 diamond outline around a centred pivot, stretched 3 x 3 onto 120 x 60.
  outline.setSprite(eng::parseSprite("Test/diamond", R"({
      "size": [40, 20],
      "mesh": {"vertices": [[0, -10], [-20, 0], [0, 10], [20, 0]],
               "uvs": [[0.5, 0], [0, 0.5], [0.5, 1], [1, 0.5]],
               "triangles": [0, 1, 2, 2, 3, 0]}})",
                                      {40, 20}));
  outline.setColor({1, 0, 0, 1});
  const eng::UiMesh& m = outline.mesh();
  ASSERT_EQ(m.vertexCount(), 4u);
  ASSERT_EQ(m.triangleCount(), 2u);
  EXPECT_EQ(m.vertices()[1].position, (Vec3{-60, 0, 0}));
  EXPECT_EQ(m.vertices()[2].position, (Vec3{0, 30, 0}));
  EXPECT_EQ(m.vertices()[2].uv, (Vec2{0.5f, 1}));
  EXPECT_EQ(m.vertices()[0].color, (eng::Color32{255, 0, 0, 255}));
}

TEST_F(CustomImages, InvisibleAreaTakesTapsAndDrawsNothing) {
  auto& back = image("Back", nullptr, {400, 400});
  auto& area = element("Area", nullptr, {200, 200}).addComponent<tilefall::TransparencyImage>();
  engine.runFrame();
  EXPECT_EQ(area.mesh().vertexCount(), 0u);
  EXPECT_EQ(ui().raycast(at(0, 0)), &area);
  EXPECT_EQ(ui().raycast(at(150, 0)), &back);
  for (const auto& cmd : ui().drawList().commands) EXPECT_NE(cmd.graphic, &area) << "the invisible area was drawn";
}

TEST_F(CustomImages, PolygonNarrowsThePointerTest) {
  auto& back = image("Back", nullptr, {400, 400});
  auto& precise = element("Precise", nullptr, {200, 200}).addComponent<tilefall::PreciseImage>();
  // A triangle over the lower-left half of the rectangle (in the object's plane, pivot at its centre).
  auto& poly = precise.sceneObject().addComponent<eng::PolygonShape2D>();
  poly.setPoints({{-100, -100}, {100, -100}, {-100, 100}});
  engine.runFrame();
  EXPECT_EQ(ui().raycast(at(-50, -50)), &precise);
  // Inside the rectangle, outside the polygon: the tap reaches what lies behind.
  EXPECT_EQ(ui().raycast(at(60, 60)), &back);
  EXPECT_EQ(precise.Polygon(), &poly);
}

TEST_F(CustomImages, PolygonIsLookedUpOnceAndCanBeReplaced) {
  auto& precise = element("Precise", nullptr, {200, 200}).addComponent<tilefall::PreciseImage>();
  EXPECT_EQ(precise.Polygon(), nullptr);
  engine.runFrame();
  EXPECT_EQ(ui().raycast(at(0, 0)), nullptr) << "without a polygon nothing is accepted";
  auto& other = engine.createObject("Shape").addComponent<eng::PolygonShape2D>();
  other.setPoints({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
  precise.SetPolygon(&other);
  EXPECT_EQ(precise.Polygon(), &other);
  EXPECT_EQ(ui().raycast(at(50, 50)), &precise);
}

}  // namespace
