/*
 * Draws a whole frame with OpenGL: sky, scene meshes, particles, then the UI with its own models
 * and overlay labels. draw() finds the camera, collects visible meshes and playing emitters from
 * the scene tree, sorts the meshes and merges equal neighbours into instanced draws. The UI's draw
 * list is turned into batches that keep its order, with runs of 3D models between the pictures.
 * Items and batches hold plain pointers into the mesh and material caches, so eviction waits until
 * the frame is drawn. The code needs a current GL context throughout, its destructor included.
 */
#include "engine/platform/renderer.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/renderers.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/overlay.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/core/utf8.hpp"

namespace eng::platform {

namespace {

// The values go to the mesh shader's uMode uniform as they are, so a change here has to go with
// the shader source.
enum Mode : int { kLit = 0, kUnlit = 1, kRim = 2 };
// From this queue on, items sort far to near and blend unless the material says otherwise.
constexpr int kTransparentQueue = 2500;
// UI models: depth range in screen pixels either side of the canvas, and a
// fixed key light from the upper left in front, whatever the scene's sun.
constexpr float kUiDepth = 4000;
constexpr Vec3 kUiLight{0.45f, -0.55f, 0.7f};

struct ShaderInfo {
  const char* name;
  int mode;
  // Used when the material's own renderQueue is negative.
  int queue;  // the shader's own render queue
};
constexpr ShaderInfo kShaders[] = {
    {"Lit", kLit, 2000},       {"Unlit", kUnlit, 2000},         {"Sky", kUnlit, 1000},
    {"UI", kUnlit, 3000},      {"Particles", kUnlit, 3000},     {"parvex/Xray", kRim, 3000},
};

const ShaderInfo& shaderInfo(std::string_view name) {
  for (const auto& s : kShaders)
    if (name == s.name) return s;
  // Unknown names fall back to the first table entry, so Lit has to stay first.
  return kShaders[0];
}

// Blend factors by the numbers materials store (0 zero, 1 one, 5 source alpha, 10 one minus source alpha, ...).
GLenum blendFactor(int v) {
  switch (v) {
    case 0: return GL_ZERO;
    case 1: return GL_ONE;
    case 2: return GL_DST_COLOR;
    case 3: return GL_SRC_COLOR;
    case 4: return GL_ONE_MINUS_DST_COLOR;
    case 5: return GL_SRC_ALPHA;
    case 6: return GL_ONE_MINUS_SRC_COLOR;
    case 7: return GL_DST_ALPHA;
    case 8: return GL_ONE_MINUS_DST_ALPHA;
    case 9: return GL_SRC_ALPHA_SATURATE;
    case 10: return GL_ONE_MINUS_SRC_ALPHA;
    default: return GL_ONE;
  }
}

// Linear blend of all four channels with t not clamped. Mixing 0.4 toward 1 with t = 0.55 gives
// 0.73.
Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Deterministic per-particle randomness: the same emitter and particle index
// give the same numbers in every frame and every run.
std::uint32_t hash32(std::uint32_t x) {
  // The shifts and the odd multipliers can each be undone, so different inputs give different
  // results. Zero maps to zero.
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
// Takes 24 bits, which a float holds exactly, so the result reaches 0 but stays below 1.
float unit(std::uint32_t h) { return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000); }

// A steady clock, so a change of the system time cannot distort the measured spans.
double nowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Calls draw(mesh, material, model) for every mesh `c` draws: a mesh
// renderer's mesh, or each part of a skinned mesh on its bone. False when `c`
// is neither.
template <class Draw>
bool forEachDrawnMesh(const Component& c, Draw&& draw) {
  if (const auto* mr = dynamic_cast<const MeshRenderer*>(&c)) {
    if (mr->mesh && mr->currentMaterial()) draw(mr->mesh, mr->currentMaterial(), mr->sceneObject().localToWorld());
    // True even if nothing was drawn for lack of a mesh or material: the result tells only that
    // the component was of this kind.
    return true;
  }
  if (const auto* sk = dynamic_cast<const SkinnedMesh*>(&c)) {
    // All parts share one material. A part whose bone is gone or whose mesh is missing is skipped,
    // and the others are still drawn.
    if (const Material* m = sk->currentMaterial())
      for (const auto& part : sk->parts)
        if (const SceneObject* bone = part.bone.get(); bone && part.mesh)
          draw(part.mesh, m, bone->localToWorld() * part.offset);
    return true;
  }
  return false;
}

}  // namespace

Camera* findMainCamera(SceneObject& o) {
  // An inactive object hides its whole subtree. Otherwise the search goes depth first, the object
  // before its children, and the first enabled camera on a tagged object wins.
  if (!o.activeSelf()) return nullptr;
  if (o.compareTag("MainCamera"))
    for (const auto& c : o.components())
      if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->enabled()) return cam;
  for (std::size_t i = 0; i < o.childCount(); ++i)
    if (Camera* cam = findMainCamera(o.child(i))) return cam;
  return nullptr;
}

// Tells a known name from one that shaderInfo would silently replace with its fallback.
bool rendererHasShader(std::string_view name) {
  for (const auto& s : kShaders)
    if (name == s.name) return true;
  return false;
}

// The GL copy of one mesh. The weak pointer does not keep the mesh alive; it only shows whether
// the address used as the map key still means the same mesh.
struct Renderer::GpuMesh {
  std::weak_ptr<const Mesh> owner;
  Vec3 center;        // of the bounding sphere, mesh space
  float radius = 0;
  GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
  GLsizei indexCount = 0;
  // Number of the frame that last asked for this entry; evictMeshes drops it after a spell without
  // use.
  std::int64_t lastUsed = 0;
};

// A material resolved into GL terms. The first fields remember what it was resolved from, so
// stateOf can tell when to do it again.
struct Renderer::PipelineState {
  std::int64_t lastUsed = 0;
  // Starts at the largest value so that a new entry does not pass for an already resolved one.
  std::uint32_t version = ~0u;
  std::string shader, textureName;
  int renderQueue = 0;
  int mode = kLit;
  int queue = 2000;
  bool blend = false;
  GLenum src = GL_ONE, dst = GL_ZERO;
  bool zwrite = true;
  bool alphaTest = false;
  GLuint texture = 0;
  // The queue is not part of the key, so batchItems compares it separately.
  std::uint64_t key = 0;  // everything above that splits a batch
};

// One mesh to draw in this frame. The pointers are borrowed from the caches, the scene and the
// mesh queue, so an item must not be used beyond the frame that built it.
struct Renderer::Item {
  std::uint64_t sortKey;
  float distance;
  const Mesh* mesh;
  GpuMesh* gpu;
  const PipelineState* state;
  const Material* material;
  Mat4 model;
  std::uint32_t group = 0;  // UI models: the run of models it belongs to
};

// A run of consecutive instances that share mesh and state. firstInstance counts instances, not
// bytes, and triangles is the number for a single instance.
struct Renderer::Batch {
  GpuMesh* mesh;
  const PipelineState* state;
  std::size_t firstInstance, count;
  std::size_t triangles;
  std::uint32_t group;
};

// Uploaded byte for byte, 96 bytes each: the matrix feeds attributes 3 to 6, the colour 7 and the
// parameters 8. submitBatches relies on this layout.
struct Renderer::Instance {
  float model[16];
  float color[4];
  float params[4];
};

