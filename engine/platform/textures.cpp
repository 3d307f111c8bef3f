/*
 * Loads PNG pictures into GL textures in two ways. region() packs a picture into a shared atlas
 * page and returns its place there, while standalone() gives it a texture of its own that can
 * repeat. Both cache by resource path and fall back to white, and the fallback is cached too, so a
 * missing picture is looked up and logged once. Packing only marks a page as changed;
 * finishUploads() must run after the region() calls and before drawing, to rebuild the mipmaps.
 */
#include "engine/platform/textures.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/platform/png_io.hpp"

namespace eng::platform {
namespace {
constexpr int kPadding = 2;  // texels of edge copied around each packed picture, against bleeding

// Rows from the top (PNG order) to rows from the bottom (texture order).
void flipRows(Pixels& p) {
  const std::size_t stride = static_cast<std::size_t>(p.width) * 4;
  // Swapping stops at half the height; the middle row of an odd height is already in place.
  for (int y = 0; y < p.height / 2; ++y) {
    std::uint8_t* a = p.rgba.data() + static_cast<std::size_t>(y) * stride;
    std::uint8_t* b = p.rgba.data() + static_cast<std::size_t>(p.height - 1 - y) * stride;
    std::swap_ranges(a, a + stride, b);
  }
}
}  // namespace

// Gives an empty string when there is no such sprite or its file does not end in lower-case
// ".png".
std::string pictureFile(std::string_view resourcePath) {
  if (const auto* e = resources().find(resourcePath, "sprite")) {
    const auto& f = e->file;
    if (f.extension() == ".png") return f.string();
  }
  return {};
}

// Needs a current GL context. The first page must exist before pack() is called, since that works
// on the last page in the list.
TextureCache::TextureCache() {
  const std::uint8_t px[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  newPage();
  // A 4x4 white block; sampling its middle is white under any filter.
  int page = 0, x = 0, y = 0;
  pack(4, 4, page, x, y);
  std::vector<std::uint8_t> block(4 * 4 * 4, 255);
  glBindTexture(GL_TEXTURE_2D, pages_[0].texture);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
  const float inv = 1.0f / kPageSize;
  // The region has no width or height, so whatever is mapped onto it samples the block's middle.
  // With the block at 0, 0 that is texel position 2, 2.
  whiteRegion_ = {0, (static_cast<float>(x) + 2) * inv, (static_cast<float>(y) + 2) * inv, 0, 0};
}

// Names that failed to load share white_, so it is skipped in the loop and deleted once at the
// end.
TextureCache::~TextureCache() {
  for (auto& p : pages_) glDeleteTextures(1, &p.texture);
  for (auto& [name, t] : standalone_)
    if (t != white_) glDeleteTextures(1, &t);
  glDeleteTextures(1, &white_);
}

int TextureCache::newPage() {
  Page p;
  glGenTextures(1, &p.texture);
  glBindTexture(GL_TEXTURE_2D, p.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPageSize, kPageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Clear to transparent: drivers may hand out garbage.
  std::vector<std::uint8_t> zero(static_cast<std::size_t>(kPageSize) * 64 * 4, 0);
  // Cleared in strips of 64 rows to keep the buffer small; kPageSize must be a multiple of 64, or
  // the last strip would reach past the texture.
  for (int y = 0; y < kPageSize; y += 64)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, kPageSize, 64, GL_RGBA, GL_UNSIGNED_BYTE, zero.data());
  // Pictures are drawn at about half their size on a phone-sized window; mipmaps keep them smooth.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Level 2 already averages blocks of 4 by 4 texels; smaller levels would mix in ever more of the
  // neighbouring pictures.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 2);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The minifying filter reads mipmaps, so even a page without pictures needs them built once.
  p.changed = true;
  pages_.push_back(p);
  return static_cast<int>(pages_.size()) - 1;
}

// Fills the last page in shelves, left to right and then upwards. After pictures 100 and 60 wide
// and 40 and 50 high, the next goes to x = 160; if it does not fit there, it starts a new shelf at
// y = 50. If the page is full, the second attempt uses a new one, where a size that passed the
// first check must fit. Space left on earlier pages is not used again.
bool TextureCache::pack(int w, int h, int& pageIndex, int& x, int& y) {
  if (w > kPageSize || h > kPageSize) return false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    Page& p = pages_.back();
    if (p.shelfX + w > kPageSize) {
      p.shelfY += p.shelfHeight;
      p.shelfX = 0;
      p.shelfHeight = 0;
    }
    if (p.shelfY + h <= kPageSize) {
      x = p.shelfX;
      y = p.shelfY;
      p.shelfX += w;
      p.shelfHeight = std::max(p.shelfHeight, h);
      pageIndex = static_cast<int>(pages_.size()) - 1;
      return true;
    }
    newPage();
  }
  return false;
}

const AtlasRegion& TextureCache::region(std::string_view resourcePath) {
  std::string key(resourcePath);
  if (auto it = regions_.find(key); it != regions_.end()) return it->second;
  AtlasRegion r = whiteRegion_;
  Pixels px;
  const std::string file = pictureFile(resourcePath);
  if (file.empty()) {
    log::warning("no picture " + key);
  } else if (readPng(file, px)) {
    flipRows(px);
    // Copy the picture with its edge texels repeated around it.
    const int w = px.width + 2 * kPadding, h = px.height + 2 * kPadding;
    int page = 0, x = 0, y = 0;
    if (pack(w, h, page, x, y)) {
      std::vector<std::uint8_t> padded(static_cast<std::size_t>(w) * h * 4);
      for (int row = 0; row < h; ++row) {
        // Clamping repeats the edge: for a picture 10 rows high, rows 0 to 2 read source row 0,
        // and rows 11 to 13 read row 9.
        const int sy = std::clamp(row - kPadding, 0, px.height - 1);
        for (int col = 0; col < w; ++col) {
          const int sx = std::clamp(col - kPadding, 0, px.width - 1);
          const std::uint8_t* s = px.rgba.data() + (static_cast<std::size_t>(sy) * px.width + sx) * 4;
          std::copy(s, s + 4, padded.data() + (static_cast<std::size_t>(row) * w + col) * 4);
        }
      }
      glBindTexture(GL_TEXTURE_2D, pages_[static_cast<std::size_t>(page)].texture);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, padded.data());
      pages_[static_cast<std::size_t>(page)].changed = true;
      const float inv = 1.0f / kPageSize;
      // The region leaves out the padding, so drawing shows the picture alone while filtering at
      // its border finds its own colours.
      r = {page, static_cast<float>(x + kPadding) * inv, static_cast<float>(y + kPadding) * inv,
           static_cast<float>(px.width) * inv, static_cast<float>(px.height) * inv};
    } else {
      log::warning("picture " + key + " is too large for the atlas");
    }
  }
  return regions_.emplace(std::move(key), r).first->second;
}

// Rebuilding covers a whole page, so the flag lets many pictures added together cost one rebuild
// per page.
void TextureCache::finishUploads() {
  for (auto& p : pages_) {
    if (!p.changed) continue;
    p.changed = false;
    glBindTexture(GL_TEXTURE_2D, p.texture);
    glGenerateMipmap(GL_TEXTURE_2D);
  }
}

// Wrapping is GL_REPEAT here, which a picture inside an atlas page could not offer. Mipmaps are
// built at once, so finishUploads() is not needed for these.
GLuint TextureCache::standalone(std::string_view resourcePath) {
  std::string key(resourcePath);
  if (auto it = standalone_.find(key); it != standalone_.end()) return it->second;
  GLuint t = white_;
  Pixels px;
  const std::string file = pictureFile(resourcePath);
  if (!file.empty() && readPng(file, px)) {
    flipRows(px);
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, px.width, px.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  } else {
    log::warning("no texture " + key);
  }
  standalone_.emplace(std::move(key), t);
  return t;
}

}  // namespace eng::platform
