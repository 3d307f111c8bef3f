#include "engine/core/asset_cache.hpp"

#include <algorithm>

#include "engine/core/context.hpp"

namespace eng {
namespace {
// The context's list outlives the caches, which live in its slots.
std::vector<AssetCacheBase*>& enrolled() { return context().assetCaches; }
}  // namespace

AssetCacheBase::AssetCacheBase() { enrolled().push_back(this); }
AssetCacheBase::~AssetCacheBase() { std::erase(enrolled(), this); }

std::size_t releaseUnusedAssets() {
  std::size_t n = 0;
  for (AssetCacheBase* c : enrolled()) n += c->releaseUnused();
  return n;
}

}  // namespace eng
