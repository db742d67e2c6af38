#pragma once
// A dictionary kept in insertion order that mirrors itself into two lists for authored data files and
// rebuilds itself from them (pairs up to the shorter list).

#include <algorithm>
#include <utility>
#include <vector>

template <class K, class V>
class SerializableDictionary {
 public:
  V* Find(const K& key) {
    for (auto& [k, v] : pairs_)
      if (k == key) return &v;
    return nullptr;
  }
  const V* Find(const K& key) const { return const_cast<SerializableDictionary*>(this)->Find(key); }
  bool ContainsKey(const K& key) const { return Find(key) != nullptr; }
  // Adds the pair unless the key is present; answers whether it was added.
  bool TryAdd(const K& key, V value) {
    if (ContainsKey(key)) return false;
    pairs_.emplace_back(key, std::move(value));
    return true;
  }
  void Clear() { pairs_.clear(); }
  size_t Count() const { return pairs_.size(); }
  const std::vector<std::pair<K, V>>& Pairs() const { return pairs_; }

  void OnBeforeSerialize() {
    _keys.clear();
    _values.clear();
    _keys.reserve(pairs_.size());
    _values.reserve(pairs_.size());
    for (auto& [k, v] : pairs_) {
      _keys.push_back(k);
      _values.push_back(v);
    }
  }
  void OnAfterDeserialize() {
    pairs_.clear();
    for (size_t i = 0; i < std::min(_keys.size(), _values.size()); ++i) pairs_.emplace_back(_keys[i], _values[i]);
  }

  std::vector<K> _keys;
  std::vector<V> _values;

 private:
  std::vector<std::pair<K, V>> pairs_;
};
