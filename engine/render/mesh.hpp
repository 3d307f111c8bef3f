#pragma once
// Triangle meshes on the CPU side. Renderers upload them; headless runs only
// keep them for bounds and baking.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace eng {

struct Mesh {
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<std::uint32_t> indices;  // triangles, three per face
  void clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    indices.clear();
  }
  // Appends `other` transformed by `m`.
  void append(const Mesh& other, const Mat4& m);
  std::size_t triangleCount() const { return indices.size() / 3; }
};

// Built-in meshes by name: "cube" (unit, centred), "sphere" (diameter 1),
// "capsule" (height 2, diameter 1, along Y), "cylinder" (height 2, diameter 1),
// "quad" (1x1 in the XY plane, facing -Z), "plane" (10x10 in XZ, facing +Y).
// Other names are mesh resources ("Meshes/<name>"). Null when unknown.
std::shared_ptr<const Mesh> findMesh(std::string_view name);

}  // namespace eng
