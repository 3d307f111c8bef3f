#pragma once
// After-images of a moving character: translucent copies of its current
// pose left behind at a fixed interval. Three independent components that
// templates may carry (a runner, or a boost trail effect):
//  - GhostShadow makes real scene objects drawn with the X-ray rim shader,
//    each removed on time by its GhostItem;
//  - AfterImageEffects keeps its copies as records and draws them itself each
//    frame, fading the material's colour (no scene objects);
//  - CanYing places plain copies and keeps them until it is disabled.
//
// Every copy starts from the skinned mesh baked in its current pose. The
// engine bakes in world space; a copy's mesh is stored relative to where the
// copy is placed, so the copy shows the pose exactly where it was.

#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"

namespace eng {
class SkinnedMesh;
class MeshRenderer;
class SceneObject;
}  // namespace eng

namespace tilefall {

// The skinned mesh's pose as a mesh relative to `placement` (a local-to-world matrix).
std::shared_ptr<eng::Mesh> BakeRelative(const eng::SkinnedMesh& skin, const eng::Mat4& placement);

// One copy made by GhostShadow: fades its rim and removes its scene object when its time is up.
class GhostItem : public eng::Component {
 public:
  float duration = 0;
  float deleteTime = 0;  // game time at which the copy disappears
  eng::Ref<eng::MeshRenderer> meshRenderer;

  void onFrame() override;
};

// Fields: "duration", "interval", "color", "Intension".
class GhostShadow : public eng::Component {
 public:
  static constexpr const char* kGhostShader = "parvex/Xray";

  float duration = 2;
  float interval = 0.1f;
  eng::Color color{1, 0, 0, 1};
  float Intension = 1;
  std::vector<eng::Ref<eng::SkinnedMesh>> meshRender;
  std::string ghostShader;  // empty when the renderer has no such shader
  float lastTime = 0;

  // Simplifies the colour: r, g, b below 0.5 become 0; alpha 0.1 for a light colour (all three above 0.5), else 1.
  void SetColor(eng::Color c);

  void load(const eng::FieldReader& f) override;
  void onStart() override;
  void onFrame() override;
};

enum class RenderingMode { Opaque = 0, Cutout = 1, Fade = 2, Transparent = 3 };

// One copy of AfterImageEffects; owns its mesh and its material.
struct AfterImage {
  std::shared_ptr<eng::Mesh> _Mesh;
  std::shared_ptr<eng::Material> _Material;
  eng::Mat4 _Matrix;
  float _Alpha;
  float _StartTime;  // real time of the copy
  float _Duration;
  AfterImage(std::shared_ptr<eng::Mesh> mesh, std::shared_ptr<eng::Material> material, const eng::Mat4& matrix,
             float alpha, float startTime, float duration)
      : _Mesh(std::move(mesh)), _Material(std::move(material)), _Matrix(matrix), _Alpha(alpha), _StartTime(startTime),
        _Duration(duration) {}
};

// Fields: "_OpenAfterImage", "_AfterImageColor", "_SurvivalTime", "_IntervalTime", "_InitialAlpha".
class AfterImageEffects : public eng::Component {
 public:
  bool _OpenAfterImage = false;
  eng::Color _AfterImageColor = eng::Color::white();
  float _SurvivalTime = 1;
  float _IntervalTime = 0.1f;
  float _Time = 0;
  float _InitialAlpha = 1;
  std::vector<AfterImage> _AfterImageList;  // oldest first
  eng::Ref<eng::SkinnedMesh> _SkinnedMeshRenderer;

  void SetColor(eng::Color) {}
  // Switches a lit material between its four blend modes (integer properties, keywords, render queue).
  static void SetMaterialRenderingMode(eng::Material& material, RenderingMode mode);

  void load(const eng::FieldReader& f) override;
  void onCreate() override;
  void onFrame() override;
};

// Fields: "interval", "lifeCycle".
class CanYing : public eng::Component {
 public:
  float interval = 0.1f;
  float lifeCycle = 2;  // kept with each copy's placement; nothing removes a copy before the component is disabled
  float lastCombinedTime = 0;
  std::vector<eng::Ref<eng::MeshRenderer>> meshFilters;
  std::vector<eng::Ref<eng::SkinnedMesh>> skinedMeshRenderers;
  std::vector<eng::Ref<eng::SceneObject>> objs;

  void load(const eng::FieldReader& f) override;
  void onStart() override;
  void onFrame() override;
  void onDisable() override;
};

}  // namespace tilefall
