#pragma once
// Text glyphs from a bundled font through FreeType, as signed distance
// fields in one single-channel atlas. A glyph is rendered once, at a base
// size, the first time any text asks for it; texts of every size scale it,
// and the UI shader keeps edges sharp at any scale. Glyphs never move in the
// atlas, so texture coordinates handed out stay valid.
//
// The atlas is CPU memory here; the renderer uploads the rows that changed
// before it draws (dirtyRows).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/text.hpp"

namespace eng::platform {

class FontAtlas final : public TextShaper {
 public:
  static constexpr int kAtlasSize = 2048;
  static constexpr int kBaseSize = 40;  // pixels per em of the stored fields
  static constexpr int kSpread = 6;     // distance field reach, pixels

  // Null (and an error in the log) when the font file cannot be opened.
  static std::shared_ptr<FontAtlas> open(const std::string& fontFile);
  ~FontAtlas() override;
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  GlyphMetrics glyph(std::string_view font, int fontSize, char32_t cp) override;
  float lineHeight(std::string_view font, int fontSize) override;
  float ascent(std::string_view font, int fontSize) override;
  std::string_view atlas(std::string_view font) override;

  // The atlas texture's name as the UI's draw list carries it.
  static constexpr std::string_view kTextureName = "@font";

  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Rows [first, last) changed since the last call to clearDirty; empty when first >= last.
  int dirtyFirst() const { return dirtyFirst_; }
  int dirtyLast() const { return dirtyLast_; }
  void clearDirty() { dirtyFirst_ = kAtlasSize, dirtyLast_ = 0; }
  std::size_t glyphCount() const { return glyphs_.size(); }
  // Whether the font has a drawing for the character (not the empty box).
  bool hasGlyph(char32_t cp) const;
  // False when FreeType lacks the distance field renderer and glyphs are plain coverage.
  bool distanceField() const;

 private:
  struct Impl;
  struct Stored {
    float advance = 0;      // at the base size
    float left = 0, bottom = 0, width = 0, height = 0;  // quad at the base size, from the pen
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  };
  explicit FontAtlas(std::unique_ptr<Impl> impl);
  const Stored& load(char32_t cp);
  bool place(int w, int h, int& x, int& y);

  std::unique_ptr<Impl> impl_;
  std::unordered_map<char32_t, Stored> glyphs_;
  std::vector<std::uint8_t> pixels_;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
  int dirtyFirst_ = kAtlasSize, dirtyLast_ = 0;
  float ascender_ = 0, lineHeight_ = 0;  // at the base size
};

}  // namespace eng::platform
