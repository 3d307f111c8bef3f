#pragma once
// Components that put something on screen: a mesh with a material, a
// ragdoll's skin (meshes that follow bones, sharing one material), and
// particle systems. Headless runs keep the data; the window backend draws it.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"

namespace eng {

class SceneObject;

// Fields: "mesh" (built-in name or resource), "material" (resource path), "color" (tint of the instance).
class MeshRenderer : public Component {
 public:
  std::shared_ptr<const Mesh> mesh;
  void load(const FieldReader& f) override;

  // The shared material asset; changing it changes every user.
  const std::shared_ptr<Material>& sharedMaterial() const { return shared_; }
  void setSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own copy, made on first use (changes stay local).
  Material& material();
  const Material* currentMaterial() const { return instance_ ? instance_.get() : shared_.get(); }

 private:
  std::shared_ptr<Material> shared_;
  std::shared_ptr<Material> instance_;
};

// The skin of a ragdoll: one part per bone, drawn with one material.
// Fields: "material", "color", "parts": [{"bone": {"ref": path}, "mesh": "capsule",
//   "position": [..], "rotation": [..], "scale": [..]}]
class SkinnedMesh : public Component {
 public:
  struct Part {
    Ref<SceneObject> bone;
    std::shared_ptr<const Mesh> mesh;
    Mat4 offset;  // from the bone's space
  };
  std::vector<Part> parts;
  void load(const FieldReader& f) override;
  const std::shared_ptr<Material>& sharedMaterial() const { return shared_; }
  void setSharedMaterial(std::shared_ptr<Material> m);
  Material& material();
  const Material* currentMaterial() const { return instance_ ? instance_.get() : shared_.get(); }
  // The current pose as one mesh in world space (for after-images).
  void bakeMesh(Mesh& out) const;

 private:
  std::shared_ptr<Material> shared_;
  std::shared_ptr<Material> instance_;
};

// A particle emitter. Fields: "startColor", "startSize", "startSpeed", "lifetime",
// "rate" (per second), "burst" (count at play), "duration", "loop", "playOnEnable",
// "coneAngle", "gravity", "material".
class ParticleSystem : public Component {
 public:
  Color startColor = Color::white();
  float startSize = 0.3f, startSpeed = 3, lifetime = 0.6f, rate = 20, duration = 1, coneAngle = 25, gravity = 0;
  int burst = 0;
  bool loop = true, playOnEnable = true;
  std::shared_ptr<Material> material;

  void load(const FieldReader& f) override;
  void onEnable() override;
  void onDisable() override { playing_ = false; }
  void play();
  void stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  // Game time at which the current play began.
  double playStartedAt() const { return startedAt_; }

 private:
  bool playing_ = false;
  double startedAt_ = 0;
};

void registerRenderComponents();

}  // namespace eng
