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

// Typed operations on one record type, so that reading can be written once for all of them.
struct RecordOps {
  // Reads j into the object; throws nlohmann's errors for a text of the wrong shape.
  void (*read)(const nlohmann::json& j, ISaveObject& object);
  // Whether j reads into a fresh object of the type.
  bool (*fits)(const nlohmann::json& j);
  nlohmann::json (*write)(const ISaveObject& object);
};

// Reads a record's text into object (which holds the type's defaults). A text that is not a JSON
// object leaves the defaults; a field of the wrong type keeps its default while the others load;
// an integer beyond its field's range is clamped to it. Each of these is logged, naming the record.
// Answers false when anything in the text was not taken as it stood.
bool ReadRecordText(const std::string& text, ISaveObject& object, const RecordOps& ops, std::string_view recordName,
                    int hash, const std::string& typeName);
std::string DumpRecord(const nlohmann::json& j);

template <class T>
std::string WriteRecord(ISaveObject& object) {
  return DumpRecord(nlohmann::json(static_cast<T&>(object)));
}

// Copy assignment reuses the kept object's strings and vectors: once they have grown, a copy
// allocates nothing.
template <class T>
void CopyRecord(const ISaveObject& from, std::unique_ptr<ISaveObject>& into) {
  if (into)
    static_cast<T&>(*into) = static_cast<const T&>(from);
  else
    into = std::make_unique<T>(static_cast<const T&>(from));
}

template <class T>
const RecordOps& OpsOf() {
  static const RecordOps ops{
      [](const nlohmann::json& j, ISaveObject& object) { j.get_to(static_cast<T&>(object)); },
      [](const nlohmann::json& j) {
        try {
          T fresh;
          j.get_to(fresh);
          return true;
        } catch (const std::exception&) {
          return false;
        }
      },
      [](const ISaveObject& object) { return nlohmann::json(static_cast<const T&>(object)); },
  };
  return ops;
}

// A record read from its text; *intact is cleared when the text was damaged (see ReadRecordText).
template <class T>
std::unique_ptr<T> ReadRecord(const std::string& text, std::string_view recordName, int hash, bool* intact = nullptr) {
  auto record = std::make_unique<T>();
  bool ok = ReadRecordText(text, *record, OpsOf<T>(), recordName, hash, engine::TypeName<T>());
  if (intact) *intact = ok;
  return record;
}

}  // namespace save_detail
