/*
 * Reads and writes PNG files through libpng's simplified API, with pixels as tightly packed RGBA
 * bytes. readPng takes the header first, checks the size and only then allocates and decodes;
 * writePng checks the buffer against its dimensions before it opens the file.
 */
#include "engine/platform/png_io.hpp"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/log.hpp"

namespace eng::platform {
namespace {
struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;
}  // namespace

bool readPng(const std::string& file, Pixels& out) {
  // The simplified API converts every colour type and bit depth to RGBA8.
  png_image image;
  // libpng expects a zeroed structure with the version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) {
    log::warning("cannot read picture " + file + ": " + image.message);
    return false;
  }
  // Checked before the allocation, which this holds to 4096 * 4096 * 4 bytes, or 64 MiB.
  if (image.width > kMaxPictureSide || image.height > kMaxPictureSide) {
    log::warning("picture " + file + " is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                 ", above the largest side of " + std::to_string(kMaxPictureSide) + "; not loaded");
    png_image_free(&image);
    return false;
  }
  // PNG_IMAGE_SIZE below depends on this format, so it is set first.
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    log::warning("cannot decode picture " + file + ": " + image.message);
    png_image_free(&image);
    // A failed decode leaves an empty picture, not a half-filled one.
    out = {};
    return false;
  }
  return true;
}

std::string writePng(const std::string& file, const Pixels& pixels) {
  // The encoder trusts the dimensions and would read past a shorter buffer.
  if (pixels.width <= 0 || pixels.height <= 0 ||
      pixels.rgba.size() != static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) * 4)
    return "no picture to write to " + file;
  File f(std::fopen(file.c_str(), "wb"));
  if (!f) return "cannot write " + file;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(pixels.width);
  image.height = static_cast<png_uint_32>(pixels.height);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_stdio(&image, f.get(), 0, pixels.rgba.data(), 0, nullptr))
    return "cannot encode " + file + ": " + image.message;
  // Buffered data may reach the disk only now, so a full disk shows here; FileCloser drops the
  // result of fclose.
  if (std::fflush(f.get()) != 0) return "cannot write " + file;
  return {};
}

}  // namespace eng::platform
