#pragma once
// One track tile. Its collider sits on the same scene object, on the layer
// "Cube"; the runners' ground probe reads `id` from here.

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

namespace eng {
class Material;
class MeshRenderer;
}  // namespace eng

namespace tilefall {

class Cube : public eng::Component {
 public:
  // Index in the level's cubeList; set by the level when it is created.
  int id = 0;
  // The tile's own material instance, made by SetColor.
  std::shared_ptr<eng::Material> material;
  // The first mesh renderer on the tile or below it.
  eng::Ref<eng::MeshRenderer> mesh;

  void onCreate() override;

  // Shares `material` with the renderer (no copy).
  void SetMaterial(std::shared_ptr<eng::Material> material);
  // Gives the renderer its own copy of its material, with this colour.
  void SetColor(const eng::Color& color);
  void SetId(int id);

 private:
  eng::MeshRenderer* FindMesh();
};

}  // namespace tilefall
