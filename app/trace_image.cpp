/*
 * Draws recorded races from above as a grid of square panels and writes them to one PNG.
 * writeTracePng() fits each race's tiles and paths into its panel with a single scale for both
 * axes, so shapes are not stretched, then paints tiles first and paths over them. The shapes in
 * Canvas all end in plot(), which drops pixels outside the image, so they need no bounds checks of
 * their own. The result is an error text, which the caller takes as success when empty.
 */
#include "app/trace_image.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/platform/png_io.hpp"

namespace tilefall {
namespace {

struct Canvas {
  int w, h;
  std::vector<unsigned char> px;
  Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<std::size_t>(w_) * h_ * 4) {}
  void fill(eng::Color32 c) {
    for (std::size_t i = 0; i < px.size(); i += 4) {
      px[i] = c.r;
      px[i + 1] = c.g;
      px[i + 2] = c.b;
      px[i + 3] = 255;
    }
  }
  // Mixes the colour over what is there, by the share a: 110 over 24 at 0.85 gives 97. Alpha is
  // left alone, so the 255 from fill() stays.
  void plot(int x, int y, eng::Color32 c, float a = 1) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
    p[0] = static_cast<unsigned char>(p[0] + (c.r - p[0]) * a);
    p[1] = static_cast<unsigned char>(p[1] + (c.g - p[1]) * a);
    p[2] = static_cast<unsigned char>(p[2] + (c.b - p[2]) * a);
  }
  void disc(float cx, float cy, float r, eng::Color32 c) {
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
      for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) plot(x, y, c);
  }
  void line(float x0, float y0, float x1, float y1, float width, eng::Color32 c) {
    const float len = std::hypot(x1 - x0, y1 - y0);
    // Two steps a pixel keep the discs close enough to join up: a length of 10 takes 20 steps. At
    // least one step avoids dividing by zero when both ends coincide.
    const int steps = std::max(1, static_cast<int>(len * 2));
    for (int i = 0; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width * 0.5f, c);
    }
  }
  // Filled convex quad by scanning its bounding box.
  void quad(const float (&xs)[4], const float (&ys)[4], eng::Color32 c, float a) {
    const float minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
    const float minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
    for (int y = static_cast<int>(minY); y <= static_cast<int>(maxY); ++y)
      for (int x = static_cast<int>(minX); x <= static_cast<int>(maxX); ++x) {
        // The cross product tells which side of an edge the pixel lies on. A pixel is inside when
        // it is on the same side of all four edges; one exactly on an edge counts as inside.
        bool inside = true;
        for (int k = 0; k < 4 && inside; ++k) {
          const int n = (k + 1) % 4;
          const float cr = (xs[n] - xs[k]) * (static_cast<float>(y) - ys[k]) - (ys[n] - ys[k]) * (static_cast<float>(x) - xs[k]);
          inside = cr >= 0;
        }
        // Corners that run round the other way flip every sign, so the test is repeated for that
        // case and callers may pass either order.
        if (!inside) {  // the other winding
          inside = true;
          for (int k = 0; k < 4 && inside; ++k) {
            const int n = (k + 1) % 4;
            const float cr = (xs[n] - xs[k]) * (static_cast<float>(y) - ys[k]) - (ys[n] - ys[k]) * (static_cast<float>(x) - xs[k]);
            inside = cr <= 0;
          }
        }
        if (inside) plot(x, y, c, a);
      }
  }
};

eng::Color32 runnerColour(std::size_t i) {
  static const eng::Color32 kColours[] = {{231, 76, 60, 255},  {52, 152, 219, 255}, {46, 204, 113, 255},
                                          {241, 196, 15, 255}, {155, 89, 182, 255}, {230, 126, 34, 255},
                                          {26, 188, 156, 255}, {236, 112, 160, 255}, {149, 165, 166, 255},
                                          {127, 140, 255, 255}};
  // Wraps round after the ten colours, so runner 12 shares the colour of runner 2.
  return kColours[i % (sizeof kColours / sizeof kColours[0])];
}

}  // namespace

