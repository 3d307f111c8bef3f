#pragma once
// The 2D polygon point test: whether a point lies inside a polygon in the
// XY plane, for UI elements that accept touches only inside an outline.

#include <span>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace eng {

// Even-odd rule over the polygon's edges; the first point need not be
// repeated at the end. Points on an edge or a corner count as inside.
// Fewer than three points contain nothing.
bool polygonContains(std::span<const Vec2> polygon, Vec2 point);

// A polygon outline on a scene object, in its local XY plane. Several paths
// combine by the even-odd rule (a path inside another cuts a hole).
// Fields: "points" [[x, y], ...] for one path, or "paths" [[[x, y], ...], ...];
// "offset" [x, y] moves every path.
class PolygonShape2D final : public Component {
 public:
  std::vector<std::vector<Vec2>> paths;
  Vec2 offset{};

  void setPoints(std::vector<Vec2> points);
  // Whether the outline, placed by the object's transform and seen along
  // the world Z axis, contains the world point (x, y).
  bool overlapPoint(Vec2 worldPoint) const;

  void load(const FieldReader& f) override;
};

}  // namespace eng
