/*
 * Decides whether a point lies inside a polygon by counting how many edges a ray toward +x
 * crosses. testEdge judges one edge; polygonContains and PolygonShape2D::overlapPoint both walk a
 * closed outline through it, stop at the first edge the point lies on, and otherwise flip a flag
 * per crossing. overlapPoint first moves each corner into world space and carries one flag across
 * its paths, which is how an inner path cuts a hole.
 */
#include "engine/physics/polygon2d.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/fields.hpp"
#include "engine/core/scene_object.hpp"

namespace eng {

namespace {

// The largest distance from an edge's line, in the polygon's own units, that still counts as lying
// on it.
constexpr float kEdgeTolerance = 1e-5f;

// One edge's part of the test: whether p lies on it, and whether a ray from p
// toward +x crosses it (half-open in y, so a vertex is crossed once).
struct EdgeTest {
  bool onEdge = false;
  bool crosses = false;
};

EdgeTest testEdge(Vec2 a, Vec2 b, Vec2 p) {
  EdgeTest r;
  const Vec2 ab = b - a, ap = p - a;
  const float lengthSq = ab.sqrLength();
  const float crossValue = ab.x * ap.y - ab.y * ap.x;
  const float along = ab.x * ap.x + ab.y * ap.y;
  if (lengthSq > 0) {
    // The cross product is the distance from the line times the edge length, so the tolerance is
    // scaled by that length instead of dividing. The dot product then keeps p between the two
    // ends.
    r.onEdge = std::fabs(crossValue) <= kEdgeTolerance * std::sqrt(lengthSq) && along >= -kEdgeTolerance &&
               along <= lengthSq + kEdgeTolerance;
  } else {
    r.onEdge = ap.sqrLength() <= kEdgeTolerance * kEdgeTolerance;
  }
  // The ends lie on different sides of p.y here, so b.y - a.y below is not zero and horizontal
  // edges drop out.
  if ((a.y > p.y) != (b.y > p.y)) {
    const float x = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
    r.crosses = p.x < x;
  }
  return r;
}

// False means j is no array, and out is then untouched. Malformed entries are skipped, so a path
// can come out shorter than its source.
bool readPath(const nlohmann::json& j, std::vector<Vec2>& out) {
  if (!j.is_array()) return false;
  out.clear();
  for (const auto& e : j)
    if (e.is_array() && e.size() >= 2 && e[0].is_number() && e[1].is_number())
      out.push_back({e[0].get<float>(), e[1].get<float>()});
  return true;
}

}  // namespace

bool polygonContains(std::span<const Vec2> polygon, Vec2 point) {
  if (polygon.size() < 3) return false;
  bool inside = false;
  // j starts at the last point, so the closing edge is tested first.
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const EdgeTest e = testEdge(polygon[j], polygon[i], point);
    if (e.onEdge) return true;
    inside ^= e.crosses;
  }
  return inside;
}

void PolygonShape2D::setPoints(std::vector<Vec2> points) {
  paths.clear();
  paths.push_back(std::move(points));
}

bool PolygonShape2D::overlapPoint(Vec2 p) const {
  const Mat4& m = sceneObject().localToWorld();
  auto place = [&](Vec2 v) {
    const Vec3 w = m.transformPoint({v.x + offset.x, v.y + offset.y, 0});
    return Vec2{w.x, w.y};
  };
  bool inside = false;
  for (const auto& path : paths) {
    if (path.size() < 3) continue;
    Vec2 previous = place(path.back());
    for (const Vec2& v : path) {
      const Vec2 current = place(v);
      const EdgeTest e = testEdge(previous, current, p);
      if (e.onEdge) return true;
      inside ^= e.crosses;
      previous = current;
    }
  }
  return inside;
}

void PolygonShape2D::load(const FieldReader& f) {
  const nlohmann::json& j = f.json();
  // An array under "paths" wins over "points"; with neither, the present outline stays.
  if (auto it = j.find("paths"); it != j.end() && it->is_array()) {
    paths.clear();
    for (const auto& path : *it) {
      std::vector<Vec2> points;
      if (readPath(path, points)) paths.push_back(std::move(points));
    }
  } else if (auto pts = j.find("points"); pts != j.end()) {
    std::vector<Vec2> points;
    if (readPath(*pts, points)) setPoints(std::move(points));
  }
  f.read("offset", offset);
}

}  // namespace eng