std::string writeTracePng(const std::filesystem::path& file, const std::vector<RaceTrace>& traces, int size) {
  // Without this, cols would be 0 and the row count below would divide by it.
  if (traces.empty()) return "no race to draw";
  const int n = static_cast<int>(traces.size());
  const int cols = std::min(n, 5);
  // Rounds up: 7 races give 5 columns and 2 rows, with the last three panels left as background.
  const int rows = (n + cols - 1) / cols;
  Canvas img(cols * size, rows * size);
  img.fill({24, 28, 38, 255});
  for (int i = 0; i < n; ++i) {
    const RaceTrace& t = traces[static_cast<std::size_t>(i)];
    const float ox = static_cast<float>((i % cols) * size), oy = static_cast<float>((i / cols) * size);
    // Fit the bounds of tiles and paths into the panel, north (+z) up.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    auto grow = [&](eng::Vec3 p) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minZ = std::min(minZ, p.z);
      maxZ = std::max(maxZ, p.z);
    };
    for (auto p : t.tiles) grow(p);
    for (const auto& r : t.runners)
      for (auto p : r.points) grow(p);
    // The bounds start inside out, so they are still crossed when there was no point at all; the
    // panel then stays empty.
    if (minX > maxX) continue;
    // The floor of 1 keeps the scale finite when all points coincide.
    const float span = std::max({maxX - minX, maxZ - minZ, 1.0f});
    // Leaves 20 pixels free on each side: a 400 pixel panel with a span of 180 gets 2 pixels a
    // unit.
    const float scale = (static_cast<float>(size) - 40) / span;
    const float cx = (minX + maxX) * 0.5f, cz = (minZ + maxZ) * 0.5f;
    auto sx = [&](float x) { return ox + static_cast<float>(size) * 0.5f + (x - cx) * scale; };
    // Subtracts because image rows count downward while +z is to go up.
    auto sy = [&](float z) { return oy + static_cast<float>(size) * 0.5f - (z - cz) * scale; };
    for (std::size_t k = 0; k < t.tiles.size(); ++k) {
      const eng::Vec3 c = t.tiles[k], a = t.tileHalfX[k], b = t.tileHalfZ[k];
      // Listed in order round the tile, as quad() tests the edges between neighbouring entries.
      const eng::Vec3 corners[4] = {c - a - b, c + a - b, c + a + b, c - a + b};
      float xs[4], ys[4];
      for (int m = 0; m < 4; ++m) {
        xs[m] = sx(corners[m].x);
        ys[m] = sy(corners[m].z);
      }
      img.quad(xs, ys, {110, 120, 140, 255}, 0.85f);
    }
    // AI paths first, the player's on top.
    for (int pass = 0; pass < 2; ++pass)
      for (std::size_t r = 0; r < t.runners.size(); ++r) {
        const auto& path = t.runners[r];
        // Empty paths must be skipped, because front() and back() below need a point.
        if (path.human != (pass == 1) || path.points.empty()) continue;
        const eng::Color32 c = path.human ? eng::Color32{255, 255, 255, 255} : runnerColour(r);
        const float width = path.human ? 3.0f : 2.0f;
        for (std::size_t k = 1; k < path.points.size(); ++k)
          img.line(sx(path.points[k - 1].x), sy(path.points[k - 1].z), sx(path.points[k].x), sy(path.points[k].z),
                   width, c);
        // The small disc marks the start and the larger one the end; a path of a single point
        // shows only these.
        img.disc(sx(path.points.front().x), sy(path.points.front().z), 4, c);
        img.disc(sx(path.points.back().x), sy(path.points.back().z), 6, c);
      }
  }
  return eng::platform::writePng(file.string(), {img.w, img.h, std::move(img.px)});
}

}  // namespace tilefall
