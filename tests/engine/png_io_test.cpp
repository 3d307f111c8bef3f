// Reading pictures: a small file whose header asks for a huge picture is
// refused before any memory is taken for its pixels.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/platform/png_io.hpp"

namespace {

std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

void PutBigEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

TEST(PngRead, PicturesAboveTheLargestSideAreRefusedBeforeDecoding) {
  const auto file = std::filesystem::temp_directory_path() / ("tilefall-png-" + std::to_string(::getpid()) + ".png");
  eng::platform::Pixels one;
  one.width = one.height = 1;
  one.rgba = {10, 20, 30, 255};
  ASSERT_EQ(eng::platform::writePng(file.string(), one), "");
  std::vector<std::uint8_t> real;
  {
    std::ifstream in(file, std::ios::binary);
    real.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(real.size(), 33u);

  struct Case {
    std::uint32_t width, height;
    bool refusedForSize;  // else it gets past the size check (and fails on the missing pixels)
  };
  const std::uint32_t top = eng::platform::kMaxPictureSide;
  for (const Case c : {Case{30000, 30000, true}, Case{top + 1, 1, true}, Case{1, top + 1, true},
                       Case{top, top, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // The header chunk (IHDR) starts at byte 8: length, type, width, height, ..., then its CRC at 29.
    std::vector<std::uint8_t> bytes = real;
    PutBigEndian(bytes, 16, c.width);
    PutBigEndian(bytes, 20, c.height);
    PutBigEndian(bytes, 29, Crc32(bytes.data() + 12, 17));
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                   static_cast<std::streamsize>(bytes.size()));
    eng::LogCapture log;
    eng::platform::Pixels px;
    EXPECT_FALSE(eng::platform::readPng(file.string(), px));
    EXPECT_TRUE(px.rgba.empty());
    EXPECT_EQ(log.contains("above the largest side"), c.refusedForSize);
  }

  // The picture as written reads back.
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(real.data()),
                                                                 static_cast<std::streamsize>(real.size()));
  eng::platform::Pixels back;
  ASSERT_TRUE(eng::platform::readPng(file.string(), back));
  EXPECT_EQ(back.rgba, one.rgba);
  std::filesystem::remove(file);
}

}  // namespace
