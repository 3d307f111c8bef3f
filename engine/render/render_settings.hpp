#pragma once
// Scene-wide drawing state: the sky material, ambient light, and meshes
// queued for drawing in the current frame only.

#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"

namespace eng {

struct RenderSettings {
  std::shared_ptr<Material> skybox;
  Color ambient{0.55f, 0.58f, 0.65f, 1};
  Vec3 sunDirection{-0.35f, -0.85f, 0.4f};
  Color sunColor{1, 0.97f, 0.9f, 1};
};

RenderSettings& renderSettings();

// A mesh drawn for one frame (after-images and similar effects).
struct QueuedMesh {
  std::shared_ptr<const Mesh> mesh;
  Mat4 matrix;
  std::shared_ptr<const Material> material;
};

// Collected during the frame and emptied at its end, after drawing, whether
// or not a renderer drew it (headless runs have none).
std::vector<QueuedMesh>& frameMeshQueue();
void drawMeshThisFrame(std::shared_ptr<const Mesh> mesh, const Mat4& m, std::shared_ptr<const Material> mat);

}  // namespace eng