struct Renderer::ParticleInstance {
  // The centre in xyz and the size in w.
  float centerSize[4];
  float color[4];
};

struct Renderer::UiVertexGpu {
  float x, y, u, v;
  Color32 color;
  // Picks the fragment's source: 0 is a picture from an atlas page, 1 a glyph from the font
  // texture, 2 neither of them.
  float kind;
};

// One step of the UI in drawing order, holding either a range of indices or a run of models. The
// fields of the other kind are not used.
struct Renderer::UiBatch {
  int page;  // -1: any page
  bool clipped;
  Rect clip;
  std::uint32_t firstIndex, indexCount;
  int models = -1;  // >= 0: not pictures but this run of UI models, drawn by batches [firstBatch, lastBatch)
  std::size_t firstBatch = 0, lastBatch = 0;
};

Renderer::Renderer(Engine& engine, std::shared_ptr<FontAtlas> font) : engine_(engine), font_(std::move(font)) {
  meshProgram_ = Program("mesh", kMeshVertex, kMeshFragment);
  skyProgram_ = Program("sky", kSkyVertex, kSkyFragment);
  particleProgram_ = Program("particles", kParticleVertex, kParticleFragment);
  uiProgram_ = Program("ui", kUiVertex, kUiFragment);
  ready_ = meshProgram_ && skyProgram_ && particleProgram_ && uiProgram_;
  // A program that fails to build ends the setup here. draw() checks ready_ and then does no more
  // than empty the mesh queue.
  if (!ready_) return;

  const GLuint mp = meshProgram_.id();
  // The list fills mu_ by position, so its order has to follow the order of the struct's fields.
  mu_ = {glGetUniformLocation(mp, "uViewProjection"), glGetUniformLocation(mp, "uTexture"),
         glGetUniformLocation(mp, "uCameraPosition"), glGetUniformLocation(mp, "uSunDirection"),
         glGetUniformLocation(mp, "uSunColor"),      glGetUniformLocation(mp, "uAmbient"),
         glGetUniformLocation(mp, "uSkyColor"),      glGetUniformLocation(mp, "uGroundColor"),
         glGetUniformLocation(mp, "uFogColor"),      glGetUniformLocation(mp, "uFog"),
         glGetUniformLocation(mp, "uMode"),          glGetUniformLocation(mp, "uAlphaTest")};

  textures_ = std::make_unique<TextureCache>();
  glGenVertexArrays(1, &emptyVao_);
  // One buffer serves scene meshes and UI models in turn, so it is filled again between the two.
  glGenBuffers(1, &instanceBuffer_);

  // Particles: a unit quad of corners plus per-particle centre, size and colour.
  const float quad[8] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenVertexArrays(1, &particleVao_);
  glBindVertexArray(particleVao_);
  glGenBuffers(1, &particleQuad_);
  glBindBuffer(GL_ARRAY_BUFFER, particleQuad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // The attribute remembers the buffer bound at this moment, so the quad's buffer has to be bound
  // here and the particle buffer before attributes 1 and 2.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenBuffers(1, &particleBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
  // Divisor 1 moves the attribute on once per particle instead of once per corner.
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                        reinterpret_cast<const void*>(offsetof(ParticleInstance, color)));
  glVertexAttribDivisor(2, 1);

  glGenVertexArrays(1, &uiVao_);
  glBindVertexArray(uiVao_);
  glGenBuffers(1, &uiVertexBuffer_);
  glGenBuffers(1, &uiIndexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVertexBuffer_);
  // The index buffer binding is stored in the vertex array, so uiVao_ has to be bound at this
  // point.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndexBuffer_);
  const GLsizei stride = sizeof(UiVertexGpu);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertexGpu, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertexGpu, u)));
  glEnableVertexAttribArray(2);
  // Normalised, so the bytes 0 to 255 arrive in the shader as 0 to 1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(UiVertexGpu, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertexGpu, kind)));
  glBindVertexArray(0);

  glGenTextures(1, &fontTexture_);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kAtlasSize, FontAtlas::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
               font_ ? font_->pixels().data() : nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The upload above took the whole atlas, so glyphs rendered before this point need not be sent
  // again.
  if (font_) font_->clearDirty();

  items_.reserve(1024);
  instances_.reserve(1024);
  batches_.reserve(64);
  uiVertices_.reserve(8192);
  uiIndices_.reserve(16384);
  uiBatches_.reserve(64);
  particles_.reserve(1024);
  emitters_.reserve(32);
}

Renderer::~Renderer() {
  // The entries hold bare GL names without a destructor of their own, so clearing the map alone
  // would leak them.
  for (auto& [m, g] : meshes_) releaseMesh(*g);
  textures_.reset();
  const GLuint buffers[] = {instanceBuffer_, particleQuad_, particleBuffer_, uiVertexBuffer_, uiIndexBuffer_};
  glDeleteBuffers(5, buffers);
  const GLuint vaos[] = {emptyVao_, particleVao_, uiVao_};
  glDeleteVertexArrays(3, vaos);
  glDeleteTextures(1, &fontTexture_);
}

