// The 2D polygon point test.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/polygon2d.hpp"

namespace {

using eng::Vec2;

TEST(PolygonContains, PointsInsideOutsideAndOnTheOutline) {
  // An L: a 4x4 square with its upper-right 2x2 quarter cut away.
  const std::vector<Vec2> l{{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}};
  struct Case {
    Vec2 p;
    bool inside;
  };
  const Case cases[] = {
      {{1, 1}, true},     {{3, 1}, true},      {{1, 3}, true},   {{3, 3}, false},  // the notch
      {{-1, 1}, false},   {{5, 1}, false},     {{1, -0.1f}, false}, {{1, 4.1f}, false},
      {{2, 0}, true},     {{4, 1}, true},      {{3, 2}, true},   {{2, 3}, true},   // on edges
      {{0, 0}, true},     {{2, 2}, true},      {{4, 2}, true},                     // on corners
      {{-1, 2}, false},   {{5, 2}, false},     {{-1, 0}, false},                   // level with vertices
  };
  for (const Case& c : cases) EXPECT_EQ(eng::polygonContains(l, c.p), c.inside) << c.p.x << ", " << c.p.y;

  // Winding does not matter; too few points contain nothing.
  const std::vector<Vec2> reversed(l.rbegin(), l.rend());
  EXPECT_TRUE(eng::polygonContains(reversed, {1, 3}));
  EXPECT_FALSE(eng::polygonContains(reversed, {3, 3}));
  EXPECT_FALSE(eng::polygonContains(std::vector<Vec2>{{0, 0}, {1, 1}}, {0.5f, 0.5f}));
  EXPECT_FALSE(eng::polygonContains({}, {0, 0}));
}

TEST(PolygonShape2D, TestsWorldPointsThroughTheObjectsTransform) {
  eng::Engine engine;
  eng::SceneObject& o = engine.createObject("button");
  auto& shape = o.addComponent<eng::PolygonShape2D>();
  shape.setPoints({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
  shape.offset = {1, 0};  // the square spans x 0..2, y -1..1 locally
  o.setPosition({10, 20, 5});
  o.setLocalScale({2, 1, 1});
  EXPECT_TRUE(shape.overlapPoint({13.9f, 20.5f}));
  EXPECT_FALSE(shape.overlapPoint({14.1f, 20.5f}));
  EXPECT_FALSE(shape.overlapPoint({9.9f, 20}));
  o.setEulerAngles({0, 0, 90});  // the local x axis now points along world y
  EXPECT_TRUE(shape.overlapPoint({10, 23.5f}));
  EXPECT_FALSE(shape.overlapPoint({13, 20.5f}));

  // A second path inside the first cuts a hole.
  o.setEulerAngles({0, 0, 0});
  shape.paths.push_back({{0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.5f}});
  EXPECT_FALSE(shape.overlapPoint({12, 20}));
  EXPECT_TRUE(shape.overlapPoint({12, 20.8f}));
}

}  // namespace
