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

// A 3D renderer (a mesh or a ragdoll's skin) on an object inside a canvas,
// such as a skin model in a shop cell. Its object's world space is screen
// pixels like the rest of the canvas; the renderer draws it lit, depth-tested
// among the models next to it in the order, over every command before it
// and under every command after it, clipped like a graphic in its place.
struct UiModelCommand {
  const Component* renderer = nullptr;  // a MeshRenderer or a SkinnedMesh
  bool clipped = false;
  Rect clip;                 // screen pixels, when clipped
  std::uint32_t before = 0;  // how many commands draw under it
};

struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<UiDrawCommand> commands;
  std::vector<UiModelCommand> models;  // in draw order
  void clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
    models.clear();
  }
};

}  // namespace eng
