/*
 * Turns template and scene files into parsed JSON trees and looks up the factories that build
 * components by type name. A load tries the cache, then the resource index, then the file;
 * failures are logged or returned as null but not cached, so a later call tries again.
 */
#include "engine/core/template.hpp"

#include <fstream>

#include "engine/core/asset_cache.hpp"
#include "engine/core/context.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

namespace eng {
namespace {
AssetCache<const Template>& cache() { return context().slot<AssetCache<const Template>>(); }
}  // namespace

std::string Template::name() const {
  if (auto it = root.find("name"); it != root.end() && it->is_string()) return it->get<std::string>();
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::shared_ptr<const Template> loadTemplate(std::string_view path) {
  if (const auto* hit = cache().find(path)) return *hit;
  const bool isScene = path.starts_with("Scenes/");
  const auto* entry = resources().find(path, isScene ? "scene" : "template");
  if (!entry) return nullptr;
  std::ifstream in(entry->file, std::ios::binary);
  auto t = std::make_shared<Template>();
  t->path = std::string(path);
  t->root = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  // With exceptions off, bad JSON comes back as a discarded value; a valid array or number is
  // refused too.
  if (t->root.is_discarded() || !t->root.is_object()) {
    log::error("template unreadable: " + entry->file.string());
    return nullptr;
  }
  // "Prefabs/Level/Level_001" without a name gets "Level_001"; scenes stay unnamed.
  if (!t->root.contains("name") && !isScene) t->root["name"] = t->name();
  cache().put(std::string(path), t);
  return t;
}

void clearTemplateCache() { cache().clear(); }

// The pointer stays valid while other names are added, as map nodes do not move.
const ComponentRegistry::Factory* ComponentRegistry::find(std::string_view name) const {
  auto it = factories_.find(name);
  return it == factories_.end() ? nullptr : &it->second;
}

ComponentRegistry& componentRegistry() {
  static ComponentRegistry r;
  return r;
}

}  // namespace eng
