#pragma once
// JSON forms of lists and dictionaries in participants' records: a list is {"target": [...]}, a
// dictionary {"keys": [...], "values": [...]} in its enumeration order. Reading rebuilds pairs up to the
// shorter array; a null or empty text (or one that is not such an object) gives nothing.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace SerializeTools {

template <class T>
std::string ListToJson(const std::vector<T>& list) {
  nlohmann::ordered_json j;
  j["target"] = list;
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <class T>
std::optional<std::vector<T>> ListFromJson(const std::string& text) {
  if (text.empty()) return std::nullopt;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("target") || !j["target"].is_array()) return std::nullopt;
  std::vector<T> out;
  for (const auto& e : j["target"]) {
    try {
      out.push_back(e.get<T>());
    } catch (const nlohmann::json::exception&) {
      engine::Log::Warning("[SerializeTools]: list element of the wrong kind skipped");
    }
  }
  return out;
}

// Dictionaries are ordered lists of pairs: the file keeps their enumeration order.
template <class K, class V>
std::string DicToJson(const std::vector<std::pair<K, V>>& dict) {
  nlohmann::ordered_json j;
  j["keys"] = nlohmann::ordered_json::array();
  j["values"] = nlohmann::ordered_json::array();
  for (const auto& [k, v] : dict) {
    j["keys"].push_back(k);
    j["values"].push_back(v);
  }
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <class K, class V>
std::optional<std::vector<std::pair<K, V>>> DicFromJson(const std::string& text) {
  if (text.empty()) return std::nullopt;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  auto keys = j.find("keys");
  auto values = j.find("values");
  if (keys == j.end() || values == j.end() || !keys->is_array() || !values->is_array()) return std::nullopt;
  std::vector<std::pair<K, V>> out;
  size_t n = std::min(keys->size(), values->size());
  for (size_t i = 0; i < n; ++i) {
    try {
      out.emplace_back((*keys)[i].get<K>(), (*values)[i].get<V>());
    } catch (const nlohmann::json::exception&) {
      engine::Log::Warning("[SerializeTools]: dictionary pair of the wrong kind skipped");
    }
  }
  return out;
}

}  // namespace SerializeTools