void Renderer::setTarget(GLuint framebuffer, int width, int height) {
  target_ = framebuffer;
  // At least one pixel a side, so the aspect ratio in draw() does not divide by zero when the
  // window has no area.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

// ---------------------------------------------------------------- scene

const Renderer::PipelineState& Renderer::stateOf(const Material* m) {
  // The cache is keyed by address. The states sit behind unique_ptr, so pointers held by items
  // stay valid when the map grows.
  auto& slot = states_[m];
  if (!slot) slot = std::make_unique<PipelineState>();
  PipelineState& s = *slot;
  // Marked before the early return, or a material that does not change would be evicted while in
  // use.
  s.lastUsed = frame_;
  // A material made at the address of a released one is told apart by what it holds.
  if (s.version == m->version() && s.shader == m->shader && s.textureName == m->texture &&
      s.renderQueue == m->renderQueue)
    return s;
  s.version = m->version();
  s.shader = m->shader;
  s.textureName = m->texture;
  s.renderQueue = m->renderQueue;
  const ShaderInfo& info = shaderInfo(m->shader);
  // The insertion succeeds once per name, so a missing shader is logged once and not every frame.
  if (!rendererHasShader(m->shader) && warnedShaders_.insert(m->shader).second)
    log::warning("no shader " + m->shader + "; material " + m->name + " and others with it draw lit");
  s.mode = info.mode;
  // A "UI" material with renderQueue -1 gets 3000. A "Lit" one with 2450 keeps 2450 and stays
  // below the transparent limit.
  s.queue = m->renderQueue >= 0 ? m->renderQueue : info.queue;
  // Blend state from the material's own switches (what a rendering-mode
  // change writes), else from the shader: the rim glow adds light.
  s.alphaTest = m->isKeywordEnabled("_ALPHATEST_ON");
  // One of the two properties is enough to take this branch; the missing one counts as 1 for the
  // source and 0 for the destination. These properties take precedence over the keywords.
  if (m->hasProperty("_SrcBlend") || m->hasProperty("_DstBlend")) {
    s.src = blendFactor(m->hasProperty("_SrcBlend") ? m->getInt("_SrcBlend") : 1);
    s.dst = blendFactor(m->hasProperty("_DstBlend") ? m->getInt("_DstBlend") : 0);
  } else if (m->isKeywordEnabled("_ALPHABLEND_ON")) {
    s.src = GL_SRC_ALPHA, s.dst = GL_ONE_MINUS_SRC_ALPHA;
  } else if (m->isKeywordEnabled("_ALPHAPREMULTIPLY_ON")) {
    s.src = GL_ONE, s.dst = GL_ONE_MINUS_SRC_ALPHA;
  } else if (info.mode == kRim) {
    s.src = GL_ONE, s.dst = GL_ONE;
  } else if (s.queue >= kTransparentQueue) {
    s.src = GL_SRC_ALPHA, s.dst = GL_ONE_MINUS_SRC_ALPHA;
  } else {
    s.src = GL_ONE, s.dst = GL_ZERO;
  }
  // Source one and destination zero simply overwrite, so blending can be switched off.
  s.blend = !(s.src == GL_ONE && s.dst == GL_ZERO);
  // Without an explicit switch, blended surfaces do not write depth, so they do not hide what is
  // drawn behind them later.
  s.zwrite = m->hasProperty("_ZWrite") ? m->getInt("_ZWrite") != 0 : !s.blend;
  // Untextured materials use a white texture, so the draw path has a texture to bind in either
  // case.
  s.texture = m->texture.empty() ? textures_->white() : textures_->standalone(m->texture);
  // The mode sits at the top, then source, destination and the two flags, with the texture name in
  // the low bits. The fields stay apart as long as texture names are below 2^21.
  s.key = (static_cast<std::uint64_t>(s.mode) << 60) ^ (static_cast<std::uint64_t>(s.src) << 40) ^
          (static_cast<std::uint64_t>(s.dst) << 24) ^ (static_cast<std::uint64_t>(s.zwrite) << 22) ^
          (static_cast<std::uint64_t>(s.alphaTest) << 21) ^ static_cast<std::uint64_t>(s.texture);
  return s;
}

void Renderer::addItem(const std::shared_ptr<const Mesh>& meshPtr, const Material* material, const Mat4& model) {
  const Mesh* mesh = meshPtr.get();
  if (!mesh || !material || mesh->indices.empty()) return;
  GpuMesh* gpu = gpuMesh(meshPtr);
  // Tested after gpuMesh, because the bounding sphere comes from there. A mesh is therefore
  // uploaded on first sight even when it is out of view.
  if (!visible(*gpu, model)) {
    ++stats_.culled;
    return;
  }
  // The squared distance to the model's origin is enough, since it only serves for ordering.
  // cameraPosition_ must already be set for this frame.
  const Vec3 p = model.translation() - cameraPosition_;
  items_.push_back(itemOf(mesh, gpu, material, model, p.x * p.x + p.y * p.y + p.z * p.z));
}

Renderer::Item Renderer::itemOf(const Mesh* mesh, GpuMesh* gpu, const Material* material, const Mat4& model,
                                float distance) {
  // The distance passed in is squared for scene meshes and a plain depth for UI models. The two
  // kinds are kept in separate lists, so they are not compared with each other.
  const PipelineState& s = stateOf(material);
  Item it;
  it.mesh = mesh;
  it.gpu = gpu;
  it.state = &s;
  it.material = material;
  it.model = model;
  it.distance = distance;
  it.sortKey = sortKeyOf(s, mesh, distance);
  return it;
}

// The mesh's bounding sphere placed by `model`.
void Renderer::worldSphere(const GpuMesh& g, const Mat4& model, Vec3& center, float& radius) {
  center = model.transformPoint(g.center);
  const float sx = Vec3{model.m[0], model.m[1], model.m[2]}.length();
  const float sy = Vec3{model.m[4], model.m[5], model.m[6]}.length();
  const float sz = Vec3{model.m[8], model.m[9], model.m[10]}.length();
  // The largest axis scale keeps the sphere around a mesh stretched unevenly: radius 0.5 under
  // scale (1, 2, 1) becomes 1.
  radius = g.radius * std::max({sx, sy, sz});
}

// Opaque: by queue, then state, then mesh, so equal pairs become one instanced draw.
// Transparent: by queue, then far to near; neighbours with equal state and mesh still merge.
std::uint64_t Renderer::sortKeyOf(const PipelineState& s, const Mesh* mesh, float distance) {
  // 5000 fits in 13 bits, so the queue fills bits 51 to 63 and outranks everything below it.
  const std::uint64_t queue = static_cast<std::uint64_t>(std::clamp(s.queue, 0, 5000)) << 51;
  // The scrambled state key fills bits 16 to 50 and part of the mesh address bits 0 to 15. Two
  // states that happen to share these bits only cost some merging, because batchItems compares the
  // real values.
  if (s.queue < kTransparentQueue)
    return queue | ((s.key * 0x9E3779B97F4A7C15ull) >> 29 << 16) | (reinterpret_cast<std::uintptr_t>(mesh) >> 4 & 0xFFFF);
  // Turned round so that far items get small keys. A squared distance of 400 gives about
  // 999,960,000 and 100 gives about 999,990,000, so the farther one is drawn first.
  const float d = std::clamp(distance, 0.0f, 1.0e7f);
  return queue | static_cast<std::uint64_t>((1.0e7f - d) * 100.0f);
}

// The view volume's six planes from the view-projection matrix, facing inwards.
void Renderer::setFrustum(const Mat4& vp) {
  // A point is in view when -w <= x <= w holds in clip space, and likewise for y and z. Each half
  // of that is one plane, the last matrix row plus or minus one of the others.
  auto row = [&vp](int r) { return Vec4{vp.at(r, 0), vp.at(r, 1), vp.at(r, 2), vp.at(r, 3)}; };
  const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  const Vec4 planes[6] = {{r3.x + r0.x, r3.y + r0.y, r3.z + r0.z, r3.w + r0.w}, {r3.x - r0.x, r3.y - r0.y, r3.z - r0.z, r3.w - r0.w},
                          {r3.x + r1.x, r3.y + r1.y, r3.z + r1.z, r3.w + r1.w}, {r3.x - r1.x, r3.y - r1.y, r3.z - r1.z, r3.w - r1.w},
                          {r3.x + r2.x, r3.y + r2.y, r3.z + r2.z, r3.w + r2.w}, {r3.x - r2.x, r3.y - r2.y, r3.z - r2.z, r3.w - r2.w}};
  for (int i = 0; i < 6; ++i) {
    // Scaled to unit normals so that a plane's value is a distance in world units, which visible()
    // compares with a radius.
    const float len = std::sqrt(planes[i].x * planes[i].x + planes[i].y * planes[i].y + planes[i].z * planes[i].z);
    // A plane without a direction becomes all zeros, and such a plane rejects nothing.
    const float k = len > 0 ? 1.0f / len : 0;
    frustum_[i] = {planes[i].x * k, planes[i].y * k, planes[i].z * k, planes[i].w * k};
  }
  cull_ = true;
}

// Whether the mesh's bounding sphere, placed by `model`, reaches into the view.
bool Renderer::visible(const GpuMesh& g, const Mat4& model) const {
  if (!cull_) return true;
  Vec3 c;
  float r;
  worldSphere(g, model, c, r);
  // With radius 2, a centre 1 unit outside a plane is kept and one 3 units outside is dropped.
  // Near the corners of the view a sphere may pass although it is not visible, which costs a draw
  // but loses nothing.
  for (const Vec4& p : frustum_)
    if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -r) return false;
  return true;
}

