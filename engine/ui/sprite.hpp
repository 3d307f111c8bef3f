#pragma once
// Sprites as the UI sees them: a named region of a texture with its size in
// pixels, its texture rectangle, its pivot and its own outline mesh. The
// pixels are the renderer's business; the UI needs only these numbers.
//
// A sprite is a resource of kind "sprite": a PNG picture (the whole picture,
// size from its header) or a "*.sprite.json" description:
//   {"texture": "Textures/UI/atlas",        picture resource path (default: the sprite's own path)
//    "size": [w, h],                        pixels (default: the picture's size times the uv span)
//    "uv": [x0, y0, x1, y1],                texture rectangle, 0..1 (default [0, 0, 1, 1])
//    "pivot": [px, py],                     0..1 of the size (default [0.5, 0.5])
//    "border": [left, bottom, right, top],  pixels of each edge kept at their size when
//                                           an image stretches the sprite (nine-slice)
//    "pixelsPerUnit": n,                    picture pixels per canvas unit (default 1): 2 for a
//                                           picture drawn at twice the size it shows, sharp on
//                                           screens up to twice the canvas reference
//    "mesh": {"vertices": [[x, y], ...],    outline mesh, pixels relative to the pivot
//             "uvs": [[u, v], ...],
//             "triangles": [i0, i1, i2, ...]}}
// Without a mesh a sprite's outline is its rectangle (two triangles).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/ui/rect.hpp"

namespace eng {

// Edges of a nine-slice sprite, in picture pixels.
struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
};

struct Sprite {
  std::string path;     // resource path of the sprite
  std::string texture;  // resource path of the picture it is cut from
  Vec2 size;            // pixels
  Rect uv{0, 0, 1, 1};  // outer texture rectangle
  Vec2 pivot{0.5f, 0.5f};
  SpriteBorder border;
  float pixelsPerUnit = 1;
  std::vector<Vec2> meshVertices;  // relative to the pivot, pixels
  std::vector<Vec2> meshUvs;
  std::vector<std::uint32_t> meshTriangles;

  // The sprite's extent around its pivot, pixels.
  Rect bounds() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }
};

// A sprite by resource path (cached); null when there is none or it is unreadable.
std::shared_ptr<const Sprite> loadSprite(std::string_view path);
// Every sprite directly in a resource folder, in the store's order.
std::vector<std::shared_ptr<const Sprite>> loadSprites(std::string_view folder);
// Builds a sprite from the text of a description (exposed for tests and tools);
// null with a warning when the description is malformed.
std::shared_ptr<const Sprite> parseSprite(std::string_view path, std::string_view json, Vec2 pictureSize);
// Width and height of a PNG file from its header; none when it is not a PNG.
bool readPngSize(const std::string& file, Vec2& size);
void clearSpriteCache();

}  // namespace eng
