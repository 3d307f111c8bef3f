/*
 * Keeps the render settings and the one-frame mesh queue in slots of the current context, and has
 * the queue emptied at frame end by a small system.
 */
#include "engine/render/render_settings.hpp"

#include "engine/core/context.hpp"
#include "engine/core/engine.hpp"

namespace eng {

RenderSettings& renderSettings() { return context().slot<RenderSettings>(); }

std::vector<QueuedMesh>& frameMeshQueue() { return context().slot<std::vector<QueuedMesh>>(); }

namespace {
// Empties the one-frame queue once the frame has been drawn.
class FrameMeshQueueReset final : public System {
 public:
  void frameEnd() override { frameMeshQueue().clear(); }
};
}  // namespace

void drawMeshThisFrame(std::shared_ptr<const Mesh> mesh, const Mat4& m, std::shared_ptr<const Material> mat) {
  // The first call under an engine installs the reset system; the lookup stops later calls from
  // adding another.
  if (Engine* e = Engine::currentOrNull(); e && !e->system<FrameMeshQueueReset>()) e->addSystem<FrameMeshQueueReset>();
  frameMeshQueue().push_back({std::move(mesh), m, std::move(mat)});
}

}  // namespace eng