void Renderer::collect(SceneObject& o) {
  if (!o.activeSelf()) return;
  // The canvas may come after other components of the same object, whose meshes and emitters are
  // then already in the lists. These sizes allow them to be taken out again.
  const std::size_t items = items_.size(), emitters = emitters_.size();
  for (const auto& c : o.components()) {
    Component* comp = c.get();
    if (dynamic_cast<Canvas*>(comp)) {
      // A canvas's models are drawn in the UI's order (buildUi), not in the
      // world; a disabled canvas draws none of them.
      items_.resize(items);
      emitters_.resize(emitters);
      return;
    }
    if (!comp->enabled()) continue;
    // Handled as a mesh, even if it had nothing to draw, so the particle check below is skipped.
    if (forEachDrawnMesh(*comp, [&](const auto& mesh, const Material* m, const Mat4& model) { addItem(mesh, m, model); }))
      continue;
    if (auto* ps = dynamic_cast<ParticleSystem*>(comp); ps && ps->isPlaying()) emitters_.push_back(ps);
  }
  for (std::size_t i = 0; i < o.childCount(); ++i) collect(o.child(i));
}

// Returns the cached GL copy or builds one. The vertices are read only when it is built, so a mesh
// changed in place keeps its old look for as long as the entry lives.
Renderer::GpuMesh* Renderer::gpuMesh(const std::shared_ptr<const Mesh>& meshPtr) {
  const Mesh* mesh = meshPtr.get();
  auto& slot = meshes_[mesh];
  // An expired owner means a new mesh took the address of a released one.
  if (slot && !slot->owner.expired()) {
    slot->lastUsed = frame_;
    return slot.get();
  }
  // The old GL objects must be deleted before the slot is overwritten, or their names would be
  // lost.
  if (slot) releaseMesh(*slot);
  slot = std::make_unique<GpuMesh>();
  GpuMesh& g = *slot;
  g.owner = meshPtr;
  g.lastUsed = frame_;
  const std::size_t n = mesh->positions.size();
  // The sphere surrounds the bounding box: its centre is the box's centre and its radius half the
  // diagonal. A 2 by 2 by 2 box gives about 1.73.
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (const Vec3& p : mesh->positions) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  // Without vertices the box still holds its start values, so centre and radius are set to zero.
  g.center = n ? (lo + hi) * 0.5f : Vec3{};
  g.radius = n ? (hi - lo).length() * 0.5f : 0;
  // Eight floats per vertex, position, normal and uv, make the 32 byte stride used below. Missing
  // normals point up and missing uvs are zero.
  std::vector<float> interleaved(n * 8);
  for (std::size_t i = 0; i < n; ++i) {
    float* v = interleaved.data() + i * 8;
    const Vec3 p = mesh->positions[i];
    const Vec3 nrm = i < mesh->normals.size() ? mesh->normals[i] : Vec3{0, 1, 0};
    const Vec2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : Vec2{};
    v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = nrm.x, v[4] = nrm.y, v[5] = nrm.z, v[6] = uv.x, v[7] = uv.y;
  }
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(24));
  glGenBuffers(1, &g.indexBuffer);
  // Bound while g.vao is, so the vertex array remembers it and drawing needs no separate index
  // buffer binding.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
               mesh->indices.data(), GL_STATIC_DRAW);
  g.indexCount = static_cast<GLsizei>(mesh->indices.size());
  // Per-instance attributes (model matrix, colour, parameters) come from the
  // shared instance buffer; their pointers are set per draw.
  for (GLuint a = 3; a <= 8; ++a) {
    // Attributes 3 to 6 are the matrix columns, 7 is the colour and 8 the parameters.
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  // Unbound so that a later index buffer binding does not end up in this mesh's vertex array.
  glBindVertexArray(0);
  return &g;
}

void Renderer::releaseMesh(GpuMesh& g) {
  glDeleteVertexArrays(1, &g.vao);
  glDeleteBuffers(1, &g.vertexBuffer);
  glDeleteBuffers(1, &g.indexBuffer);
  // Clears the names as well, so they cannot be deleted a second time; GL ignores the name 0.
  g = {};
}

