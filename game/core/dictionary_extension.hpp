#pragma once
// Small lookup helpers over the configuration maps.

#include <vector>

namespace eng {
class SceneObject;
class RectLayout;
}  // namespace eng

namespace tilefall::DictionaryExtension {

// The value under `key`, or a default value (null for pointers) when absent. Adds nothing.
template <class Map>
typename Map::mapped_type TryGet(const Map& dict, const typename Map::key_type& key) {
  auto it = dict.find(key);
  return it == dict.end() ? typename Map::mapped_type{} : it->second;
}

// A new list of the values in the map's enumeration order.
template <class Map>
std::vector<typename Map::mapped_type> GetValueList(const Map& dict) {
  std::vector<typename Map::mapped_type> out;
  out.reserve(dict.size());
  for (const auto& kv : dict) out.push_back(kv.second);
  return out;
}

// The UI rectangle layout on the same scene object, or null.
eng::RectLayout* GetRectTransform(const eng::SceneObject& transform);

}  // namespace tilefall::DictionaryExtension
