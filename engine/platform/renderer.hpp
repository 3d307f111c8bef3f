#pragma once
// The renderer: draws the engine's scene with OpenGL 3.3 core (the same
// calls and shaders serve OpenGL ES 3.0) once per frame, in the engine's
// draw step: the sky of the scene's sky material, every mesh renderer,
// ragdoll skin and particle system under the main camera, the meshes queued
// for this frame, then the UI's draw list and the overlay labels.
//
// Phone-minded drawing: every object sharing a mesh and a pipeline state is
// one instanced draw (tiles, balls, bones of all runners), the UI's pictures
// are packed into atlas pages and share one draw with the text, and steady
// frames allocate nothing. Models inside a canvas (skin models in the shop)
// are drawn within the UI pass at their place in its order, with the same
// instanced batching, an orthographic view of the canvas and their own depth. The camera matrices are the Camera component's
// own, so the UI's world/screen conversions match what is drawn.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/platform/font_atlas.hpp"
#include "engine/platform/gl.hpp"
#include "engine/platform/png_io.hpp"
#include "engine/platform/shaders.hpp"
#include "engine/platform/textures.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/ui/draw_list.hpp"

namespace eng {
class Camera;
class MeshRenderer;
class SkinnedMesh;
class ParticleSystem;
}  // namespace eng

namespace eng::platform {

struct RenderStats {
  int drawCalls = 0;
  std::size_t triangles = 0;
  int meshInstances = 0;
  int culled = 0;  // objects outside the view, not drawn
  int particles = 0;
  int uiBatches = 0;
  double drawCpuMs = 0;     // time spent in the draw step (collection and submission, the GL driver's work included)
  double prepareCpuMs = 0;  // of it, our own work: walking the scene, sorting, batching, the UI's vertices
};

class Renderer final : public System {
 public:
  Renderer(Engine& engine, std::shared_ptr<FontAtlas> font);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // False when the GL programs did not build (the log says why).
  bool ready() const { return ready_; }

  // Where frames go: a framebuffer (0: the window's) and its size in pixels.
  void setTarget(GLuint framebuffer, int width, int height);
  // Frames are drawn only while this holds; the per-frame queues are emptied either way.
  bool drawing = true;

  void draw() override;
  const RenderStats& stats() const { return stats_; }
  // The pixels of the target as drawn last (rows from the top).
  bool readPixels(Pixels& out) const;

 private:
  struct GpuMesh;
  struct PipelineState;
  struct Item;
  struct Batch;
  struct Instance;
  struct ParticleInstance;
  struct UiVertexGpu;
  struct UiBatch;

  void collect(SceneObject& o);
  void setFrustum(const Mat4& viewProjection);
  bool visible(const GpuMesh& g, const Mat4& model) const;
  void addItem(const std::shared_ptr<const Mesh>& mesh, const Material* material, const Mat4& model);
  const PipelineState& stateOf(const Material* m);
  GpuMesh* gpuMesh(const std::shared_ptr<const Mesh>& mesh);
  static void releaseMesh(GpuMesh& g);
  void evictMeshes();
  void drawSky(const Camera* cam, const Mat4& viewProjection);
  static std::uint64_t sortKeyOf(const PipelineState& s, const Mesh* mesh, float distance);
  Item itemOf(const Mesh* mesh, GpuMesh* gpu, const Material* material, const Mat4& model, float distance);
  static void worldSphere(const GpuMesh& g, const Mat4& model, Vec3& center, float& radius);
  void batchItems(const std::vector<Item>& items, std::vector<Instance>& instances, std::vector<Batch>& batches);
  void uploadInstances(const std::vector<Instance>& instances);
  void useMeshProgram(const Mat4& viewProjection, Vec3 cameraPosition, Vec3 sunDirection, float fogNear, float fogFar);
  void submitBatches(const std::vector<Batch>& batches, std::size_t first, std::size_t last);
  void drawMeshes(const Camera& cam, const Mat4& viewProjection);
  void simulateParticles(const Camera& cam);
  void drawParticles(const Camera& cam, const Mat4& viewProjection);
  void buildUi();
  void addUiModel(const UiModelCommand& mc);
  void addUiItem(const std::shared_ptr<const Mesh>& mesh, const Material* material, const Mat4& model,
                 std::uint32_t group, const UiModelCommand& mc);
  void batchUiModels();
  void useUiProgram();
  void drawUiModels(const UiBatch& b);
  void addOverlayLabels();
  void drawUi();
  void applyState(const PipelineState& s);
  void countDraw(std::size_t triangles) {
    ++stats_.drawCalls;
    stats_.triangles += triangles;
  }

  Engine& engine_;
  std::shared_ptr<FontAtlas> font_;
  bool ready_ = false;
  GLuint target_ = 0;
  int width_ = 1, height_ = 1;
  RenderStats stats_;

  Program meshProgram_, skyProgram_, particleProgram_, uiProgram_;
  struct MeshUniforms {
    GLint viewProjection, texture, cameraPosition, sunDirection, sunColor, ambient, skyColor, groundColor, fogColor,
        fog, mode, alphaTest;
  } mu_{};
  GLuint emptyVao_ = 0;
  GLuint instanceBuffer_ = 0;
  GLuint particleVao_ = 0, particleQuad_ = 0, particleBuffer_ = 0;
  GLuint uiVao_ = 0, uiVertexBuffer_ = 0, uiIndexBuffer_ = 0;
  GLuint fontTexture_ = 0;
  std::unique_ptr<TextureCache> textures_;

  std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
  std::unordered_map<const Material*, std::unique_ptr<PipelineState>> states_;
  std::set<std::string, std::less<>> warnedShaders_;

  // Per-frame scratch, kept for its capacity.
  std::vector<Item> items_;
  std::vector<Batch> batches_;
  std::vector<Instance> instances_;
  std::vector<const ParticleSystem*> emitters_;
  std::vector<ParticleInstance> particles_;
  std::vector<UiVertexGpu> uiVertices_;
  std::vector<std::uint32_t> uiIndices_;
  std::vector<UiBatch> uiBatches_;
  std::vector<Item> uiItems_;
  std::vector<Instance> uiInstances_;
  std::vector<Batch> uiModelBatches_;
  int uiRuns_ = 0;
  const Camera* camera_ = nullptr;
  Vec4 frustum_[6];
  bool cull_ = false;
  Vec3 cameraPosition_;
  Color fogColor_;
  std::int64_t frame_ = 0;
};

// The enabled camera on the first active object tagged "MainCamera" in tree
// order below `o`, as Camera::main() picks it; without the search's allocation.
Camera* findMainCamera(SceneObject& o);

// The renderer's shader names (what materials may ask for).
bool rendererHasShader(std::string_view name);

}  // namespace eng::platform
