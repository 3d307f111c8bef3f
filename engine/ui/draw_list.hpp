#pragma once
// What the UI hands a renderer each frame: every visible graphic in draw
// order (canvases by sort order, then tree order: parents under children,
// earlier siblings under later ones), as world-space geometry (screen pixels
// for a screen canvas) in one shared vertex and index buffer. Vertex colours
// already carry the panel groups' alpha. Rebuilt after the late frame steps
// into the same buffers, so a steady frame allocates nothing.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/ui/graphic.hpp"
#include "engine/ui/rect.hpp"
#include "engine/ui/ui_mesh.hpp"

namespace eng {

struct UiDrawCommand {
  const Graphic* graphic = nullptr;
  DrawKind kind = DrawKind::Shape;
  std::string_view texture;  // sprite picture or font atlas; empty: untextured
  Color color;               // the graphic's colour, alpha times the groups' alpha
  float groupAlpha = 1;
  bool clipped = false;
  Rect clip;                 // screen pixels, when clipped
  int canvasOrder = 0;
  std::uint32_t firstIndex = 0, indexCount = 0;  // into indices; indices address vertices directly
};

struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<UiDrawCommand> commands;
  void clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
};

}  // namespace eng
