/*
 * Rasterises glyphs on first request, packs them into one square byte atlas and hands out metrics
 * scaled to the requested size. glyph() goes through load(), which returns a cached record or
 * renders the glyph, finds room with place(), copies the bitmap and widens the dirty row range.
 * Records are kept at the base size, so one bitmap serves all font sizes. The font name arguments
 * are ignored, since an atlas holds a single face.
 */
#include "engine/platform/font_atlas.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <algorithm>
#include <cstring>

#include "engine/core/log.hpp"

namespace eng::platform {

struct FontAtlas::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  bool sdf = true;
  // The face belongs to the library, so it goes first. Either can still be null when open() gave
  // up halfway.
  ~Impl() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

std::shared_ptr<FontAtlas> FontAtlas::open(const std::string& fontFile) {
  auto impl = std::make_unique<Impl>();
  if (FT_Init_FreeType(&impl->library) != 0) {
    log::error("FreeType does not start");
    return nullptr;
  }
  if (FT_New_Face(impl->library, fontFile.c_str(), 0, &impl->face) != 0) {
    log::error("cannot open the font " + fontFile);
    return nullptr;
  }
  // Has to come before the constructor, which reads the scaled metrics of the face. Width 0 means
  // the same as the height.
  FT_Set_Pixel_Sizes(impl->face, 0, kBaseSize);
  FT_Int spread = kSpread;
  // FreeType has two distance field renderers, "sdf" for outlines and "bsdf" for bitmaps; both get
  // the same reach.
  FT_Property_Set(impl->library, "sdf", "spread", &spread);
  FT_Property_Set(impl->library, "bsdf", "spread", &spread);
  std::shared_ptr<FontAtlas> atlas(new FontAtlas(std::move(impl)));
  return atlas;
}

FontAtlas::FontAtlas(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  pixels_.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
  const auto& m = impl_->face->size->metrics;
  // FreeType gives these in 1/64 pixel: 2560 means 40 pixels.
  ascender_ = static_cast<float>(m.ascender) / 64.0f;
  lineHeight_ = static_cast<float>(m.height) / 64.0f;
  glyphs_.reserve(512);
}

FontAtlas::~FontAtlas() = default;

bool FontAtlas::distanceField() const { return impl_->sdf; }

bool FontAtlas::hasGlyph(char32_t cp) const { return FT_Get_Char_Index(impl_->face, cp) != 0; }

// Glyphs fill a shelf from left to right with one empty pixel between them, so linear filtering
// does not pick up a neighbour. On an empty atlas a 30 by 40 glyph lands at (1, 1) and the next
// one starts at x = 32.
bool FontAtlas::place(int w, int h, int& x, int& y) {
  // Shelves: glyphs of one size family are close in height, so little is wasted.
  if (shelfX_ + w + 1 > kAtlasSize) {
    shelfY_ += shelfHeight_ + 1;
    shelfX_ = 1;
    shelfHeight_ = 0;
  }
  // The second test catches a glyph too wide even for a fresh shelf, which needs a border pixel on
  // both sides.
  if (shelfY_ + h + 1 > kAtlasSize || w + 2 > kAtlasSize) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

// The record is stored whatever happens, so a glyph that failed to load or found no room keeps
// zero width and is not tried again. References into an unordered_map survive later insertions, so
// the result stays usable.
const FontAtlas::Stored& FontAtlas::load(char32_t cp) {
  if (auto it = glyphs_.find(cp); it != glyphs_.end()) return it->second;
  Stored s;
  FT_Face face = impl_->face;
  const FT_UInt index = FT_Get_Char_Index(face, cp);
  if (index == 0 && cp > 0x20) log::warning("the font has no glyph for U+" + std::to_string(static_cast<unsigned>(cp)));
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING) == 0) {
    s.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    const bool visible = face->glyph->outline.n_points > 0 || face->glyph->format == FT_GLYPH_FORMAT_BITMAP;
    if (visible) {
      FT_Error err = impl_->sdf ? FT_Render_Glyph(face->glyph, FT_RENDER_MODE_SDF) : 1;
      if (err != 0) {
        // Without the distance field renderer: plain coverage still reads as text.
        impl_->sdf = false;
        err = FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
      }
      const FT_Bitmap& bm = face->glyph->bitmap;
      int x = 0, y = 0;
      const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
      if (err == 0 && w > 0 && h > 0 && place(w, h, x, y)) {
        // Stored bottom row first, so v grows upwards like the UI's texture coordinates.
        for (int row = 0; row < h; ++row) {
          const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
          // Bitmap row 0, the top one, goes to atlas row y + h - 1.
          std::uint8_t* dst = pixels_.data() + static_cast<std::size_t>(y + (h - 1 - row)) * kAtlasSize + x;
          std::memcpy(dst, src, static_cast<std::size_t>(w));
        }
        dirtyFirst_ = std::min(dirtyFirst_, y);
        dirtyLast_ = std::max(dirtyLast_, y + h);
        s.left = static_cast<float>(face->glyph->bitmap_left);
        s.bottom = static_cast<float>(face->glyph->bitmap_top - h);
        s.width = static_cast<float>(w);
        s.height = static_cast<float>(h);
        const float inv = 1.0f / static_cast<float>(kAtlasSize);
        s.u0 = static_cast<float>(x) * inv;
        s.v0 = static_cast<float>(y) * inv;
        s.u1 = static_cast<float>(x + w) * inv;
        s.v1 = static_cast<float>(y + h) * inv;
      } else if (err == 0 && w > 0 && h > 0) {
        log::warning("the glyph atlas is full; U+" + std::to_string(static_cast<unsigned>(cp)) + " is not drawn");
      }
    }
  }
  return glyphs_.emplace(cp, s).first->second;
}

GlyphMetrics FontAtlas::glyph(std::string_view, int fontSize, char32_t cp) {
  const Stored& s = load(cp);
  // At font size 20 the factor is 0.5, so a stored advance of 24 becomes 12. The texture
  // coordinates are not scaled.
  const float k = static_cast<float>(fontSize) / static_cast<float>(kBaseSize);
  GlyphMetrics g;
  g.advance = s.advance * k;
  // Blank glyphs such as a space keep an empty box but still move the pen.
  if (s.width > 0) {
    g.box = {s.left * k, s.bottom * k, s.width * k, s.height * k};
    g.uv = {s.u0, s.v0, s.u1 - s.u0, s.v1 - s.v0};
  }
  return g;
}

float FontAtlas::lineHeight(std::string_view, int fontSize) {
  return lineHeight_ * static_cast<float>(fontSize) / static_cast<float>(kBaseSize);
}

float FontAtlas::ascent(std::string_view, int fontSize) {
  return ascender_ * static_cast<float>(fontSize) / static_cast<float>(kBaseSize);
}

std::string_view FontAtlas::atlas(std::string_view) { return kTextureName; }

}  // namespace eng::platform
