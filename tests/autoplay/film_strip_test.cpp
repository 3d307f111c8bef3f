// The contact sheet of a run: cells in reading order, shrunk by averaging,
// each with its time in the corner.
#include <gtest/gtest.h>

#include "app/film_strip.hpp"

namespace tilefall {
namespace {

std::vector<std::uint8_t> Solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = 255;
  }
  return px;
}

// The pixel at (x, y) of an RGBA picture `w` wide.
const std::uint8_t* At(const std::vector<std::uint8_t>& px, int w, int x, int y) {
  return &px[(static_cast<std::size_t>(y) * w + x) * 4];
}

TEST(FilmStrip, LaysTheFramesOutInReadingOrderShrunkAndTimed) {
  FilmStrip strip(4, 2);
  const std::uint8_t shades[3] = {40, 120, 200};
  for (int i = 0; i < 3; ++i) strip.add(80, 160, Solid(80, 160, shades[i], 0, 255 - shades[i]), i);
  strip.add(40, 40, Solid(40, 40, 1, 2, 3), 9);  // another size: skipped
  strip.add(80, 160, {}, 9);                      // no pixels: skipped
  ASSERT_EQ(strip.frames(), 3);
  // Two columns of 20 x 40 cells and two rows, 4 pixels apart and at the edges.
  ASSERT_EQ(strip.width(), 2 * 20 + 3 * 4);
  ASSERT_EQ(strip.height(), 2 * 40 + 3 * 4);
  const auto sheet = strip.sheet();
  const int W = strip.width();
  struct Cell {
    int x, y;
    std::uint8_t red;
  };
  for (const Cell c : {Cell{4, 4, 40}, Cell{28, 4, 120}, Cell{4, 48, 200}}) {
    const std::uint8_t* mid = At(sheet, W, c.x + 10, c.y + 30);  // below the time label
    EXPECT_EQ(mid[0], c.red) << c.x << "," << c.y;
    EXPECT_EQ(mid[2], 255 - c.red);
  }
  EXPECT_EQ(At(sheet, W, 28 + 10, 48 + 30)[0], 24) << "the fourth cell is empty";
  EXPECT_EQ(At(sheet, W, 1, 1)[0], 24) << "the gap";
  // The label box is dark with white strokes of the time's glyphs ("0s", "1s", "2s").
  int white = 0, dark = 0;
  for (int y = 4; y < 4 + 14; ++y)
    for (int x = 4; x < 4 + 20; ++x) {
      const std::uint8_t v = At(sheet, W, x, y)[1];  // green is 0 in the frame itself
      white += v == 255;
      dark += v == 0;
    }
  EXPECT_GT(white, 10);
  EXPECT_GT(dark, 40);
}

TEST(FilmStrip, ShrinkingAveragesEachBlock) {
  // A fine checker of black and white shrinks to mid grey.
  std::vector<std::uint8_t> px(200 * 200 * 4, 255);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if ((x + y) % 2 == 0) {
        std::uint8_t* p = &px[(static_cast<std::size_t>(y) * 200 + x) * 4];
        p[0] = p[1] = p[2] = 0;
      }
  FilmStrip strip(2, 1);
  strip.add(200, 200, px, 0);
  const auto sheet = strip.sheet();
  const std::uint8_t* p = At(sheet, strip.width(), 4 + 60, 4 + 60);  // clear of the time label
  EXPECT_EQ(p[0], 127);
  EXPECT_EQ(p[3], 255);
}

}  // namespace
}  // namespace tilefall
