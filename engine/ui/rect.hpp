#pragma once
// An axis-aligned rectangle: position of the lower-left corner and size.

#include <algorithm>

#include "engine/core/math.hpp"

namespace eng {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  static constexpr Rect fromMinMax(Vec2 lo, Vec2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }

  constexpr Vec2 min() const { return {x, y}; }
  constexpr Vec2 max() const { return {x + width, y + height}; }
  constexpr Vec2 size() const { return {width, height}; }
  constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included, so a tap on the border of two siblings reaches the top one.
  constexpr bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  // The overlap of two rectangles; empty (zero size) when they do not meet.
  Rect intersect(const Rect& o) const {
    const float lx = std::max(x, o.x), ly = std::max(y, o.y);
    const float hx = std::min(x + width, o.x + o.width), hy = std::min(y + height, o.y + o.height);
    return {lx, ly, std::max(0.0f, hx - lx), std::max(0.0f, hy - ly)};
  }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace eng
