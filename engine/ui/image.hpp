#pragma once
// An image: a sprite (or a plain colour without one) stretched over the
// element's rectangle, optionally filled only in part: horizontally,
// vertically or radially around the centre, by a fill amount from 0 to 1.
// A whole image of a sprite with a border is nine-sliced: the corners keep
// their size (border / pixels per unit, in canvas units), the edges stretch
// along their length and the middle both ways, so rounded frames stay round
// and sharp at any size. A rectangle smaller than two borders shrinks all
// four in proportion.

#include <cstddef>
#include <memory>
#include <string>

#include "engine/ui/graphic.hpp"
#include "engine/ui/sprite.hpp"

namespace eng {

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial };
  // Where the fill starts. Horizontal: Left, Right; vertical: Bottom, Top;
  // radial: the edge midpoint the sweep starts from.
  enum class FillOrigin { Left = 0, Right = 1, Bottom = 2, Top = 3 };

  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  void setSprite(std::shared_ptr<const Sprite> s);
  // Loads the sprite by resource path; an unknown path leaves the image without sprite (and warns).
  bool setSprite(std::string_view path);
  void setSprite(std::nullptr_t) { setSprite(std::shared_ptr<const Sprite>{}); }
  // Drawn instead of the sprite while set.
  const std::shared_ptr<const Sprite>& overrideSprite() const { return override_; }
  void setOverrideSprite(std::shared_ptr<const Sprite> s);
  // The sprite drawn: the override when set, else the sprite.
  const Sprite* activeSprite() const { return override_ ? override_.get() : sprite_.get(); }
  // Resizes the rectangle to the sprite's pixel size.
  void setNativeSize();

  Type type() const { return type_; }
  void setType(Type t);
  FillMethod fillMethod() const { return fillMethod_; }
  void setFillMethod(FillMethod m);
  FillOrigin fillOrigin() const { return fillOrigin_; }
  void setFillOrigin(FillOrigin o);
  bool fillClockwise() const { return clockwise_; }
  void setFillClockwise(bool cw);
  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void setFillAmount(float amount);

  std::string_view textureName() const override;
  DrawKind drawKind() const override { return DrawKind::Image; }
  void load(const FieldReader& f) override;

 protected:
  void populateMesh(UiMesh& mesh) override;

 private:
  void radialFill(UiMesh& mesh, const Rect& r, Vec2 uv0, Vec2 uv1) const;
  void sliced(UiMesh& mesh, const Rect& r, const Sprite& s) const;

  std::shared_ptr<const Sprite> sprite_, override_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial;
  FillOrigin fillOrigin_ = FillOrigin::Bottom;
  bool clockwise_ = true;
  float fillAmount_ = 1;
};

}  // namespace eng
