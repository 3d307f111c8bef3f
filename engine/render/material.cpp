/*
 * Keeps a material's properties in one map per type and builds shared materials from JSON files.
 * loadMaterial looks in the cache, then in the resource store, then parses the file and fills the
 * material through the same setters that callers use. Property changes draw a new version number,
 * which tells renderers that their cached state is stale. A loaded material is shared, so changing
 * it changes it for everyone who holds it.
 */
#include "engine/render/material.hpp"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/asset_cache.hpp"
#include "engine/core/context.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

namespace eng {

// A missing property reads as clear and is not added; hasProperty tells it apart from a stored
// clear colour.
Color Material::getColor(std::string_view p) const {
  auto it = colors_.find(p);
  return it == colors_.end() ? Color::clear() : it->second;
}
void Material::setColor(std::string_view p, Color c) {
  // The map compares string views directly, so a string is built only for a new property.
  auto it = colors_.find(p);
  if (it == colors_.end()) colors_.emplace(std::string(p), c);
  else it->second = c;
  // Bumps even when the value is unchanged, so setting a property every frame makes renderers
  // refresh every frame.
  version_.bump();
}
float Material::getFloat(std::string_view p) const {
  auto it = floats_.find(p);
  return it == floats_.end() ? 0.0f : it->second;
}
void Material::setFloat(std::string_view p, float v) {
  auto it = floats_.find(p);
  if (it == floats_.end()) floats_.emplace(std::string(p), v);
  else it->second = v;
  version_.bump();
}
int Material::getInt(std::string_view p) const {
  auto it = ints_.find(p);
  return it == ints_.end() ? 0 : it->second;
}
void Material::setInt(std::string_view p, int v) {
  auto it = ints_.find(p);
  if (it == ints_.end()) ints_.emplace(std::string(p), v);
  else it->second = v;
  version_.bump();
}
bool Material::hasProperty(std::string_view p) const {
  return colors_.count(std::string(p)) || floats_.count(std::string(p)) || ints_.count(std::string(p));
}
std::uint32_t Material::Version::next() {
  static std::uint32_t count = 0;  // main thread only, like the materials
  return ++count;
}
void Material::enableKeyword(std::string_view k) {
  // Enabling a keyword that is already on keeps the version.
  if (keywords_.emplace(k).second) version_.bump();
}
void Material::disableKeyword(std::string_view k) {
  keywords_.erase(std::string(k));
  version_.bump();
}

namespace {
AssetCache<Material>& cache() { return context().slot<AssetCache<Material>>(); }

// Leaves out untouched when the value has no usable form, so the caller's initial colour is the
// fallback. Three numbers give an opaque colour: [1, 0.5, 0] gets alpha 1.
void readColor(const nlohmann::json& v, Color& out) {
  if (v.is_string()) {
    if (auto c = Color::parseHtml(v.get<std::string>())) out = *c;
  } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
  }
}
}  // namespace

std::shared_ptr<Material> loadMaterial(std::string_view path) {
  if (const auto* hit = cache().find(path)) return *hit;
  const auto* entry = resources().find(path, "material");
  if (!entry) return nullptr;
  std::ifstream in(entry->file, std::ios::binary);
  // Parses without exceptions and allows comments. A file that cannot be opened also ends up
  // discarded here, and as failures are not cached, the next call tries again.
  const auto j = nlohmann::json::parse(in, nullptr, false, true);
  if (j.is_discarded() || !j.is_object()) {
    log::error("material unreadable: " + entry->file.string());
    return nullptr;
  }
  auto m = std::make_shared<Material>();
  // "Materials/Stone" is named "Stone"; a path without a slash is used whole.
  const auto slash = path.rfind('/');
  m->name = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
  if (auto v = j.find("shader"); v != j.end() && v->is_string()) m->shader = v->get<std::string>();
  if (auto v = j.find("texture"); v != j.end() && v->is_string()) m->texture = v->get<std::string>();
  if (auto v = j.find("renderQueue"); v != j.end() && v->is_number_integer()) m->renderQueue = v->get<int>();
  if (auto v = j.find("color"); v != j.end()) {
    Color c = Color::white();
    readColor(*v, c);
    m->setColor(c);
  }
  // Read after "color", so a "_Color" entry in here wins.
  if (auto v = j.find("colors"); v != j.end() && v->is_object())
    for (auto& [k, e] : v->items()) {
      Color c;
      readColor(e, c);
      m->setColor(k, c);
    }
  // Whole numbers are accepted as floats, but "ints" below skips a value written as 1.0.
  if (auto v = j.find("floats"); v != j.end() && v->is_object())
    for (auto& [k, e] : v->items())
      if (e.is_number()) m->setFloat(k, e.get<float>());
  if (auto v = j.find("ints"); v != j.end() && v->is_object())
    for (auto& [k, e] : v->items())
      if (e.is_number_integer()) m->setInt(k, e.get<int>());
  if (auto v = j.find("keywords"); v != j.end() && v->is_array())
    for (const auto& e : *v)
      if (e.is_string()) m->enableKeyword(e.get<std::string>());
  cache().put(std::string(path), m);
  return m;
}

// Materials that fail to load are left out, so the result can be shorter than the folder's
// listing.
std::vector<std::shared_ptr<Material>> loadMaterials(std::string_view folder) {
  std::vector<std::shared_ptr<Material>> out;
  for (const auto& path : resources().list(folder, "material"))
    if (auto m = loadMaterial(path)) out.push_back(std::move(m));
  return out;
}

void clearMaterialCache() { cache().clear(); }

bool shaderExists(std::string_view name) {
  // Names must match exactly, including case. loadMaterial does not check them, so a material can
  // carry a shader name that is unknown here.
  static const char* const kKnown[] = {"Lit", "Unlit", "Sky", "UI", "Particles", "parvex/Xray"};
  for (const char* k : kKnown)
    if (name == k) return true;
  return false;
}

}  // namespace eng
