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

// Largest side of a picture that is read: a phone's textures go no further,
// and the header of a small file can ask for gigabytes.
constexpr std::uint32_t kMaxPictureSide = 4096;

// False (and a warning) when the file is missing, not a readable PNG, or has
// a side above kMaxPictureSide (refused before any pixel is decoded).
bool readPng(const std::string& file, Pixels& out);
// Error text, empty on success.
std::string writePng(const std::string& file, const Pixels& pixels);

}  // namespace eng::platform
