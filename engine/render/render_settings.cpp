#include "engine/render/render_settings.hpp"

namespace eng {

RenderSettings& renderSettings() {
  static RenderSettings s;
  return s;
}

std::vector<QueuedMesh>& frameMeshQueue() {
  static std::vector<QueuedMesh> q;
  return q;
}

}  // namespace eng
