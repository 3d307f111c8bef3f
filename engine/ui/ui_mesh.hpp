#pragma once
// The geometry of a UI graphic. A vertex has a position (in the graphic's
// local space, the pivot at the origin), an 8-bit RGBA colour and one texture
// coordinate; triangles are triples of vertex indices. Every graphic fills
// one of these when it is rebuilt; the buffers keep their capacity, so a
// rebuild of a graphic of the same shape allocates nothing.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"

namespace eng {

struct UiVertex {
  Vec3 position;
  Color32 color;
  Vec2 uv;
};

class UiMesh {
 public:
  void clear() {
    vertices_.clear();
    indices_.clear();
  }
  std::uint32_t addVertex(Vec3 position, Color32 color, Vec2 uv) {
    vertices_.push_back({position, color, uv});
    return static_cast<std::uint32_t>(vertices_.size() - 1);
  }
  // A triangle naming a vertex that does not exist is dropped: a renderer
  // would read past the vertex buffer.
  bool addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const auto n = vertices_.size();
    if (a >= n || b >= n || c >= n) {
      ++rejected_;
      return false;
    }
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
    return true;
  }
  // Four corners in the order bottom-left, top-left, top-right, bottom-right;
  // two triangles (0, 1, 2) and (2, 3, 0) relative to the first corner.
  void addQuad(const Vec3 (&corners)[4], Color32 color, const Vec2 (&uvs)[4]) {
    // Grow in whole quads: a new graphic's first quad takes one allocation per
    // array, not the vector's 1, 2, 4, 8.
    if (vertices_.capacity() < vertices_.size() + 4) vertices_.reserve(std::max<std::size_t>(4, 2 * vertices_.size() + 4));
    if (indices_.capacity() < indices_.size() + 6) indices_.reserve(std::max<std::size_t>(6, 2 * indices_.size() + 6));
    const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
    for (int k = 0; k < 4; ++k) addVertex(corners[k], color, uvs[k]);
    addTriangle(base, base + 1, base + 2);
    addTriangle(base + 2, base + 3, base);
  }

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  std::vector<UiVertex>& vertices() { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  std::size_t vertexCount() const { return vertices_.size(); }
  std::size_t triangleCount() const { return indices_.size() / 3; }
  // Triangles refused since creation (index out of range).
  std::size_t rejectedTriangles() const { return rejected_; }

 private:
  std::vector<UiVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::size_t rejected_ = 0;
};

}  // namespace eng
