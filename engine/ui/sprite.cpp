/*
 * Turns PNG pictures and JSON descriptions into shared, read-only sprite records. loadSprite asks
 * the cache, then the resource store, and picks one of two paths by the file name: a description
 * goes through parseSprite with its picture's size, any other file becomes a sprite covering the
 * whole picture. A sprite without a mesh of its own gets one from rectangleOutline, which needs
 * size, pivot and uv set first. Results go into a cache held by the context and tied to the
 * store's root folder.
 */
#include "engine/ui/sprite.hpp"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/asset_cache.hpp"
#include "engine/core/context.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

namespace eng {
namespace {

// Keyed by resource path; dropped when the store moves to another folder.
struct SpriteCache {
  AssetCache<const Sprite> sprites;
  std::filesystem::path root;
};
AssetCache<const Sprite>& cache() {
  SpriteCache& c = context().slot<SpriteCache>();
  // Checked on each access, so no sprite of the former root is found here after the store moves;
  // those already handed out live on through their shared_ptr.
  if (c.root != resources().root()) {
    c.root = resources().root();
    c.sprites.clear();
  }
  return c.sprites;
}

bool readPair(const nlohmann::json& j, Vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

void rectangleOutline(Sprite& s) {
  const Rect b = s.bounds();
  // Corners run lower left, upper left, upper right, lower right, the same in both lists, and the
  // two triangles share the diagonal 0-2. A 100 by 50 sprite with pivot 0.5, 0.5 spans -50..50 and
  // -25..25.
  s.meshVertices = {b.min(), {b.x, b.y + b.height}, b.max(), {b.x + b.width, b.y}};
  s.meshUvs = {s.uv.min(), {s.uv.x, s.uv.y + s.uv.height}, s.uv.max(), {s.uv.x + s.uv.width, s.uv.y}};
  s.meshTriangles = {0, 1, 2, 2, 3, 0};
}

}  // namespace

// Reads just the 24 bytes that hold the signature, the first chunk's length and type, and the
// width and height. On failure `size` keeps what the caller put there.
bool readPngSize(const std::string& file, Vec2& size) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24] = {};
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (int i = 0; i < 8; ++i)
    if (h[i] != kSignature[i]) return false;
  if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return false;
  // PNG numbers are big-endian: bytes 0, 0, 2, 0 give 512.
  const auto be = [&](int at) {
    return (std::uint32_t{h[at]} << 24) | (std::uint32_t{h[at + 1]} << 16) | (std::uint32_t{h[at + 2]} << 8) |
           std::uint32_t{h[at + 3]};
  };
  size = {static_cast<float>(be(16)), static_cast<float>(be(20))};
  return true;
}