// Baked meshes and material copies of after-images come and go every few
// frames; their GPU copies and cached states go with them.
void Renderer::evictMeshes() {
  for (auto it = states_.begin(); it != states_.end();)
    it = frame_ - it->second->lastUsed > 60 ? states_.erase(it) : std::next(it);
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    // An entry last used in frame 100 goes in frame 161. One whose mesh is gone goes at once.
    if (it->second->owner.expired() || frame_ - it->second->lastUsed > 60) {
      releaseMesh(*it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

void Renderer::applyState(const PipelineState& s) {
  if (s.blend) {
    glEnable(GL_BLEND);
    glBlendFunc(s.src, s.dst);
  } else {
    glDisable(GL_BLEND);
  }
  // Set for opaque states too, because the previous batch may have switched depth writing off.
  glDepthMask(s.zwrite ? GL_TRUE : GL_FALSE);
}

void Renderer::drawSky(const Camera* cam, const Mat4& viewProjection) {
  const RenderSettings& rs = renderSettings();
  Color top, horizon, bottom;
  const Material* sky = rs.skybox.get();
  // The base colour comes from the skybox material, else the camera's clear colour, else a fixed
  // blue. Bands the material does not define are derived from it, paler toward the horizon.
  const Color base = sky ? sky->color() : (cam ? cam->clearColor : Color{0.45f, 0.7f, 0.95f, 1});
  top = sky && sky->hasProperty("_TopColor") ? sky->getColor("_TopColor") : base;
  horizon = sky && sky->hasProperty("_HorizonColor") ? sky->getColor("_HorizonColor") : mix(base, Color::white(), 0.55f);
  bottom = sky && sky->hasProperty("_BottomColor") ? sky->getColor("_BottomColor") : mix(base, Color::white(), 0.25f);
  // Distant meshes fade into the horizon's colour, so the sky has to be drawn before
  // useMeshProgram reads this.
  fogColor_ = horizon;
  // Neither tested nor written, so whatever is drawn later covers the sky at any depth.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glUseProgram(skyProgram_.id());
  const Mat4 inv = viewProjection.inverse();
  glUniformMatrix4fv(skyProgram_.uniform("uInverseViewProjection"), 1, GL_FALSE, inv.m);
  glUniform3f(skyProgram_.uniform("uTop"), top.r, top.g, top.b);
  glUniform3f(skyProgram_.uniform("uHorizon"), horizon.r, horizon.g, horizon.b);
  glUniform3f(skyProgram_.uniform("uBottom"), bottom.r, bottom.g, bottom.b);
  const Vec3 sun = rs.sunDirection.normalized();
  glUniform3f(skyProgram_.uniform("uSunDirection"), sun.x, sun.y, sun.z);
  // The three vertices carry no attributes, but the core profile still wants a vertex array bound
  // for a draw.
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  countDraw(1);
}

// Sorted items into instances and batches: neighbours with equal mesh and
// state (and, for UI models, the same group) become one instanced draw.
void Renderer::batchItems(const std::vector<Item>& items, std::vector<Instance>& instances,
                          std::vector<Batch>& batches) {
  instances.clear();
  batches.clear();
  // Only neighbours are compared, so the items must be sorted first: meshes in the order A A B A
  // give three batches, of two, one and one.
  for (const Item& it : items) {
    Instance in;
    std::memcpy(in.model, it.model.m, sizeof in.model);
    const Material& m = *it.material;
    Color c;
    // The first parameter is the strength of the rim glow; the others stay zero.
    float params[4] = {1, 0, 0, 0};
    if (it.state->mode == kRim) {
      c = m.getColor("_RimColor");
      params[0] = m.hasProperty("_Intension") ? m.getFloat("_Intension") : 1.0f;
    } else {
      c = m.color();
    }
    in.color[0] = c.r, in.color[1] = c.g, in.color[2] = c.b, in.color[3] = c.a;
    std::memcpy(in.params, params, sizeof params);
    GpuMesh* g = it.gpu;
    // States are compared by key and not by address, so different materials with equal state share
    // a draw. Their colours may differ, as those travel with each instance.
    if (!batches.empty() && batches.back().mesh == g && batches.back().state->key == it.state->key &&
        batches.back().state->queue == it.state->queue && batches.back().group == it.group) {
      ++batches.back().count;
    } else {
      // The size is read before this item is appended, so it is the index of the batch's first
      // instance.
      batches.push_back({g, it.state, instances.size(), 1, it.mesh->triangleCount(), it.group});
    }
    instances.push_back(in);
  }
}

void Renderer::uploadInstances(const std::vector<Instance>& instances) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // Passing no data first lets the driver hand out fresh storage instead of waiting for draws that
  // still read the old contents.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data());
}

void Renderer::useMeshProgram(const Mat4& viewProjection, Vec3 cameraPosition, Vec3 sunDirection, float fogNear,
                              float fogFar) {
  const RenderSettings& rs = renderSettings();
  glUseProgram(meshProgram_.id());
  glUniformMatrix4fv(mu_.viewProjection, 1, GL_FALSE, viewProjection.m);
  glUniform1i(mu_.texture, 0);
  glUniform3f(mu_.cameraPosition, cameraPosition.x, cameraPosition.y, cameraPosition.z);
  const Vec3 sun = sunDirection.normalized();
  glUniform3f(mu_.sunDirection, sun.x, sun.y, sun.z);
  glUniform3f(mu_.sunColor, rs.sunColor.r, rs.sunColor.g, rs.sunColor.b);
  glUniform3f(mu_.ambient, rs.ambient.r, rs.ambient.g, rs.ambient.b);
  // The light from above is taken halfway between the fog colour and white, so it follows the
  // current sky.
  const Color skyTint = mix(fogColor_, Color::white(), 0.5f);
  glUniform3f(mu_.skyColor, skyTint.r, skyTint.g, skyTint.b);
  glUniform3f(mu_.groundColor, 0.55f, 0.5f, 0.5f);
  glUniform3f(mu_.fogColor, fogColor_.r, fogColor_.g, fogColor_.b);
  glUniform2f(mu_.fog, fogNear, fogFar);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Texture unit 0 must be active, because submitBatches binds textures without choosing a unit.
  glActiveTexture(GL_TEXTURE0);
}

// Draws batches [first, last) from the uploaded instances, the mesh program in use.
void Renderer::submitBatches(const std::vector<Batch>& batches, std::size_t first, std::size_t last) {
  // No known state at the start, since other passes may have changed the uniforms and the texture
  // since the last call. Afterwards only differences are sent.
  int currentMode = -1, currentAlphaTest = -1;
  GLuint currentTexture = 0;
  for (std::size_t i = first; i < last; ++i) {
    const Batch& b = batches[i];
    const PipelineState& s = *b.state;
    applyState(s);
    if (s.mode != currentMode) glUniform1i(mu_.mode, currentMode = s.mode);
    if (static_cast<int>(s.alphaTest) != currentAlphaTest) glUniform1i(mu_.alphaTest, currentAlphaTest = s.alphaTest);
    if (s.texture != currentTexture) glBindTexture(GL_TEXTURE_2D, currentTexture = s.texture);
    glBindVertexArray(b.mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // GLES 3.0 has no draw call that starts at a given instance, so the attribute pointers are
    // moved instead. A batch whose first instance is 10 starts at byte 960.
    const std::size_t base = b.firstInstance * sizeof(Instance);
    for (GLuint col = 0; col < 4; ++col)
      glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<const void*>(base + col * 16));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(base + offsetof(Instance, params)));
    glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
    countDraw(b.triangles * b.count);
  }
  glBindVertexArray(0);
  // glClear obeys the depth mask, so it must not stay off after a transparent batch.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void Renderer::drawMeshes(const Camera& cam, const Mat4& viewProjection) {
  const double begin = nowMs();
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.sortKey < b.sortKey; });
  batchItems(items_, instances_, batches_);
  stats_.meshInstances = static_cast<int>(instances_.size());
  stats_.prepareCpuMs += nowMs() - begin;
  // Returns only after the counters are set, so an empty scene still reports its figures.
  if (instances_.empty()) return;
  uploadInstances(instances_);
  const float far = cam.farClip;
  // Fog begins at 30% of the far clip but no farther than 60, and is full at 220 or the far clip.
  // A far clip of 100 gives 30 and 100, one of 1000 gives 60 and 220.
  useMeshProgram(viewProjection, cameraPosition_, renderSettings().sunDirection, std::min(60.0f, far * 0.3f),
                 std::min(220.0f, far));
  submitBatches(batches_, 0, batches_.size());
}

