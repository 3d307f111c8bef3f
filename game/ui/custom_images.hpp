#pragma once
// Variants of the UI image, each changing one thing:
//  - CircleImage draws a filled circle sector (a pie slice up to a full disc);
//  - SpriteMeshImage draws the sprite's own tight outline mesh, so the
//    transparent corners of the picture are not drawn;
//  - TransparencyImage draws nothing but still takes pointers (an invisible touch area);
//  - PreciseImage draws normally but takes a pointer only inside a 2D polygon
//    on the same object.
// They keep the image's own settings (sprite, override sprite, colour, raycast target).

#include "engine/core/ref.hpp"
#include "engine/physics/polygon2d.hpp"
#include "engine/ui/image.hpp"

namespace tilefall {

// Fields: "segements" (segments of a full circle), "showPercent" (share drawn, 0..1).
class CircleImage : public eng::Image {
 public:
  int segements = 100;
  float showPercent = 0.5f;

  void load(const eng::FieldReader& f) override;
  // The sector into `mesh`, from 3 o'clock counter-clockwise; radius half the width on both axes.
  void populateMesh(eng::UiMesh& mesh) override;
};

class SpriteMeshImage : public eng::Image {
 public:
  void populateMesh(eng::UiMesh& mesh) override;
};

class TransparencyImage : public eng::Image {
 public:
  void populateMesh(eng::UiMesh& mesh) override { mesh.clear(); }
};

class PreciseImage : public eng::Image {
 public:
  // The accepted shape: the stored one, else the polygon on the image's own object (then stored).
  eng::PolygonShape2D* Polygon() const;
  void SetPolygon(eng::PolygonShape2D* p) { polygon = eng::Ref<eng::PolygonShape2D>(p); }

  // Only inside the polygon (the UI tested the rectangle already). Without a
  // polygon nothing is accepted: the shape is what the element is for.
  bool hitTest(eng::Vec2 screenPoint) const override;

 private:
  mutable eng::Ref<eng::PolygonShape2D> polygon;
  mutable bool warned_ = false;
};

}  // namespace tilefall
