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
  if (!isSpace(cp)) g.box = {0, -0.2f * em, g.advance, em};
  return g;
}

TextShaper& textShaper() { return *slot().shaper; }
void setTextShaper(std::shared_ptr<TextShaper> shaper) {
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
  lines_.push_back({begin, text_.size(), width});
}

Vec2 Text::preferredSize() {
  const bool w = wrap_;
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
  shaperVersion_ = textShaperVersion();
  if (text_.empty()) return;
  const Rect r = layout().rect();
  TextShaper& shaper = textShaper();
  breakLines(r.width);
  const float lh = shaper.lineHeight(font_, fontSize_) * lineSpacing_;
  const float block = lh * static_cast<float>(lines_.size());
  const int col = static_cast<int>(align_) % 3, row = static_cast<int>(align_) / 3;
  float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + block) * 0.5f : r.y + block;
  const float ascent = shaper.ascent(font_, fontSize_) + (lh - shaper.lineHeight(font_, fontSize_)) * 0.5f;
  const Color32 c = Color32::from(color());
  for (const Line& line : lines_) {
    float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - line.width) * 0.5f : r.x + r.width - line.width;
    const float baseline = top - ascent;
    for (std::size_t i = line.begin; i < line.end;) {
      const char32_t cp = utf8::next(text_, i);
      const GlyphMetrics g = shaper.glyph(font_, fontSize_, cp);
      if (g.box.width > 0 && g.box.height > 0) {
        const float x0 = x + g.box.x, y0 = baseline + g.box.y;
        const Vec3 corners[4] = {{x0, y0, 0}, {x0, y0 + g.box.height, 0}, {x0 + g.box.width, y0 + g.box.height, 0},
                                 {x0 + g.box.width, y0, 0}};
        const Vec2 uvs[4] = {g.uv.min(), {g.uv.x, g.uv.y + g.uv.height}, g.uv.max(), {g.uv.x + g.uv.width, g.uv.y}};
        mesh.addQuad(corners, c, uvs);
      }
      x += g.advance;
    }
    top -= lh;
  }
}

void Text::load(const FieldReader& f) {
  Graphic::load(f);
  f.read("text", text_);
  f.read("fontSize", fontSize_);
  fontSize_ = std::max(1, fontSize_);
  f.read("font", font_);
  f.read("wrap", wrap_);
  f.read("lineSpacing", lineSpacing_);
  std::string a;
  f.read("alignment", a);
  if (!a.empty() && !parseTextAlign(a, align_)) log::warning("unknown text alignment " + a + " on " + sceneObject().name());
  markDirty();
}

}  // namespace eng
