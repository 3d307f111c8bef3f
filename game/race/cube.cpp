#include "game/race/cube.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderers.hpp"

namespace tilefall {

void Cube::onCreate() { FindMesh(); }

eng::MeshRenderer* Cube::FindMesh() {
  if (!mesh) mesh.reset(sceneObject().getComponentInChildren<eng::MeshRenderer>());
  return mesh.get();
}

void Cube::SetMaterial(std::shared_ptr<eng::Material> shared) {
  if (eng::MeshRenderer* r = FindMesh()) r->setSharedMaterial(std::move(shared));
}

void Cube::SetColor(const eng::Color& color) {
  eng::MeshRenderer* r = FindMesh();
  if (!r) return;
  // The renderer keeps the copy as its material; the tile keeps it too, so
  // later colour changes reach the same instance.
  if (!material || r->sharedMaterial() != material) {
    const eng::Material* current = r->currentMaterial();
    material = std::make_shared<eng::Material>(current ? *current : eng::Material{});
    r->setSharedMaterial(material);
  }
  material->setColor(color);
}

void Cube::SetId(int value) { id = value; }

}  // namespace tilefall
