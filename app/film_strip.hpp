#pragma once
// A contact sheet of a run: frames drawn along the way, shrunk and laid out
// left to right, top to bottom, each marked with its time in seconds, so a
// whole race can be looked over in one picture.

#include <cstdint>
#include <vector>

namespace tilefall {

class FilmStrip {
 public:
  // Frames are shrunk by `shrink` (box filter) and laid out `columns` to a row.
  FilmStrip(int shrink, int columns);

  // One frame: RGBA rows from the top. Frames of another size than the first are skipped.
  void add(int width, int height, const std::vector<std::uint8_t>& rgba, double seconds);

  int frames() const { return static_cast<int>(cells_.size()); }
  // The sheet: RGBA rows from the top, dark between the cells.
  int width() const;
  int height() const;
  std::vector<std::uint8_t> sheet() const;

 private:
  struct Cell {
    std::vector<std::uint8_t> rgba;
    double seconds;
  };
  int shrink_, columns_;
  int cellW_ = 0, cellH_ = 0;
  std::vector<Cell> cells_;
};

}  // namespace tilefall
