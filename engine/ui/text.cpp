/*
 * Breaks UTF-8 text into lines and builds glyph quads from them, with metrics from a shaper shared
 * through the context. populateMesh runs breakLines, then fitLines, then places the lines by
 * alignment; fitted and preferredSize reuse those steps for measuring. All of them overwrite
 * lines_, so the measuring calls mark the mesh dirty afterwards. The setters mark it dirty too,
 * while a change of shaper is noticed through a version number.
 */
#include "engine/ui/text.hpp"

#include <algorithm>

#include "engine/core/context.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/core/utf8.hpp"

namespace eng {
namespace {

struct ShaperSlot {
  std::shared_ptr<TextShaper> shaper = std::make_shared<FixedAdvanceShaper>();
  std::uint32_t version = 1;
};
ShaperSlot& slot() { return context().slot<ShaperSlot>(); }

bool isSpace(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

}  // namespace

bool parseTextAlign(std::string_view n, TextAlign& out) {
  static constexpr std::string_view kNames[] = {"upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter",
                                                "middleRight", "lowerLeft", "lowerCenter", "lowerRight"};
  // Relies on the enum following this order, three names per row: middleRight is 5, which
  // populateMesh splits into column 5 % 3 = 2 and row 5 / 3 = 1. An unknown name leaves `out`
  // alone.
  for (int i = 0; i < 9; ++i)
    if (kNames[i] == n) {
      out = static_cast<TextAlign>(i);
      return true;
    }
  return false;
}

GlyphMetrics FixedAdvanceShaper::glyph(std::string_view, int fontSize, char32_t cp) {
  const float em = static_cast<float>(fontSize);
  GlyphMetrics g;
  g.advance = utf8::isWide(cp) ? em : 0.5f * em;
  // At size 20 a narrow letter advances 10 and its box runs from -4 to 16 around the baseline.
  // Spaces are given no box, only an advance.
  if (!isSpace(cp)) g.box = {0, -0.2f * em, g.advance, em};
  return g;
}

TextShaper& textShaper() { return *slot().shaper; }
void setTextShaper(std::shared_ptr<TextShaper> shaper) {
  // Null restores the default shaper. The version bump below is what makes staleGeometry true for
  // texts built with the former one.
  slot().shaper = shaper ? std::move(shaper) : std::make_shared<FixedAdvanceShaper>();
  ++slot().version;
}
std::uint32_t textShaperVersion() { return slot().version; }

void Text::setText(std::string_view utf8) {
  if (utf8 == text_) return;
  text_.assign(utf8);
  markDirty();
}
void Text::setFontSize(int size) {
  size = std::max(1, size);
  if (size != fontSize_) fontSize_ = size, markDirty();
}
void Text::setAlignment(TextAlign a) {
  if (a != align_) align_ = a, markDirty();
}
void Text::setFont(std::string name) {
  if (name != font_) font_ = std::move(name), markDirty();
}
void Text::setWrap(bool on) {
  if (on != wrap_) wrap_ = on, markDirty();
}
void Text::setLineSpacing(float s) {
  if (s != lineSpacing_) lineSpacing_ = s, markDirty();
}
void Text::setFit(bool on) {
  if (on != fit_) fit_ = on, markDirty();
}
void Text::setOutline(float width, Color color) {
  outlineWidth_ = std::max(0.0f, width);
  outlineColor_ = color;
  markDirty();
}

namespace {
constexpr char32_t kEllipsis = U'\u2026';
}

// Needs lines_ fresh from breakLines. Returns the scale that brings the widest line to maxWidth
// (200 in 150 asks for 0.75), but not below kMinFitScale; at that floor, lines still too wide are
// cut for an ellipsis.
float Text::fitLines(float maxWidth) {
  if (!fit_ || wrap_) return 1;
  float widest = 0;
  for (const Line& l : lines_) widest = std::max(widest, l.width);
  if (widest <= maxWidth + 0.01f || widest <= 0) return 1;
  const float scale = std::max(kMinFitScale, maxWidth / widest);
  const float room = maxWidth / scale;  // in unscaled units
  const float dots = textShaper().glyph(font_, fontSize_, kEllipsis).advance;
  for (Line& l : lines_) {
    if (l.width <= room + 0.01f) continue;
    // Whole code points while they and the ellipsis fit.
    float w = 0;
    std::size_t end = l.begin;
    for (std::size_t i = l.begin; i < l.end;) {
      const float adv = textShaper().glyph(font_, fontSize_, utf8::next(text_, i)).advance;
      // With room 100, dots 10 and glyphs of 20, four glyphs fit, as a fifth would make 110; the
      // cut line's width is then 90.
      if (w + adv + dots > room + 0.01f) break;
      w += adv;
      end = i;
    }
    l.end = end;
    l.width = w + dots;
    l.cut = true;
  }
  return scale;
}

Text::Fitted Text::fitted() {
  breakLines(layout().rect().width);
  const float scale = fitLines(layout().rect().width);
  Fitted f;
  f.scale = scale;
  for (const Line& l : lines_) {
    f.cut = f.cut || l.cut;
    f.width = std::max(f.width, l.width * scale);
  }
  markDirty();  // lines_ were laid out here, not for the mesh
  return f;
}

bool Text::staleGeometry() const { return shaperVersion_ != textShaperVersion(); }

std::string_view Text::textureName() const { return textShaper().atlas(font_); }

// Greedy line breaking. A line may break after a space (the space hangs at
// the line's end and does not count in its width) or before a wide
// character; a word longer than the line breaks where it overflows.
void Text::breakLines(float maxWidth) {
  lines_.clear();
  TextShaper& shaper = textShaper();
  std::size_t begin = 0, i = 0;
  std::size_t breakAt = 0;  // where the next line would start; meaningful when > begin
  // `width` is the line so far, widthBefore its part up to the last break point, widthFrom the
  // part after it. With advances of 10 and maxWidth 45, "aa bb" overflows at the second b (50):
  // the line ends after the space with width 20, and the next starts with the first b's 10.
  float width = 0, widthBefore = 0, widthFrom = 0;
  while (i < text_.size()) {
    const std::size_t at = i;
    const char32_t cp = utf8::next(text_, i);
    if (cp == '\n') {
      lines_.push_back({begin, at, width});
      begin = i, width = 0;
      continue;
    }
    const float adv = shaper.glyph(font_, fontSize_, cp).advance;
    if (isSpace(cp)) {
      breakAt = i, widthBefore = width, widthFrom = 0;
      width += adv;
      continue;
    }
    if (utf8::isWide(cp) && at > begin) breakAt = at, widthBefore = width, widthFrom = 0;
    // at > begin gives a wrapped line at least one character, however narrow the rectangle. The
    // 0.01 keeps rounding from wrapping a line that exactly fills the width.
    if (wrap_ && at > begin && width + adv > maxWidth + 0.01f) {
      if (breakAt > begin) {
        lines_.push_back({begin, breakAt, widthBefore});
        begin = breakAt;
        width = widthFrom;
      } else {
        lines_.push_back({begin, at, width});
        begin = at;
        width = 0;
      }
    }
    width += adv;
    widthFrom += adv;
  }
  // Runs for empty text and after a final newline too, so lines_ has at least one entry.
  lines_.push_back({begin, text_.size(), width});
}

Vec2 Text::preferredSize() {
  const bool w = wrap_;
  // With wrapping off breakLines ignores its maxWidth, so 0 will do.
  wrap_ = false;
  breakLines(0);
  wrap_ = w;
  float widest = 0;
  for (const Line& l : lines_) widest = std::max(widest, l.width);
  const float lh = textShaper().lineHeight(font_, fontSize_) * lineSpacing_;
  markDirty();  // lines_ now hold the unwrapped layout
  return {widest, lh * static_cast<float>(lines_.size())};
}

void Text::populateMesh(UiMesh& mesh) {
  // Recorded before the empty-text return; otherwise an empty text would keep counting as stale.
  shaperVersion_ = textShaperVersion();
  if (text_.empty()) return;
  const Rect r = layout().rect();
  TextShaper& shaper = textShaper();
  breakLines(r.width);
  const float s = fitLines(r.width);
  const float lh = shaper.lineHeight(font_, fontSize_) * lineSpacing_ * s;
  const float block = lh * static_cast<float>(lines_.size());
  const int col = static_cast<int>(align_) % 3, row = static_cast<int>(align_) / 3;
  // y points up. With r.y 0, height 100 and a block of 40 the top lies at 100, 70 or 40.
  const float blockTop = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + block) * 0.5f : r.y + block;
  // Half of the extra line spacing goes above the glyphs: line height 20, spacing 1.5 and ascent
  // 16 at scale 1 give 16 + 5 = 21.
  const float ascent = (shaper.ascent(font_, fontSize_) + (lh / s - shaper.lineHeight(font_, fontSize_)) * 0.5f) * s;
  auto drawLines = [&](Vec2 off, Color32 c) {
    float top = blockTop;
    for (const Line& line : lines_) {
      const float width = line.width * s;
      float x = (col == 0 ? r.x : col == 1 ? r.x + (r.width - width) * 0.5f : r.x + r.width - width) + off.x;
      const float baseline = top - ascent + off.y;
      auto draw = [&](char32_t cp) {
        const GlyphMetrics g = shaper.glyph(font_, fontSize_, cp);
        if (g.box.width > 0 && g.box.height > 0) {
          const float x0 = x + g.box.x * s, y0 = baseline + g.box.y * s;
          const float w = g.box.width * s, h = g.box.height * s;
          const Vec3 corners[4] = {{x0, y0, 0}, {x0, y0 + h, 0}, {x0 + w, y0 + h, 0}, {x0 + w, y0, 0}};
          const Vec2 uvs[4] = {g.uv.min(), {g.uv.x, g.uv.y + g.uv.height}, g.uv.max(), {g.uv.x + g.uv.width, g.uv.y}};
          mesh.addQuad(corners, c, uvs);
        }
        x += g.advance * s;
      };
      for (std::size_t i = line.begin; i < line.end;) draw(utf8::next(text_, i));
      if (line.cut) draw(kEllipsis);
      top -= lh;
    }
  };
  // The factor 0.7071 puts the diagonal copies at distance d as well: about 1.41 on each axis for
  // d 2. The offsets are not multiplied by the fit scale.
  if (outlineWidth_ > 0) {
    // The rim: eight offset copies under the glyphs.
    const float d = outlineWidth_, k = d * 0.7071f;
    // The text's own alpha is multiplied in, so the rim fades with it.
    const Color rim{outlineColor_.r, outlineColor_.g, outlineColor_.b, outlineColor_.a * color().a};
    for (Vec2 off : {Vec2{-d, 0}, Vec2{d, 0}, Vec2{0, -d}, Vec2{0, d}, Vec2{-k, -k}, Vec2{k, -k}, Vec2{-k, k}, Vec2{k, k}})
      drawLines(off, Color32::from(rim));
  }
  drawLines({0, 0}, Color32::from(color()));
}

void Text::load(const FieldReader& f) {
  Graphic::load(f);
  f.read("text", text_);
  f.read("fontSize", fontSize_);
  // The fields are filled without the setters, so setFontSize's lower limit is applied again here.
  fontSize_ = std::max(1, fontSize_);
  f.read("font", font_);
  f.read("wrap", wrap_);
  f.read("fit", fit_);
  f.read("outline", outlineWidth_);
  f.read("outlineColor", outlineColor_);
  f.read("lineSpacing", lineSpacing_);
  std::string a;
  f.read("alignment", a);
  if (!a.empty() && !parseTextAlign(a, align_)) log::warning("unknown text alignment " + a + " on " + sceneObject().name());
  markDirty();
}

}  // namespace eng
