#pragma once
// A perspective camera. Screen points are pixels with the origin at the
// bottom left and z the distance in front of the camera along its forward
// axis; viewport points are the same in 0..1. The same matrices serve the
// renderer, so what the UI computes matches what is drawn.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace eng {

struct Ray {
  Vec3 origin;
  Vec3 direction;
};

// Fields: "fieldOfView" (vertical, degrees), "near", "far", "clearColor", "depth".
class Camera : public Component {
 public:
  float fieldOfView = 60;
  float nearClip = 0.3f;
  float farClip = 1000;
  Color clearColor{0.45f, 0.7f, 0.95f, 1};
  int depth = 0;

  void load(const FieldReader& f) override;

  // The enabled camera on an active object tagged "MainCamera", or null.
  static Camera* main();

  float aspect() const;
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix() const;
  Mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }

  Vec3 worldToViewportPoint(Vec3 world) const;
  Vec3 viewportToWorldPoint(Vec3 viewport) const;
  Vec3 worldToScreenPoint(Vec3 world) const;
  Vec3 screenToWorldPoint(Vec3 screen) const;
  Vec3 screenToViewportPoint(Vec3 screen) const;
  Vec3 viewportToScreenPoint(Vec3 viewport) const;
  Ray screenPointToRay(Vec2 screen) const;
};

}  // namespace eng
