#pragma once
// Loaded assets kept by resource path, so a second load of the same path
// shares the first one. Every cache enrols in one list, so the engine can
// drop, between frames, the assets nobody holds any more (the cache's own
// share is the last one), as when a level has been torn down. A later load
// of a dropped asset reads it again from its file.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AssetCacheBase {
 public:
  AssetCacheBase();
  virtual ~AssetCacheBase();
  AssetCacheBase(const AssetCacheBase&) = delete;
  AssetCacheBase& operator=(const AssetCacheBase&) = delete;
  // Drops every entry only the cache holds; returns how many.
  virtual std::size_t releaseUnused() = 0;
};

template <class T>
class AssetCache final : public AssetCacheBase {
 public:
  // Null entries are remembered misses (a path known not to load).
  const std::shared_ptr<T>* find(std::string_view path) const {
    auto it = items_.find(path);
    return it == items_.end() ? nullptr : &it->second;
  }
  void put(std::string path, std::shared_ptr<T> item) { items_.insert_or_assign(std::move(path), std::move(item)); }
  void clear() { items_.clear(); }
  std::size_t size() const { return items_.size(); }

  std::size_t releaseUnused() override {
    return std::erase_if(items_, [](const auto& kv) { return kv.second && kv.second.use_count() == 1; });
  }

 private:
  std::map<std::string, std::shared_ptr<T>, std::less<>> items_;
};

// Every enrolled cache drops what only it holds; returns the number of assets dropped.
std::size_t releaseUnusedAssets();

}  // namespace eng
