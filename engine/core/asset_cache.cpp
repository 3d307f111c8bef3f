#include "engine/core/asset_cache.hpp"

#include <algorithm>

namespace eng {
namespace {
// Made before the first cache that enrols, so it outlives every cache.
std::vector<AssetCacheBase*>& enrolled() {
  static std::vector<AssetCacheBase*> list;
  return list;
}
}  // namespace

AssetCacheBase::AssetCacheBase() { enrolled().push_back(this); }
AssetCacheBase::~AssetCacheBase() { std::erase(enrolled(), this); }

std::size_t releaseUnusedAssets() {
  std::size_t n = 0;
  for (AssetCacheBase* c : enrolled()) n += c->releaseUnused();
  return n;
}

}  // namespace eng
