/*
 * Generates the geometry of a sprite image: a plain quad, a nine-patch when the sprite has a
 * border, or a part of the rectangle for a filled image. The setters compare before they mark the
 * graphic dirty, so repeating a value costs no rebuild. At the next mesh() call populateMesh()
 * picks the shape, handing borders to sliced() and radial fills to radialFill().
 */
#include "engine/ui/image.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/fields.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/rect_layout.hpp"

namespace eng {

void Image::setSprite(std::shared_ptr<const Sprite> s) {
  if (s == sprite_) return;
  sprite_ = std::move(s);
  markDirty();
}

bool Image::setSprite(std::string_view path) {
  auto s = loadSprite(path);
  if (!s) log::warning("sprite not found: " + std::string(path));
  // A failed load still goes through, so the previous sprite is cleared and the result is false.
  setSprite(std::move(s));
  return sprite_ != nullptr;
}

void Image::setOverrideSprite(std::shared_ptr<const Sprite> s) {
  if (s == override_) return;
  override_ = std::move(s);
  markDirty();
}

void Image::setNativeSize() {
  if (const Sprite* s = activeSprite()) layout().setSize(s->size / s->pixelsPerUnit);
}

void Image::setType(Type t) {
  if (t != type_) type_ = t, markDirty();
}
void Image::setFillMethod(FillMethod m) {
  if (m != fillMethod_) fillMethod_ = m, markDirty();
}
void Image::setFillOrigin(FillOrigin o) {
  if (o != fillOrigin_) fillOrigin_ = o, markDirty();
}
void Image::setFillClockwise(bool cw) {
  if (cw != clockwise_) clockwise_ = cw, markDirty();
}
void Image::setFillAmount(float amount) {
  // NaN compares unequal even to itself, so letting it reach the comparison below would mark the
  // image dirty on each call.
  amount = std::isnan(amount) ? 0 : clamp01(amount);
  if (amount != fillAmount_) fillAmount_ = amount, markDirty();
}

std::string_view Image::textureName() const {
  const Sprite* s = activeSprite();
  return s ? std::string_view(s->texture) : std::string_view{};
}

void Image::populateMesh(UiMesh& mesh) {
  const Rect r = layout().rect();
  const Sprite* s = activeSprite();
  const Vec2 uv0 = s ? s->uv.min() : Vec2{0, 0};
  const Vec2 uv1 = s ? s->uv.max() : Vec2{1, 1};
  float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
  // A complete fill is drawn like a simple image, border included. Partial fills below stretch the
  // sprite without regard to its border.
  if (type_ == Type::Simple || fillAmount_ >= 1) {
    if (s && s->border.any()) sliced(mesh, r, *s);
    else addRectangle(mesh, x0, y0, x1, y1, uv0, uv1);
    return;
  }
  // The mesh was cleared by the caller, so an empty fill draws nothing.
  if (fillAmount_ <= 0) return;
  Vec2 u0 = uv0, u1 = uv1;
  const float f = fillAmount_;
  switch (fillMethod_) {
    case FillMethod::Horizontal:
      if (fillOrigin_ == FillOrigin::Right) {
        // Position and uv are cut by the same fraction, so the picture is cropped, not squeezed.
        // Filling a 200 wide rectangle at x = 0 by 0.25 from the right gives x0 = 150 and, for u
        // from 0 to 1, u0.x = 0.75. Any other origin fills from the left.
        x0 = x1 - r.width * f;
        u0.x = u1.x - (uv1.x - uv0.x) * f;
      } else {
        x1 = x0 + r.width * f;
        u1.x = u0.x + (uv1.x - uv0.x) * f;
      }
      addRectangle(mesh, x0, y0, x1, y1, u0, u1);
      break;
    case FillMethod::Vertical:
      // Any origin but Top fills from the bottom.
      if (fillOrigin_ == FillOrigin::Top) {
        y0 = y1 - r.height * f;
        u0.y = u1.y - (uv1.y - uv0.y) * f;
      } else {
        y1 = y0 + r.height * f;
        u1.y = u0.y + (uv1.y - uv0.y) * f;
      }
      addRectangle(mesh, x0, y0, x1, y1, u0, u1);
      break;
    case FillMethod::Radial:
      radialFill(mesh, r, uv0, uv1);
      break;
  }
}

void Image::sliced(UiMesh& mesh, const Rect& r, const Sprite& s) const {
  const SpriteBorder& b = s.border;
  const float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 1;
  // Edges in canvas units; a rectangle narrower or lower than two of them shrinks all
  // four alike, so round corners stay round.
  float k = 1 / ppu;
  // k is canvas units per sprite pixel. Borders of 20 and 20 at k = 1 do not fit a width of 30, so
  // k becomes 30 / 40 = 0.75 and both edges draw 15 wide. The height test starts from this k and
  // can only lower it further.
  if (const float across = b.left + b.right; across * k > r.width) k = r.width / across;
  if (const float up = b.bottom + b.top; up * k > r.height) k = r.height / up;
  const float l = b.left * k, rt = b.right * k, bt = b.bottom * k, tp = b.top * k;
  const float xs[4] = {r.x, r.x + l, r.x + r.width - rt, r.x + r.width};
  const float ys[4] = {r.y, r.y + bt, r.y + r.height - tp, r.y + r.height};
  // The texture is cut at the border's pixels whatever the drawn size.
  const Vec2 uv0 = s.uv.min(), uv1 = s.uv.max();
  // Texture coordinates per sprite pixel. A sprite 64 pixels wide covering u 0.5 to 1 has uw = 0.5
  // / 64, so a 16 pixel left border ends at u = 0.625.
  const float uw = s.size.x > 0 ? (uv1.x - uv0.x) / s.size.x : 0, vh = s.size.y > 0 ? (uv1.y - uv0.y) / s.size.y : 0;
  const float us[4] = {uv0.x, uv0.x + b.left * uw, uv1.x - b.right * uw, uv1.x};
  const float vs[4] = {uv0.y, uv0.y + b.bottom * vh, uv1.y - b.top * vh, uv1.y};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      if (xs[col + 1] > xs[col] && ys[row + 1] > ys[row])
        addRectangle(mesh, xs[col], ys[row], xs[col + 1], ys[row + 1], {us[col], vs[row]}, {us[col + 1], vs[row + 1]});
}

// The sweep runs in the unit square stretched over the rectangle, so a fill
// of 0.5 always covers half the rectangle and the corners sit at 1/8 steps.
void Image::radialFill(UiMesh& mesh, const Rect& r, Vec2 uv0, Vec2 uv1) const {
  // Angles are in degrees, counterclockwise from +X with y up; dir turns the sweep clockwise when
  // it is -1.
  const float startDeg = fillOrigin_ == FillOrigin::Bottom ? 270.0f
                         : fillOrigin_ == FillOrigin::Right ? 0.0f
                         : fillOrigin_ == FillOrigin::Top   ? 90.0f
                                                            : 180.0f;
  const float dir = clockwise_ ? -1.0f : 1.0f;
  const float sweep = fillAmount_ * 360.0f;
  const Vec2 c = r.center();
  const Vec2 half = r.size() * 0.5f;
  const Color32 col = Color32::from(color());
  auto vertexAt = [&](Vec2 unit) {  // unit: point on the square [-1, 1]^2
    const Vec2 p{c.x + unit.x * half.x, c.y + unit.y * half.y};
    // The uv comes from the position within the rectangle, so the sprite stays put while the fill
    // grows. A zero width or height uses 0 instead of dividing.
    const float tu = r.width != 0 ? (p.x - r.x) / r.width : 0, tv = r.height != 0 ? (p.y - r.y) / r.height : 0;
    return mesh.addVertex({p.x, p.y, 0}, col, {lerp(uv0.x, uv1.x, tu), lerp(uv0.y, uv1.y, tv)});
  };
  auto edgePoint = [](float deg) {  // where the ray at this angle leaves the unit square
    const float a = deg * kDegToRad;
    const float dx = std::cos(a), dy = std::sin(a);
    // Scales the ray until its larger component reaches 1: 45 degrees gives (1, 1). The clamp
    // removes rounding overshoot.
    const float t = 1.0f / std::max(std::fabs(dx), std::fabs(dy));
    return Vec2{std::clamp(dx * t, -1.0f, 1.0f), std::clamp(dy * t, -1.0f, 1.0f)};
  };
  // Offsets along the sweep of the corners that fall strictly inside it, in order.
  float cornerOffsets[4];
  Vec2 cornerPoints[4];
  int corners = 0;
  static constexpr float kCornerDeg[4] = {45, 135, 225, 315};
  static constexpr Vec2 kCorner[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  for (int k = 0; k < 4; ++k) {
    // Distance from the start to this corner along the sweep. fmod keeps the sign of its input, so
    // 720 is added to make it positive. Clockwise from the top, the corner at 45 gives 765 and
    // then 45, while the one at 135 gives 675 and then 315.
    float t = std::fmod((kCornerDeg[k] - startDeg) * dir + 720.0f, 360.0f);
    if (t > 0 && t < sweep) {
      // Insertion sort, since clockwise sweeps and other starts meet the corners in a different
      // order from the table. The fan needs them in sweep order or its triangles would overlap.
      int at = corners++;
      while (at > 0 && cornerOffsets[at - 1] > t) {
        cornerOffsets[at] = cornerOffsets[at - 1];
        cornerPoints[at] = cornerPoints[at - 1];
        --at;
      }
      cornerOffsets[at] = t;
      cornerPoints[at] = kCorner[k];
    }
  }
  // Each fan() call closes a triangle from the centre to the previous rim point. Clockwise from
  // the top at 0.5, the sweep is 180, the corners (1, 1) and (1, -1) lie inside it, and three
  // triangles cover the right half.
  const std::uint32_t centre = vertexAt({0, 0});
  std::uint32_t prev = vertexAt(edgePoint(startDeg));
  auto fan = [&](std::uint32_t next) {
    // Clockwise winding (seen with y up), like the plain quad.
    if (clockwise_) mesh.addTriangle(centre, prev, next);
    else mesh.addTriangle(centre, next, prev);
    prev = next;
  };
  for (int k = 0; k < corners; ++k) fan(vertexAt(cornerPoints[k]));
  fan(vertexAt(edgePoint(startDeg + dir * sweep)));
}

void Image::load(const FieldReader& f) {
  Graphic::load(f);
  std::string s;
  f.read("sprite", s);
  if (!s.empty()) setSprite(s);
  // "fill" (or "fillMethod"): "horizontal" | "vertical" | "radial" makes a filled
  // image; "type" is taken by the component's own type name.
  std::string method, origin;
  f.read("fill", method);
  // Consulted only when "fill" gave nothing, so "fill" wins if both are present.
  if (method.empty()) f.read("fillMethod", method);
  f.read("fillOrigin", origin);
  const std::string& who = sceneObject().name();
  if (method == "horizontal") type_ = Type::Filled, fillMethod_ = FillMethod::Horizontal;
  else if (method == "vertical") type_ = Type::Filled, fillMethod_ = FillMethod::Vertical;
  else if (method == "radial") type_ = Type::Filled, fillMethod_ = FillMethod::Radial;
  else if (!method.empty()) log::warning("unknown fill " + method + " on " + who);
  if (origin == "left") fillOrigin_ = FillOrigin::Left;
  else if (origin == "right") fillOrigin_ = FillOrigin::Right;
  else if (origin == "bottom") fillOrigin_ = FillOrigin::Bottom;
  else if (origin == "top") fillOrigin_ = FillOrigin::Top;
  else if (!origin.empty()) log::warning("unknown fill origin " + origin + " on " + who);
  f.read("clockwise", clockwise_);
  // Read into a local so that the value passes through the setter's NaN check and clamp.
  float amount = fillAmount_;
  f.read("fillAmount", amount);
  setFillAmount(amount);
  // The type, method, origin and direction were assigned directly above, bypassing the setters
  // that would have marked the change.
  markDirty();
}

}  // namespace eng