std::shared_ptr<const Sprite> parseSprite(std::string_view path, std::string_view text, Vec2 pictureSize) {
  // With exceptions off, broken JSON comes back as a discarded value, which is not an object and
  // so fails the next test.
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    log::warning("sprite description is not a JSON object: " + std::string(path));
    return nullptr;
  }
  auto s = std::make_shared<Sprite>();
  s->path = std::string(path);
  s->texture = j.value("texture", std::string(path));
  if (auto it = j.find("uv"); it != j.end()) {
    if (!it->is_array() || it->size() != 4) {
      log::warning("sprite uv must be [x0, y0, x1, y1]: " + s->path);
      return nullptr;
    }
    const float x0 = (*it)[0].get<float>(), y0 = (*it)[1].get<float>(), x1 = (*it)[2].get<float>(),
                y1 = (*it)[3].get<float>();
    s->uv = Rect::fromMinMax({x0, y0}, {x1, y1});
  }
  if (auto it = j.find("pivot"); it != j.end() && !readPair(*it, s->pivot)) {
    log::warning("sprite pivot must be [x, y]: " + s->path);
    return nullptr;
  }
  if (auto it = j.find("border"); it != j.end()) {
    const bool ok = it->is_array() && it->size() == 4 &&
                    std::all_of(it->begin(), it->end(), [](const auto& v) { return v.is_number() && v.template get<float>() >= 0; });
    if (!ok) {
      log::warning("sprite border must be [left, bottom, right, top], none negative: " + s->path);
      return nullptr;
    }
    s->border = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
  }
  if (auto it = j.find("pixelsPerUnit"); it != j.end()) {
    if (!it->is_number() || !(it->get<float>() > 0)) {
      log::warning("sprite pixelsPerUnit must be a number above 0: " + s->path);
      return nullptr;
    }
    s->pixelsPerUnit = it->get<float>();
  }
  if (auto it = j.find("size"); it != j.end()) {
    if (!readPair(*it, s->size)) {
      log::warning("sprite size must be [w, h]: " + s->path);
      return nullptr;
    }
  } else {
    // Depends on uv, which is therefore read earlier. A 1024 by 1024 picture with uv [0, 0, 0.5,
    // 0.25] gives 512 by 256.
    s->size = {pictureSize.x * s->uv.width, pictureSize.y * s->uv.height};
  }
  if (auto m = j.find("mesh"); m != j.end()) {
    const auto& v = (*m).value("vertices", nlohmann::json::array());
    const auto& u = (*m).value("uvs", nlohmann::json::array());
    const auto& t = (*m).value("triangles", nlohmann::json::array());
    // Absent arrays count as empty and pass, so an empty mesh object gives a sprite without
    // triangles, not the rectangle.
    bool ok = v.is_array() && u.is_array() && t.is_array() && v.size() == u.size() && t.size() % 3 == 0;
    for (std::size_t i = 0; ok && i < v.size(); ++i) {
      Vec2 a, b;
      ok = readPair(v[i], a) && readPair(u[i], b);
      s->meshVertices.push_back(a);
      s->meshUvs.push_back(b);
    }
    for (std::size_t i = 0; ok && i < t.size(); ++i) {
      // Each index must name a vertex: with 4 vertices 3 passes, while 4, -1 and 1.5 are refused.
      ok = t[i].is_number_unsigned() && t[i].get<std::size_t>() < v.size();
      if (ok) s->meshTriangles.push_back(t[i].get<std::uint32_t>());
    }
    if (!ok) {
      log::warning("sprite mesh malformed (vertices, uvs, triangles disagree): " + s->path);
      return nullptr;
    }
  } else {
    rectangleOutline(*s);
  }
  return s;
}

std::shared_ptr<const Sprite> loadSprite(std::string_view path) {
  auto& c = cache();
  if (const auto* hit = c.find(path)) return *hit;
  std::shared_ptr<const Sprite> result;
  if (const auto* e = resources().find(path, "sprite")) {
    const std::string file = e->file.string();
    if (file.ends_with(".sprite.json")) {
      std::ifstream in(file, std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::string texture;
      // parseSprite takes the picture's size, so the picture's path is needed before it runs and
      // the text is parsed here once more.
      if (auto j = nlohmann::json::parse(text, nullptr, false); j.is_object())
        texture = j.value("texture", std::string(path));
      Vec2 picture;
      // The picture: another sprite resource, or the PNG beside the description
      // (a description hides a picture of the same path in the store).
      const auto* pic = resources().find(texture, "sprite");
      if (pic && !pic->file.string().ends_with(".json")) {
        readPngSize(pic->file.string(), picture);
      } else {
        const std::string name = e->file.filename().string();
        // The name is cut at its first dot: coin.sprite.json looks for coin.png.
        const auto png = e->file.parent_path() / (name.substr(0, name.find('.')) + ".png");
        if (std::filesystem::exists(png)) readPngSize(png.string(), picture);
      }
      result = parseSprite(path, text, picture);
    } else {
      auto s = std::make_shared<Sprite>();
      s->path = std::string(path);
      s->texture = s->path;
      // An unreadable header only warns: the sprite is still made, with its default size.
      if (!readPngSize(file, s->size)) log::warning("not a PNG picture: " + file);
      rectangleOutline(*s);
      result = std::move(s);
    }
  }
  // Null results are handed to the cache as well.
  c.put(std::string(path), result);
  return result;
}

std::vector<std::shared_ptr<const Sprite>> loadSprites(std::string_view folder) {
  std::vector<std::shared_ptr<const Sprite>> out;
  // Paths that yield no sprite are skipped, so the result can be shorter than the store's list.
  for (const auto& p : resources().list(folder, "sprite"))
    if (auto s = loadSprite(p)) out.push_back(std::move(s));
  return out;
}

void clearSpriteCache() { cache().clear(); }

}  // namespace eng
