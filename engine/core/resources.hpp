#pragma once
// The resource store: read-only assets addressed by resource path, the path
// below the assets folder without the file extension ("Config/RoleInfo",
// "Prefabs/Level/Level_001"). A missing item yields none, never an error.
//
// File kinds by suffix of the file name (the part after the first '.'):
//   *.json, *.txt          text
//   *.template.json        scene-object template
//   *.scene.json           scene
//   *.material.json        material
//   *.png / *.sprite.json  sprite
//   *.wav / *.ogg          sound clip
// Items of one folder are listed in ascending byte order of their names.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class ResourceStore {
 public:
  struct Entry {
    std::filesystem::path file;
    std::string kind;  // "text", "template", "scene", "material", "sprite", "clip"
  };

  // Indexes every file below `assetsFolder`; replaces any earlier index and
  // clears the caches of derived resources.
  void setRoot(const std::filesystem::path& assetsFolder);
  const std::filesystem::path& root() const { return root_; }

  // The entry for a resource path of the given kind, or null.
  const Entry* find(std::string_view path, std::string_view kind) const;
  // Resource paths of every item of `kind` directly inside `folder`, sorted.
  std::vector<std::string> list(std::string_view folder, std::string_view kind) const;

  // The whole text of a text resource, or none.
  std::optional<std::string> loadText(std::string_view path) const;

 private:
  std::filesystem::path root_;
  // key: kind + '\n' + resource path
  std::map<std::string, Entry, std::less<>> index_;
};

// The process-wide store (assets are process-wide, like the data folder).
ResourceStore& resources();

}  // namespace eng