// Particles are simulated for display only and without state: particle k of
// an emitter is born at k / rate after the play began (the burst at once),
// flies from the emitter along a direction drawn from its cone around the
// object's up axis, falls by its gravity and fades over its lifetime. The
// same play start gives the same picture in every run.
void Renderer::simulateParticles(const Camera&) {
  particles_.clear();
  const double now = engine_.time().time;
  // The limit is for all emitters together, so those late in the list are the first to lose
  // particles.
  constexpr std::size_t kMaxParticles = 4096;
  for (const ParticleSystem* ps : emitters_) {
    const double age = now - ps->playStartedAt();
    // A play that starts in the future shows nothing yet. The lifetime is a divisor further down
    // and must be positive.
    if (age < 0 || ps->lifetime <= 0) continue;
    const SceneObject& o = ps->sceneObject();
    const Mat4& m = o.localToWorld();
    const Vec3 origin = m.translation();
    const Vec3 up = Vec3{m.m[4], m.m[5], m.m[6]}.normalized();
    // The helper axis must not be nearly parallel to up, or the cross product would shrink toward
    // zero. An upright emitter therefore takes the x axis.
    Vec3 side = std::fabs(up.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    side = Vec3{up.y * side.z - up.z * side.y, up.z * side.x - up.x * side.z, up.x * side.y - up.y * side.x}.normalized();
    // With up and side this completes three perpendicular unit vectors, in which the cone's
    // directions are expressed.
    const Vec3 side2{up.y * side.z - up.z * side.y, up.z * side.x - up.x * side.z, up.x * side.y - up.y * side.x};
    const Color tint = ps->material ? ps->material->color() : Color::white();
    // Mixes the start in milliseconds with the object's name, so emitters started together differ
    // if their names do, and a restart gives a new pattern.
    const std::uint32_t seed = hash32(static_cast<std::uint32_t>(std::lround(ps->playStartedAt() * 1000.0)) ^
                                      static_cast<std::uint32_t>(std::hash<std::string>{}(o.name())));
    const float cone = std::clamp(ps->coneAngle, 0.0f, 180.0f) * kDegToRad;
    auto emit = [&](std::uint32_t k, double born) {
      // The particle's own age in seconds. One not yet born or past its lifetime is left out.
      const float t = static_cast<float>(age - born);
      if (t < 0 || t > ps->lifetime || particles_.size() >= kMaxParticles) return;
      const std::uint32_t h = hash32(seed ^ hash32(k + 1));
      const float theta = unit(h) * 2.0f * 3.14159265f;
      // The square root spreads directions evenly over the cone instead of crowding them at its
      // axis: a random 0.25 gives half the cone angle.
      const float phi = std::sqrt(unit(hash32(h))) * cone;
      // Between 0.75 and 1.25 times the start speed.
      const float speed = ps->startSpeed * (0.75f + 0.5f * unit(hash32(h + 7)));
      const Vec3 dir = up * std::cos(phi) + (side * std::cos(theta) + side2 * std::sin(theta)) * std::sin(phi);
      // Position straight from the age, with no stored velocity. After one second at gravity 1 the
      // drop is 4.905 units.
      const Vec3 p = origin + dir * (speed * t) + Vec3{0, -0.5f * ps->gravity * 9.81f * t * t, 0};
      const float life = t / ps->lifetime;
      // Slow at first, then faster: 0.75 of the opacity remains at half the lifetime and none at
      // the end.
      const float fade = 1.0f - life * life;
      ParticleInstance pi;
      pi.centerSize[0] = p.x, pi.centerSize[1] = p.y, pi.centerSize[2] = p.z;
      pi.centerSize[3] = ps->startSize * (0.8f + 0.4f * life);
      pi.color[0] = ps->startColor.r * tint.r, pi.color[1] = ps->startColor.g * tint.g;
      pi.color[2] = ps->startColor.b * tint.b, pi.color[3] = ps->startColor.a * tint.a * fade;
      particles_.push_back(pi);
    };
    for (int k = 0; k < ps->burst; ++k) emit(static_cast<std::uint32_t>(k), 0);
    if (ps->rate > 0) {
      // An emitter that does not loop stops giving birth at its duration, while particles already
      // born live out their time.
      const double emitEnd = ps->loop ? age : std::min(age, static_cast<double>(ps->duration));
      // Births older than one lifetime are skipped, so the loop's length does not grow with the
      // emitter's age.
      const double firstBorn = std::max(0.0, age - ps->lifetime);
      const auto k0 = static_cast<std::int64_t>(std::floor(firstBorn * ps->rate));
      const auto k1 = static_cast<std::int64_t>(std::floor(emitEnd * ps->rate));
      // With rate 10, lifetime 2 and age 5 in a loop, k runs from 30 to 50. The offset of 100000
      // gives these particles other random numbers than the burst, which counts from 0.
      for (std::int64_t k = k0; k <= k1; ++k)
        emit(static_cast<std::uint32_t>(k + 100000), static_cast<double>(k) / ps->rate);
    }
  }
  stats_.particles = static_cast<int>(particles_.size());
}

void Renderer::drawParticles(const Camera& cam, const Mat4& viewProjection) {
  if (particles_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particles_.size() * sizeof(ParticleInstance)), nullptr,
               GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(particles_.size() * sizeof(ParticleInstance)),
                  particles_.data());
  glUseProgram(particleProgram_.id());
  glUniformMatrix4fv(particleProgram_.uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m);
  // The camera's axes let the shader turn each quad to face the viewer.
  const Quat r = cam.sceneObject().rotation();
  const Vec3 right = r * Vec3::right(), up = r * Vec3::up();
  glUniform3f(particleProgram_.uniform("uCameraRight"), right.x, right.y, right.z);
  glUniform3f(particleProgram_.uniform("uCameraUp"), up.x, up.y, up.z);
  glEnable(GL_DEPTH_TEST);
  // Tested but not written: meshes hide particles behind them, yet particles do not cut pieces out
  // of one another.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(particleVao_);
  glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(particles_.size()));
  countDraw(particles_.size() * 2);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

// ---------------------------------------------------------------- UI

void Renderer::buildUi() {
  uiVertices_.clear();
  uiIndices_.clear();
  uiBatches_.clear();
  uiItems_.clear();
  uiInstances_.clear();
  uiModelBatches_.clear();
  uiRuns_ = 0;
  UiSystem* ui = engine_.system<UiSystem>();
  if (!ui) return;
  const UiDrawList& list = ui->drawList();
  // Vertices keep their positions from the draw list, so its indices can be copied unchanged.
  // Overlay labels add theirs after these.
  uiVertices_.resize(list.vertices.size());
  std::size_t nextModel = 0;
  // Adds the models that belong before the given command. The cursor only moves forward, so the
  // list has to be ordered by its before field.
  auto modelsUpTo = [&](std::size_t command) {
    for (; nextModel < list.models.size() && list.models[nextModel].before <= command; ++nextModel)
      addUiModel(list.models[nextModel]);
  };
  for (std::size_t ci = 0; ci < list.commands.size(); ++ci) {
    modelsUpTo(ci);
    const UiDrawCommand& cmd = list.commands[ci];
    if (cmd.indexCount == 0) continue;
    float kind = 2;
    const AtlasRegion* region = nullptr;
    if (cmd.kind == DrawKind::Text) {
      kind = 1;
    } else if (!cmd.texture.empty()) {
      kind = 0;
      region = &textures_->region(cmd.texture);
    }
    // Text and plain fills need no atlas page, and -1 lets them join a batch of whatever page. A
    // picture on page 0, a text and another picture on page 0 thus become one draw.
    const int page = region ? region->page : -1;
    // The command's vertices: the range its indices name.
    std::uint32_t lo = ~0u, hi = 0;
    for (std::uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount && i < list.indices.size(); ++i) {
      lo = std::min(lo, list.indices[i]);
      hi = std::max(hi, list.indices[i]);
    }
    // lo stays above hi when no index was read. A command that names vertices beyond the list is
    // skipped too.
    if (lo > hi || hi >= list.vertices.size()) continue;
    // Everything from the lowest to the highest index is written, so a command's vertices should
    // form a run of their own. Where two commands overlap, the later one's values stay.
    for (std::uint32_t v = lo; v <= hi; ++v) {
      const UiVertex& src = list.vertices[v];
      UiVertexGpu& dst = uiVertices_[v];
      dst.x = src.position.x;
      dst.y = src.position.y;
      if (region) {
        // Moves the picture's 0..1 coordinates into its place in the atlas: with u0 = 0.25 and du
        // = 0.125, 0.5 becomes 0.3125.
        dst.u = region->u0 + src.uv.x * region->du;
        dst.v = region->v0 + src.uv.y * region->dv;
      } else {
        dst.u = src.uv.x;
        dst.v = src.uv.y;
      }
      dst.color = src.color;
      dst.kind = kind;
    }
    const std::uint32_t first = static_cast<std::uint32_t>(uiIndices_.size());
    uiIndices_.insert(uiIndices_.end(), list.indices.begin() + cmd.firstIndex,
                      list.indices.begin() + cmd.firstIndex + cmd.indexCount);
    // Only the last batch is a candidate, because joining an earlier one would change what covers
    // what. Its indices end where the new ones begin, so raising the count is enough.
    if (!uiBatches_.empty()) {
      UiBatch& last = uiBatches_.back();
      const bool samePage = page < 0 || last.page < 0 || page == last.page;
      const bool sameClip = last.clipped == cmd.clipped && (!cmd.clipped || last.clip == cmd.clip);
      if (samePage && sameClip && last.models < 0) {
        // A batch without a page takes on the first real one that joins it, and from then on
        // refuses other pages.
        if (last.page < 0) last.page = page;
        last.indexCount += cmd.indexCount;
        continue;
      }
    }
    uiBatches_.push_back({page, cmd.clipped, cmd.clip, first, cmd.indexCount});
  }
  // Models that come after the last command.
  modelsUpTo(list.commands.size());
  // Waits until the models are all known, because it sorts them by run. The labels come last and
  // so lie on top of everything else.
  batchUiModels();
  addOverlayLabels();
}

