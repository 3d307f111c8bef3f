/*
 * Indexes the files of an asset folder by kind and extensionless path, so that callers can look
 * resources up without knowing their file type. setRoot() rebuilds the index in one walk; find(),
 * list() and loadText() then answer from it, so files added later stay unseen until setRoot() runs
 * again. Only loadText() opens a file.
 */
#include "engine/core/resources.hpp"

#include "engine/core/context.hpp"

#include <fstream>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/core/template.hpp"

namespace eng {
namespace {

std::string key(std::string_view kind, std::string_view path) {
  std::string k;
  k.reserve(kind.size() + 1 + path.size());
  // Putting the kind first keeps entries of one kind together in the sorted index, as list()
  // needs: "text\nui/menu".
  k.append(kind).push_back('\n');
  k.append(path);
  return k;
}

// Kind of a file from the suffix after the first '.' of its name; empty when unknown.
std::string kindOf(const std::string& suffix) {
  if (suffix == "template.json") return "template";
  if (suffix == "scene.json") return "scene";
  if (suffix == "material.json") return "material";
  if (suffix == "sprite.json" || suffix == "png") return "sprite";
  if (suffix == "wav" || suffix == "ogg") return "clip";
  if (suffix == "json" || suffix == "txt") return "text";
  return {};
}

}  // namespace

void ResourceStore::setRoot(const std::filesystem::path& assetsFolder) {
  root_ = assetsFolder;
  // Cleared before the folder check, so a missing folder leaves the store empty.
  index_.clear();
  clearTemplateCache();  // templates parsed from the old folder must not outlive it
  std::error_code ec;
  if (!std::filesystem::is_directory(assetsFolder, ec)) {
    log::warning("resource folder not found: " + assetsFolder.string());
    return;
  }
  for (auto it = std::filesystem::recursive_directory_iterator(assetsFolder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const std::string name = it->path().filename().string();
    const auto dot = name.find('.');
    // Names without a dot, or starting with one, have no usable stem and suffix.
    if (dot == std::string::npos || dot == 0) continue;
    const std::string kind = kindOf(name.substr(dot + 1));
    if (kind.empty()) continue;
    std::string path = std::filesystem::relative(it->path().parent_path(), assetsFolder).generic_string();
    // Files directly in the root get ".", which must not become part of their path.
    if (path == ".") path.clear();
    if (!path.empty()) path.push_back('/');
    path += name.substr(0, dot);
    // A picture and its sprite description share one resource path; the description wins.
    auto [slot, inserted] = index_.try_emplace(key(kind, path), Entry{it->path(), kind});
    // Directory order is unspecified: if the description came first, the picture's insertion
    // simply fails; if it comes second, it replaces the file here.
    if (!inserted && name.ends_with(".sprite.json")) slot->second.file = it->path();
  }
}

const ResourceStore::Entry* ResourceStore::find(std::string_view path, std::string_view kind) const {
  auto it = index_.find(key(kind, path));
  return it == index_.end() ? nullptr : &it->second;
}

std::vector<std::string> ResourceStore::list(std::string_view folder, std::string_view kind) const {
  std::string prefix(folder);
  if (!prefix.empty() && prefix.back() != '/') prefix.push_back('/');
  // The trailing slash stops folder "ui" from matching "uikit/a".
  const std::string from = key(kind, prefix);
  std::vector<std::string> out;
  for (auto it = index_.lower_bound(from); it != index_.end() && it->first.starts_with(from); ++it) {
    std::string_view path = std::string_view(it->first).substr(kind.size() + 1);
    // Another slash after the prefix means a subfolder, so "ui/menu" is listed for "ui" but
    // "ui/icons/star" is not.
    if (path.substr(prefix.size()).find('/') == std::string_view::npos) out.emplace_back(path);
  }
  return out;
}

std::optional<std::string> ResourceStore::loadText(std::string_view path) const {
  const Entry* e = find(path, "text");
  if (!e) return std::nullopt;
  std::ifstream in(e->file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return std::move(s).str();
}

ResourceStore& resources() { return context().resources; }

}  // namespace eng
