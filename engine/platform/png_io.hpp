#pragma once
// PNG files as 8-bit RGBA pixels, rows from the top.

#include <cstdint>
#include <string>
#include <vector>

namespace eng::platform {

struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, first row at the top
};

// False (and a warning) when the file is missing or not a readable PNG.
bool readPng(const std::string& file, Pixels& out);
// Error text, empty on success.
std::string writePng(const std::string& file, const Pixels& pixels);

}  // namespace eng::platform
