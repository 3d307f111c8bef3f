#pragma once
// A text label: UTF-8 content laid out in the element's rectangle, one quad
// per visible glyph. Glyph sizes and texture coordinates come from the text
// shaper; the renderer installs one backed by a font atlas, and headless runs
// use a fixed-advance estimate (wide for CJK), which keeps layout and
// alignment testable without fonts.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/graphic.hpp"
#include "engine/ui/rect.hpp"

namespace eng {

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
// "upperLeft" ... "lowerRight"; false for an unknown name.
bool parseTextAlign(std::string_view name, TextAlign& out);

struct GlyphMetrics {
  float advance = 0;  // pen movement
  Rect box;           // quad relative to the pen on the baseline; empty size: nothing drawn
  Rect uv;
};

class TextShaper {
 public:
  virtual ~TextShaper() = default;
  virtual GlyphMetrics glyph(std::string_view font, int fontSize, char32_t cp) = 0;
  virtual float lineHeight(std::string_view font, int fontSize) = 0;
  // Baseline below the top of a line.
  virtual float ascent(std::string_view font, int fontSize) = 0;
  // The texture a renderer binds for this font (empty headless).
  virtual std::string_view atlas(std::string_view font) = 0;
};

// Half an em per narrow character, a full em per wide one; lines 1.2 em.
class FixedAdvanceShaper final : public TextShaper {
 public:
  GlyphMetrics glyph(std::string_view font, int fontSize, char32_t cp) override;
  float lineHeight(std::string_view, int fontSize) override { return 1.2f * static_cast<float>(fontSize); }
  float ascent(std::string_view, int fontSize) override { return 0.9f * static_cast<float>(fontSize); }
  std::string_view atlas(std::string_view) override { return {}; }
};

// The shaper every text uses; replacing it rebuilds every text.
TextShaper& textShaper();
void setTextShaper(std::shared_ptr<TextShaper> shaper);
std::uint32_t textShaperVersion();

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  const std::string& text() const { return text_; }
  void setText(std::string_view utf8);
  int fontSize() const { return fontSize_; }
  void setFontSize(int size);
  TextAlign alignment() const { return align_; }
  void setAlignment(TextAlign a);
  const std::string& font() const { return font_; }
  void setFont(std::string name);
  // Wrap lines at the rectangle's width (at spaces, or between wide characters).
  bool wrap() const { return wrap_; }
  void setWrap(bool on);
  float lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(float s);
  // An unwrapped line wider than the rectangle shrinks to fit, down to
  // kMinFitScale of its size; past that its end gives way to an ellipsis.
  // For labels that show what a player typed.
  static constexpr float kMinFitScale = 0.6f;
  bool fit() const { return fit_; }
  void setFit(bool on);
  struct Fitted {
    float scale = 1;     // the size drawn, of fontSize
    bool cut = false;    // the end was replaced by an ellipsis
    float width = 0;     // the widest line as drawn
  };
  // How the text is drawn in the current rectangle.
  Fitted fitted();
  // A dark rim drawn under the glyphs (width in canvas units, 0: none), so a
  // label reads over any colour of the scene behind it.
  float outlineWidth() const { return outlineWidth_; }
  Color outlineColor() const { return outlineColor_; }
  void setOutline(float width, Color color);

  // Size the text takes unwrapped (widest line, all lines).
  Vec2 preferredSize();

  std::string_view textureName() const override;
  DrawKind drawKind() const override { return DrawKind::Text; }
  void load(const FieldReader& f) override;

 protected:
  bool staleGeometry() const override;
  void populateMesh(UiMesh& mesh) override;

 private:
  struct Line {
    std::size_t begin, end;  // byte range
    float width;
    bool cut = false;  // an ellipsis follows
  };
  void breakLines(float maxWidth);
  // Fits each line into maxWidth (when fitting is on): one scale for all lines, ends cut past the minimum.
  float fitLines(float maxWidth);

  std::string text_;
  std::string font_ = "default";
  int fontSize_ = 28;
  TextAlign align_ = TextAlign::UpperLeft;
  bool wrap_ = true;
  bool fit_ = false;
  float outlineWidth_ = 0;
  Color outlineColor_{0, 0, 0, 0.85f};
  float lineSpacing_ = 1;
  std::uint32_t shaperVersion_ = 0;
  std::vector<Line> lines_;
};

}  // namespace eng