// A model joins the run of models before it when nothing is drawn between
// them and they share a clip: one run is one depth-tested pass.
void Renderer::addUiModel(const UiModelCommand& mc) {
  if (uiBatches_.empty() || uiBatches_.back().models < 0 || uiBatches_.back().clipped != mc.clipped ||
      (mc.clipped && !(uiBatches_.back().clip == mc.clip))) {
    // The step is added even if the model turns out to be culled; its range of batches then stays
    // empty and drawUi skips it.
    uiBatches_.push_back({-1, mc.clipped, mc.clip, 0, 0, uiRuns_++});
  }
  const auto group = static_cast<std::uint32_t>(uiBatches_.back().models);
  if (mc.renderer) forEachDrawnMesh(*mc.renderer, [&](const auto& mesh, const Material* m, const Mat4& model) {
    addUiItem(mesh, m, model, group, mc);
  });
}

void Renderer::addUiItem(const std::shared_ptr<const Mesh>& meshPtr, const Material* material, const Mat4& model,
                         std::uint32_t group, const UiModelCommand& mc) {
  const Mesh* mesh = meshPtr.get();
  if (!mesh || !material || mesh->indices.empty()) return;
  GpuMesh* gpu = gpuMesh(meshPtr);
  // Wholly outside its clip (a shop cell scrolled out of the view) or off the screen: not drawn.
  Vec3 c;
  float r;
  worldSphere(*gpu, model, c, r);
  // UI models have their own bounds test, as the camera's frustum says nothing about the canvas.
  // The sphere is compared as a square with the clip or the screen, in canvas pixels.
  const Rect bound = mc.clipped ? mc.clip
                                : Rect{0, 0, static_cast<float>(engine_.screenWidth()), static_cast<float>(engine_.screenHeight())};
  if (c.x + r < bound.x || c.x - r > bound.x + bound.width || c.y + r < bound.y || c.y - r > bound.y + bound.height) {
    ++stats_.culled;
    return;
  }
  // The offset moves the depth range from -4000..4000 to 0..8000, because sortKeyOf clamps
  // negative distances to 0.
  Item it = itemOf(mesh, gpu, material, model, c.z + kUiDepth);  // the viewer looks along +z
  it.group = group;
  uiItems_.push_back(it);
}

void Renderer::batchUiModels() {
  if (uiItems_.empty()) return;
  // The run comes first, so the batches of one run lie side by side. Within a run the usual key
  // applies.
  std::sort(uiItems_.begin(), uiItems_.end(), [](const Item& a, const Item& b) {
    return a.group != b.group ? a.group < b.group : a.sortKey < b.sortKey;
  });
  batchItems(uiItems_, uiInstances_, uiModelBatches_);
  // Runs are numbered in the order of uiBatches_, and the model batches are sorted by the same
  // number, so a single pass gives each run its range.
  std::size_t k = 0;
  for (UiBatch& b : uiBatches_) {
    if (b.models < 0) continue;
    b.firstBatch = k;
    while (k < uiModelBatches_.size() && uiModelBatches_[k].group == static_cast<std::uint32_t>(b.models)) ++k;
    b.lastBatch = k;
  }
}

// The overlay's labels: laid out here with the font's metrics, one line per
// line of text, aligned in their rectangles.
void Renderer::addOverlayLabels() {
  UiSystem* ui = engine_.system<UiSystem>();
  if (!ui || !font_) return;
  const UiOverlay& overlay = ui->overlay();
  if (overlay.labels().empty()) return;
  const std::uint32_t first = static_cast<std::uint32_t>(uiIndices_.size());
  for (const UiOverlay::Label& label : overlay.labels()) {
    const Rect r = UiOverlay::screenRect(label.rect, static_cast<float>(engine_.screenHeight()));
    const std::string_view text = overlay.text(label);
    const int size = std::max(1, label.style.fontSize);
    const float lh = font_->lineHeight({}, size);
    const float ascent = font_->ascent({}, size);
    int lines = 1;
    // A text with n line breaks has n + 1 lines; an empty text counts as one.
    for (char ch : text) lines += ch == '\n';
    // The alignment counts from left to right in rows of three from the top: 5 means column 2 and
    // row 1, right and middle.
    const int col = static_cast<int>(label.style.alignment) % 3, row = static_cast<int>(label.style.alignment) / 3;
    const float block = lh * static_cast<float>(lines);
    // y grows upwards. For a rectangle at y = 100 with height 60 and a text block of 20, the first
    // line's top is at 160, 140 or 120 for the rows 0, 1 and 2.
    float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + block) * 0.5f : r.y + block;
    const Color32 c = Color32::from(label.style.color);
    std::size_t i = 0;
    // The equality lets an empty last line through, in step with the line count above. After the
    // final line i is size + 1 and the loop ends.
    while (i <= text.size()) {
      std::size_t end = text.find('\n', i);
      if (end == std::string_view::npos) end = text.size();
      const std::string_view line = text.substr(i, end - i);
      float width = 0;
      // A first pass over the line finds its width, which centred and right-aligned text needs
      // before the first glyph can be placed. utf8::next moves j on.
      for (std::size_t j = 0; j < line.size();) width += font_->glyph({}, size, utf8::next(line, j)).advance;
      float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - width) * 0.5f : r.x + r.width - width;
      const float baseline = top - ascent;
      for (std::size_t j = 0; j < line.size();) {
        const GlyphMetrics g = font_->glyph({}, size, utf8::next(line, j));
        // Blank glyphs add no quad but still advance the pen.
        if (g.box.width > 0) {
          const auto base = static_cast<std::uint32_t>(uiVertices_.size());
          const float x0 = x + g.box.x, y0 = baseline + g.box.y, x1 = x0 + g.box.width, y1 = y0 + g.box.height;
          // Corners run bottom left, top left, top right, bottom right. v grows with y because the
          // atlas stores its glyphs bottom row first.
          uiVertices_.push_back({x0, y0, g.uv.x, g.uv.y, c, 1});
          uiVertices_.push_back({x0, y1, g.uv.x, g.uv.y + g.uv.height, c, 1});
          uiVertices_.push_back({x1, y1, g.uv.x + g.uv.width, g.uv.y + g.uv.height, c, 1});
          uiVertices_.push_back({x1, y0, g.uv.x + g.uv.width, g.uv.y, c, 1});
          const std::uint32_t quad[6] = {base, base + 1, base + 2, base + 2, base + 3, base};
          uiIndices_.insert(uiIndices_.end(), quad, quad + 6);
        }
        x += g.advance;
      }
      top -= lh;
      i = end + 1;
    }
  }
  const auto count = static_cast<std::uint32_t>(uiIndices_.size()) - first;
  // All labels share the font texture and have no clip, so one batch holds them.
  if (count > 0) uiBatches_.push_back({-1, false, {}, first, count});
}

