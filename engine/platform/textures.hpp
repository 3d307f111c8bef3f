#pragma once
// Pictures on the GPU. UI sprites are packed into shared atlas pages as they
// are first drawn, so a panel full of different pictures is still one draw
// call; mesh textures (which may repeat) get textures of their own. Pictures
// are found by resource path through the resource store.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/platform/gl.hpp"

namespace eng::platform {

struct AtlasRegion {
  int page = 0;                            // index into pages
  float u0 = 0, v0 = 0, du = 1, dv = 1;    // maps a sprite uv (0..1) into the page
};

class TextureCache {
 public:
  static constexpr int kPageSize = 2048;

  TextureCache();
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The atlas region of a picture; a missing picture maps to the white texel.
  const AtlasRegion& region(std::string_view resourcePath);
  GLuint page(int index) const { return pages_[static_cast<std::size_t>(index)].texture; }
  int pageCount() const { return static_cast<int>(pages_.size()); }
  // A texture for meshes (repeating, mipmapped); the white texture when missing.
  GLuint standalone(std::string_view resourcePath);
  GLuint white() const { return white_; }
  // Rebuilds the mipmaps of pages that received pictures; call before drawing.
  void finishUploads();
  // Region of a white texel in page 0, for untextured UI geometry.
  const AtlasRegion& whiteRegion() const { return whiteRegion_; }

 private:
  struct Page {
    GLuint texture = 0;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    bool changed = false;
  };
  bool pack(int w, int h, int& pageIndex, int& x, int& y);
  int newPage();

  std::vector<Page> pages_;
  std::unordered_map<std::string, AtlasRegion> regions_;
  std::unordered_map<std::string, GLuint> standalone_;
  GLuint white_ = 0;
  AtlasRegion whiteRegion_;
};

// The file behind a picture's resource path, or empty.
std::string pictureFile(std::string_view resourcePath);

}  // namespace eng::platform
