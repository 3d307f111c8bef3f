/*
 * Turns the camera's fields and its object's pose into matrices, and converts points between
 * world, viewport and screen space. World and screen points are converted by way of viewport
 * space. Going out uses the matrices, while coming back uses the field of view and the pose
 * directly, so a change to the projection has to be made on both sides.
 */
#include "engine/render/camera.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"

namespace eng {

void Camera::load(const FieldReader& f) {
  f.read("fieldOfView", fieldOfView);
  f.read("near", nearClip);
  f.read("far", farClip);
  f.read("clearColor", clearColor);
  f.read("depth", depth);
}

// Searches the components again on each call and takes the first match; null also when there is no
// current engine.
Camera* Camera::main() {
  Engine* e = Engine::currentOrNull();
  if (!e) return nullptr;
  std::vector<Camera*> all;
  e->findComponents(all);
  for (Camera* c : all)
    if (c->enabled() && c->sceneObject().compareTag("MainCamera")) return c;
  return nullptr;
}

float Camera::aspect() const {
  const Engine& e = engine();
  return e.screenHeight() > 0 ? static_cast<float>(e.screenWidth()) / static_cast<float>(e.screenHeight()) : 1.0f;
}

Mat4 Camera::viewMatrix() const {
  const SceneObject& o = sceneObject();
  // Rigid inverse of the camera's pose; scale is ignored.
  return Mat4::trs(o.position(), o.rotation(), Vec3::one()).inverse();
}

Mat4 Camera::projectionMatrix() const { return Mat4::perspective(fieldOfView, aspect(), nearClip, farClip); }

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
  const Vec3 view = viewMatrix().transformPoint(world);
  const Vec4 clip = projectionMatrix().transform({view.x, view.y, view.z, 1});
  const float w = std::fabs(clip.w) > 1e-8f ? clip.w : 1e-8f;
  // z stays the view-space distance, not the clip depth, because viewportToWorldPoint scales by
  // it.
  return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, view.z};
}

Vec3 Camera::viewportToWorldPoint(Vec3 vp) const {
  const float t = std::tan(fieldOfView * kDegToRad * 0.5f);
  // At 60 degrees t is about 0.577, so with aspect 0.5625 the point (1, 0.5, 10) lies about 3.25
  // right, 0 up and 10 ahead.
  const Vec3 view{(vp.x * 2 - 1) * t * aspect() * vp.z, (vp.y * 2 - 1) * t * vp.z, vp.z};
  return sceneObject().position() + sceneObject().rotation() * view;
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }

Vec3 Camera::screenToWorldPoint(Vec3 screen) const { return viewportToWorldPoint(screenToViewportPoint(screen)); }

Vec3 Camera::screenToViewportPoint(Vec3 s) const {
  const Engine& e = engine();
  return {s.x / static_cast<float>(e.screenWidth()), s.y / static_cast<float>(e.screenHeight()), s.z};
}

Vec3 Camera::viewportToScreenPoint(Vec3 v) const {
  const Engine& e = engine();
  return {v.x * static_cast<float>(e.screenWidth()), v.y * static_cast<float>(e.screenHeight()), v.z};
}

Ray Camera::screenPointToRay(Vec2 screen) const {
  // Two depths one unit apart under the same pixel give the direction; the ray starts on the near
  // plane.
  const Vec3 nearPoint = screenToWorldPoint({screen.x, screen.y, nearClip});
  const Vec3 farPoint = screenToWorldPoint({screen.x, screen.y, nearClip + 1});
  return {nearPoint, (farPoint - nearPoint).normalized()};
}

}  // namespace eng
