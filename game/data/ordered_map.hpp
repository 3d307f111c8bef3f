#pragma once
// An id-keyed map that enumerates in insertion order, as the tables' rows
// must come back in the order of their JSON array. It has the map interface
// that DictionaryExtension's TryGet and GetValueList use.

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tilefall {

template <class Key, class Value>
class OrderedMap {
 public:
  using key_type = Key;
  using mapped_type = Value;
  using value_type = std::pair<Key, Value>;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  // Adds the entry; false (and nothing added) when the key is taken.
  bool Add(const Key& key, Value value) {
    if (!index_.try_emplace(key, entries_.size()).second) return false;
    entries_.emplace_back(key, std::move(value));
    return true;
  }
  const_iterator find(const Key& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? entries_.end() : entries_.begin() + static_cast<std::ptrdiff_t>(it->second);
  }
  bool contains(const Key& key) const { return index_.contains(key); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  void clear() {
    index_.clear();
    entries_.clear();
  }

 private:
  std::unordered_map<Key, std::size_t> index_;
  std::vector<value_type> entries_;
};

}  // namespace tilefall