void Renderer::drawUi() {
  if (uiBatches_.empty()) return;
  textures_->finishUploads();
  // Glyphs may be rendered while buildUi lays out the labels, so the upload has to come after it
  // and before the first text is drawn.
  if (font_ && font_->dirtyFirst() < font_->dirtyLast()) {
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int y0 = font_->dirtyFirst(), rows = font_->dirtyLast() - y0;
    // Only the changed rows are sent, at full width: dirty rows 1 to 41 mean 40 rows starting at
    // row 1.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, FontAtlas::kAtlasSize, rows, GL_RED, GL_UNSIGNED_BYTE,
                    font_->pixels().data() + static_cast<std::size_t>(y0) * FontAtlas::kAtlasSize);
    font_->clearDirty();
  }
  // Takes over the shared instance buffer, whose scene instances have been drawn by now.
  if (!uiInstances_.empty()) uploadInstances(uiInstances_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices_.size() * sizeof(UiVertexGpu)), uiVertices_.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiIndices_.size() * sizeof(std::uint32_t)),
               uiIndices_.data(), GL_STREAM_DRAW);
  useUiProgram();
  // From the UI's screen units to target pixels, which scissor rectangles need: a target 1080 wide
  // with a screen width of 540 doubles x.
  const float sx = static_cast<float>(width_) / static_cast<float>(std::max(1, engine_.screenWidth()));
  const float sy = static_cast<float>(height_) / static_cast<float>(std::max(1, engine_.screenHeight()));
  for (const UiBatch& b : uiBatches_) {
    if (b.clipped) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(static_cast<GLint>(std::floor(b.clip.x * sx)), static_cast<GLint>(std::floor(b.clip.y * sy)),
                static_cast<GLsizei>(std::ceil(b.clip.width * sx)), static_cast<GLsizei>(std::ceil(b.clip.height * sy)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    if (b.models >= 0) {
      if (b.firstBatch < b.lastBatch) {
        drawUiModels(b);
        // Drawing models changed the program, the vertex array, blending and depth state, so all
        // of it is set again for the pictures that follow.
        useUiProgram();
      }
      continue;
    }
    // A batch without a page does not sample the atlas, so page 0 serves as well as another.
    glBindTexture(GL_TEXTURE_2D, textures_->page(b.page < 0 ? 0 : b.page));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(b.firstIndex) * sizeof(std::uint32_t)));
    countDraw(b.indexCount / 3);
  }
  stats_.uiBatches = static_cast<int>(uiBatches_.size());
  // glClear is limited by the scissor, so a leftover clip would leave parts of the next frame
  // uncleared.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

void Renderer::useUiProgram() {
  glBindVertexArray(uiVao_);
  glUseProgram(uiProgram_.id());
  glUniform2f(uiProgram_.uniform("uScreen"), static_cast<float>(engine_.screenWidth()),
              static_cast<float>(engine_.screenHeight()));
  glUniform1i(uiProgram_.uniform("uAtlas"), 0);
  glUniform1i(uiProgram_.uniform("uFont"), 1);
  // The font stays on unit 1 while pages change on unit 0. Unit 0 is made active again because
  // drawUi binds pages without choosing a unit.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Straight alpha for colour; coverage accumulates in the target's alpha.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// One run of UI models, straight into the frame: an orthographic view of the
// canvas's pixel space with its own depth, cleared inside the run's clip (the
// scissor is set), so models hide one another but nothing drawn before them.
void Renderer::drawUiModels(const UiBatch& b) {
  const auto w = static_cast<float>(engine_.screenWidth()), h = static_cast<float>(engine_.screenHeight());
  // The eye is set far in front of the canvas, so the viewing direction hardly varies across it.
  // Fog starts far beyond the depth range and does not show.
  useMeshProgram(Mat4::orthographic(0, w, 0, h, -kUiDepth, kUiDepth), {w * 0.5f, h * 0.5f, -kUiDepth * 100}, kUiLight,
                 1.0e9f, 2.0e9f);
  // useUiProgram switched depth writing off, and with the mask off the clear below would do
  // nothing.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  submitBatches(uiModelBatches_, b.firstBatch, b.lastBatch);
  glDisable(GL_DEPTH_TEST);
}

// ---------------------------------------------------------------- frame

void Renderer::draw() {
  ++frame_;
  // The queue is emptied even when nothing is drawn, or meshes queued in skipped frames would pile
  // up.
  auto& queue = frameMeshQueue();
  if (!drawing || !ready_) {
    queue.clear();
    return;
  }
  const double start = nowMs();
  stats_ = {};
  items_.clear();
  emitters_.clear();
  // The camera first: transparent items sort by their distance to it.
  camera_ = nullptr;
  for (std::size_t i = 0; i < engine_.rootCount() && !camera_; ++i) camera_ = findMainCamera(engine_.rootAt(i));
  cameraPosition_ = camera_ ? camera_->sceneObject().position() : Vec3{};
  // Off until this frame's planes are known, so last frame's view does not cull anything.
  cull_ = false;
  if (camera_) setFrustum(camera_->viewProjection());
  for (std::size_t i = 0; i < engine_.rootCount(); ++i) collect(engine_.rootAt(i));
  for (const QueuedMesh& q : queue)
    if (q.mesh && q.material) addItem(q.mesh, q.material.get(), q.matrix);
  stats_.prepareCpuMs += nowMs() - start;

  glBindFramebuffer(GL_FRAMEBUFFER, target_);
  glViewport(0, 0, width_, height_);
  // The mask has to be on for the depth part of the clear.
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (camera_) {
    const Mat4 vp = camera_->viewProjection();
    drawSky(camera_, vp);
    drawMeshes(*camera_, vp);
    simulateParticles(*camera_);
    drawParticles(*camera_, vp);
  } else {
    fogColor_ = {0.45f, 0.7f, 0.95f, 1};
    drawSky(nullptr, Mat4::perspective(60, static_cast<float>(width_) / static_cast<float>(height_), 0.3f, 1000));
  }
  // Items hold plain pointers to the queue's materials, so it is cleared only after the meshes are
  // drawn.
  queue.clear();
  const double ui = nowMs();
  buildUi();
  stats_.prepareCpuMs += nowMs() - ui;
  drawUi();
  // Comes after the last draw, because the batches still point at cached meshes and states until
  // then.
  evictMeshes();
  stats_.drawCpuMs = nowMs() - start;
}

bool Renderer::readPixels(Pixels& out) const {
  out.width = width_;
  out.height = height_;
  out.rgba.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, target_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  // Bottom row first in GL; pictures start at the top. The alpha of the
  // target is coverage, not transparency: a screenshot is opaque.
  const std::size_t stride = static_cast<std::size_t>(width_) * 4;
  // Half the height is enough, since each step swaps two rows: of five rows, 0 and 4 change
  // places, then 1 and 3, and the middle one stays.
  for (int y = 0; y < height_ / 2; ++y)
    std::swap_ranges(out.rgba.begin() + static_cast<std::ptrdiff_t>(y * stride),
                     out.rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * stride),
                     out.rgba.begin() + static_cast<std::ptrdiff_t>((height_ - 1 - y) * stride));
  for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return glGetError() == GL_NO_ERROR;
}

}  // namespace eng::platform
