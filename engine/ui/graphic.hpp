#pragma once
// A graphic: something a UI element draws, and a pointer target. Each graphic
// produces its geometry into a UI mesh when it is rebuilt: after it was marked
// dirty (a colour, sprite, text or fill change) or its rectangle changed.
// Custom graphics override populateMesh to replace the geometry, and hitTest
// to narrow where pointers reach them (after the rectangle test).

#include <string_view>

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/ui_component.hpp"
#include "engine/ui/ui_mesh.hpp"

namespace eng {

class RectLayout;

enum class DrawKind : unsigned char { Shape, Image, Text };

class Graphic : public UiComponent {
 public:
  UiRole uiRole() const final { return UiRole::Graphic; }

  Color color() const { return color_; }
  void setColor(Color c);
  // Whether pointers can hit it. A graphic with raycastTarget off is seen through.
  bool raycastTarget = true;

  // The element's rectangle (added when the object has none).
  RectLayout& layout();
  const RectLayout* layoutIfAny() const { return layout_.get(); }

  // Rebuild at the next draw (or the next mesh() call).
  void markDirty() { dirty_ = true; }
  bool dirty() const;
  // The current geometry in local space; rebuilt first when out of date.
  const UiMesh& mesh();

  // Narrower pointer test than the rectangle; called only inside the rectangle.
  virtual bool hitTest(Vec2 /*screenPoint*/) const { return true; }
  // What a renderer binds for this graphic (sprite texture, font atlas); empty: untextured.
  virtual std::string_view textureName() const { return {}; }
  virtual DrawKind drawKind() const { return DrawKind::Shape; }

  void onCreate() override;
  void load(const FieldReader& f) override;

 protected:
  // Whether the geometry went stale for a reason the graphic tracks itself.
  virtual bool staleGeometry() const { return false; }
  // Fills the mesh (already cleared). The default is the rectangle in the graphic's colour.
  virtual void populateMesh(UiMesh& mesh);
  // Adds the rectangle r as a quad with the uv rectangle (u0, v0)-(u1, v1).
  void addRectangle(UiMesh& mesh, float x0, float y0, float x1, float y1, Vec2 uv0, Vec2 uv1) const;

 private:
  Color color_ = Color::white();
  UiMesh mesh_;
  Ref<RectLayout> layout_;
  bool dirty_ = true;
  std::uint32_t builtVersion_ = 0;
};

}  // namespace eng
