/*
 * Shrinks RGBA frames into small cells, stamps each with its time and packs the cells into one
 * image. The first accepted frame fixes the cell size, and later frames must match it. add()
 * finishes a cell completely, label included, so sheet() only has to copy rows. The sheet's size
 * is worked out from the cell count on each call, so it follows the frames added so far.
 */
#include "app/film_strip.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tilefall {
namespace {

constexpr int kGap = 4;       // dark pixels between the cells
constexpr int kGlyphScale = 2;
constexpr std::uint8_t kGapShade = 24;

// 3 x 5 glyphs, one row per byte (bit 2 is the left column): the digits, then "s".
constexpr std::uint8_t kGlyphs[11][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {0, 7, 4, 3, 6},
};

}  // namespace

// Both are raised to at least 1 because they serve as divisors later.
FilmStrip::FilmStrip(int shrink, int columns) : shrink_(std::max(1, shrink)), columns_(std::max(1, columns)) {}

void FilmStrip::add(int width, int height, const std::vector<std::uint8_t>& rgba, double seconds) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) return;
  // Integer division drops what does not fill a whole block: 1283 pixels shrunk by 4 give 320, and
  // the last 3 columns are not read.
  const int w = width / shrink_, h = height / shrink_;
  if (w <= 0 || h <= 0) return;
  if (cells_.empty()) {
    cellW_ = w;
    cellH_ = h;
  } else if (w != cellW_ || h != cellH_) {
    return;
  }
  Cell cell{std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4), seconds};
  const int n = shrink_ * shrink_;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < shrink_; ++dy)
          for (int dx = 0; dx < shrink_; ++dx)
            sum += rgba[(static_cast<std::size_t>(y * shrink_ + dy) * width + x * shrink_ + dx) * 4 + c];
        cell.rgba[(static_cast<std::size_t>(y) * w + x) * 4 + c] = static_cast<std::uint8_t>(sum / n);
      }

  // The time in whole seconds, white on a dark box in the top-left corner.
  char text[16];
  std::snprintf(text, sizeof text, "%ds", static_cast<int>(std::lround(std::max(0.0, seconds))));
  // A character takes 3 columns and a blank one, doubled to 8 pixels. With 2 pixels of border all
  // round, "12s" gets a box of 28 by 14.
  const int glyphW = 4 * kGlyphScale, len = static_cast<int>(std::strlen(text));
  auto put = [&](int x, int y, std::uint8_t v) {
    // Clipping here lets a label wider than a tiny cell be cut off instead of written outside it.
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    std::uint8_t* p = &cell.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
    p[0] = p[1] = p[2] = v;
    p[3] = 255;
  };
  for (int y = 0; y < 5 * kGlyphScale + 4; ++y)
    for (int x = 0; x < len * glyphW + 4; ++x) put(x, y, 0);
  for (int i = 0; i < len; ++i) {
    const int g = text[i] == 's' ? 10 : text[i] - '0';
    if (g < 0 || g > 10) continue;
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col)
        if (kGlyphs[g][row] & (4 >> col))
          for (int sy = 0; sy < kGlyphScale; ++sy)
            for (int sx = 0; sx < kGlyphScale; ++sx)
              put(2 + i * glyphW + col * kGlyphScale + sx, 2 + row * kGlyphScale + sy, 255);
  }
  cells_.push_back(std::move(cell));
}

int FilmStrip::width() const {
  if (cells_.empty()) return 0;
  const int cols = std::min(columns_, frames());
  return cols * cellW_ + (cols + 1) * kGap;
}

int FilmStrip::height() const {
  if (cells_.empty()) return 0;
  // Rounds up, so a part-filled last row counts: 23 frames in 10 columns make 3 rows.
  const int rows = (frames() + columns_ - 1) / columns_;
  return rows * cellH_ + (rows + 1) * kGap;
}

std::vector<std::uint8_t> FilmStrip::sheet() const {
  const int W = width(), H = height();
  std::vector<std::uint8_t> out(static_cast<std::size_t>(W) * H * 4, kGapShade);
  // The fill above also set alpha to the gap shade; this makes the background opaque.
  for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  for (std::size_t k = 0; k < cells_.size(); ++k) {
    const int col = static_cast<int>(k) % columns_, row = static_cast<int>(k) / columns_;
    const int x0 = kGap + col * (cellW_ + kGap), y0 = kGap + row * (cellH_ + kGap);
    for (int y = 0; y < cellH_; ++y)
      std::copy_n(&cells_[k].rgba[static_cast<std::size_t>(y) * cellW_ * 4], cellW_ * 4,
                  &out[(static_cast<std::size_t>(y0 + y) * W + x0) * 4]);
  }
  return out;
}

}  // namespace tilefall
