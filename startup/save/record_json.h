#pragma once
// Between a record object and its JSON text. Record types declare their fields with
// NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT, so members missing from a text keep their defaults.

#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/type_name.h"
#include "startup/save/save_object.h"

namespace save_detail {

// Parses a record's text; null (and a logged error naming the record) when it is not JSON. Numbers
// too large for any record field are clamped so that reading them into an int stays defined.
bool ParseRecordText(const std::string& text, nlohmann::json& out, std::string_view recordName, int hash,
                     const std::string& typeName);
void LogRecordShapeError(std::string_view recordName, int hash, const std::string& typeName, const char* what);
std::string DumpRecord(const nlohmann::json& j);

template <class T>
std::string WriteRecord(ISaveObject& object) {
  return DumpRecord(nlohmann::json(static_cast<T&>(object)));
}

// A record read from its text; a text of the wrong shape gives the type's defaults.
template <class T>
std::unique_ptr<T> ReadRecord(const std::string& text, std::string_view recordName, int hash) {
  auto record = std::make_unique<T>();
  nlohmann::json j;
  if (!ParseRecordText(text, j, recordName, hash, engine::TypeName<T>())) return record;
  try {
    j.get_to(*record);
  } catch (const std::exception& e) {
    LogRecordShapeError(recordName, hash, engine::TypeName<T>(), e.what());
    record = std::make_unique<T>();
  }
  return record;
}

}  // namespace save_detail
