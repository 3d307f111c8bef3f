/*
 * Builds the engine's stock meshes in code and hands them out by name. findMesh() fills a table on
 * its first call from the private builders; the flat-sided shapes go through quad(), while
 * makeRound() and makeCylinder() write their own vertex grids. The builders keep positions,
 * normals and uvs equally long, because one index picks an entry from all three.
 */
#include "engine/render/mesh.hpp"

#include <cmath>
#include <map>

namespace eng {

void Mesh::append(const Mesh& o, const Mat4& m) {
  // Read before the loops grow the vector: with 24 vertices already here, the other mesh's index 0
  // becomes 24. The source must be a different mesh, as push_back would invalidate the iterators
  // of a loop over itself.
  const auto base = static_cast<std::uint32_t>(positions.size());
  for (const Vec3& p : o.positions) positions.push_back(m.transformPoint(p));
  for (const Vec3& n : o.normals) normals.push_back(m.transformVector(n).normalized());
  uvs.insert(uvs.end(), o.uvs.begin(), o.uvs.end());
  for (std::uint32_t i : o.indices) indices.push_back(base + i);
}

namespace {

// The index order is fixed and n is only stored, so u cross v has to point against n. For the
// cube's front, +X cross +Y gives +Z while n is -Z.
void quad(Mesh& m, Vec3 origin, Vec3 u, Vec3 v, Vec3 n) {
  const auto b = static_cast<std::uint32_t>(m.positions.size());
  m.positions.insert(m.positions.end(), {origin, origin + u, origin + u + v, origin + v});
  m.normals.insert(m.normals.end(), {n, n, n, n});
  m.uvs.insert(m.uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  // Clockwise seen from the normal's side in a left-handed frame.
  m.indices.insert(m.indices.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
}

Mesh makeCube() {
  Mesh m;
  m.name = "cube";
  const float h = 0.5f;
  quad(m, {-h, -h, -h}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});  // front (-Z)
  quad(m, {h, -h, h}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});    // back
  quad(m, {-h, -h, h}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0});  // left
  quad(m, {h, -h, -h}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0});    // right
  quad(m, {-h, h, -h}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});    // top
  quad(m, {-h, -h, h}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0});  // bottom
  return m;
}

// Sphere of radius r with its two halves pulled apart by `stretch` along Y (a capsule when > 0).
Mesh makeRound(float r, float stretch, int rings, int segments, const char* name) {
  Mesh m;
  m.name = name;
  for (int i = 0; i <= rings; ++i) {
    const float v = static_cast<float>(i) / static_cast<float>(rings);
    const float phi = v * kPi;
    const float y = std::cos(phi);
    const float s = std::sin(phi);
    // With 12 rings, rings 0 to 6 move up and 7 to 12 down, so the band between 6 and 7 stretches
    // into the capsule's side. For r = 0.5 and stretch = 0.5 the poles land at y = 1 and y = -1.
    const float offset = i <= rings / 2 ? stretch : -stretch;
    // The last column repeats the first one's position with u = 1 instead of 0, so the texture
    // does not run backwards across the seam.
    for (int j = 0; j <= segments; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(segments);
      const float th = u * 2 * kPi;
      const Vec3 n{s * std::cos(th), y, s * std::sin(th)};
      m.positions.push_back({n.x * r, n.y * r + offset, n.z * r});
      m.normals.push_back(n);
      m.uvs.push_back({u, 1 - v});
    }
  }
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(rings); ++i)
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
      const std::uint32_t a = i * stride + j, b = a + stride;
      m.indices.insert(m.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
    }
  return m;
}

Mesh makeCylinder() {
  Mesh m;
  m.name = "cylinder";
  const int seg = 20;
  for (int j = 0; j <= seg; ++j) {
    const float th = static_cast<float>(j) / seg * 2 * kPi;
    const Vec3 n{std::cos(th), 0, std::sin(th)};
    // Bottom goes to index 2j and top to 2j + 1; the side's index loop relies on this pairing.
    m.positions.push_back({n.x * 0.5f, -1, n.z * 0.5f});
    m.positions.push_back({n.x * 0.5f, 1, n.z * 0.5f});
    m.normals.insert(m.normals.end(), {n, n});
    m.uvs.push_back({static_cast<float>(j) / seg, 0});
    m.uvs.push_back({static_cast<float>(j) / seg, 1});
  }
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(seg); ++j) {
    const std::uint32_t a = 2 * j;
    m.indices.insert(m.indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
  }
  // The caps need vertices of their own because their normals point along Y. Rim vertex j sits at
  // centre + 1 + j, and the two caps use opposite index orders so that both face outwards.
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap ? 1.0f : -1.0f;
    const Vec3 n{0, y, 0};
    const auto centre = static_cast<std::uint32_t>(m.positions.size());
    m.positions.push_back({0, y, 0});
    m.normals.push_back(n);
    m.uvs.push_back({0.5f, 0.5f});
    for (int j = 0; j <= seg; ++j) {
      const float th = static_cast<float>(j) / seg * 2 * kPi;
      m.positions.push_back({std::cos(th) * 0.5f, y, std::sin(th) * 0.5f});
      m.normals.push_back(n);
      m.uvs.push_back({0.5f + std::cos(th) * 0.5f, 0.5f + std::sin(th) * 0.5f});
    }
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(seg); ++j) {
      if (cap) m.indices.insert(m.indices.end(), {centre, centre + j + 2, centre + j + 1});
      else m.indices.insert(m.indices.end(), {centre, centre + j + 1, centre + j + 2});
    }
  }
  return m;
}

Mesh makeQuad() {
  Mesh m;
  m.name = "quad";
  quad(m, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
  return m;
}

Mesh makePlane() {
  Mesh m;
  m.name = "plane";
  quad(m, {-5, 0, -5}, {10, 0, 0}, {0, 0, 10}, {0, 1, 0});
  return m;
}

}  // namespace

std::shared_ptr<const Mesh> findMesh(std::string_view name) {
  // Built once and then shared, so callers get pointers to the same const mesh. std::less<> lets
  // find() take the string_view without building a std::string.
  static const std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> builtins = {
      {"cube", std::make_shared<const Mesh>(makeCube())},
      {"sphere", std::make_shared<const Mesh>(makeRound(0.5f, 0, 12, 18, "sphere"))},
      {"capsule", std::make_shared<const Mesh>(makeRound(0.5f, 0.5f, 12, 18, "capsule"))},
      {"cylinder", std::make_shared<const Mesh>(makeCylinder())},
      {"quad", std::make_shared<const Mesh>(makeQuad())},
      {"plane", std::make_shared<const Mesh>(makePlane())},
  };
  auto it = builtins.find(name);
  return it == builtins.end() ? nullptr : it->second;
}

}  // namespace eng
