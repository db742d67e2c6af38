#pragma once
// Reading authored JSON data with clear errors: every problem is logged with the file, the field and
// the reason, and the reader falls back to the caller's defaults instead of failing.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class DataFile {
 public:
  // Loads an asset-relative or absolute path. A missing or unparsable file logs an error and gives an
  // empty document (Ok() false).
  static DataFile Load(const std::string& path);
  static DataFile FromText(const std::string& displayName, const std::string& text);

  bool Ok() const { return ok_; }
  const std::string& Name() const { return name_; }
  const nlohmann::json& Root() const { return root_; }
  int ErrorCount() const { return errors_; }

  // Reads node[field] into out when present and of the right kind; a wrong kind logs
  // "<file>: field '<where>.<field>': expected <kind>, got <kind>" and leaves out unchanged.
  // A missing field leaves out unchanged and logs only when required.
  bool Read(const nlohmann::json& node, std::string_view where, std::string_view field, bool& out,
            bool required = false) const;
  bool Read(const nlohmann::json& node, std::string_view where, std::string_view field, int& out,
            bool required = false) const;
  bool Read(const nlohmann::json& node, std::string_view where, std::string_view field, float& out,
            bool required = false) const;
  bool Read(const nlohmann::json& node, std::string_view where, std::string_view field, std::string& out,
            bool required = false) const;
  bool Read(const nlohmann::json& node, std::string_view where, std::string_view field, Vec3& out,
            bool required = false) const;
  bool Read(const nlohmann::json& node, std::string_view where, std::string_view field, Color& out,
            bool required = false) const;
  // The child object or array, or null (logged when required or of the wrong kind).
  const nlohmann::json* Object(const nlohmann::json& node, std::string_view where, std::string_view field,
                               bool required = false) const;
  const nlohmann::json* Array(const nlohmann::json& node, std::string_view where, std::string_view field,
                              bool required = false) const;

  void Error(std::string_view where, std::string_view field, std::string_view reason) const;

 private:
  const nlohmann::json* Field(const nlohmann::json& node, std::string_view where, std::string_view field,
                              bool required) const;
  std::string name_;
  nlohmann::json root_;
  bool ok_ = false;
  mutable int errors_ = 0;
};

// Kind name used in messages ("number", "string", "object" ...).
const char* JsonKind(const nlohmann::json& v);

}  // namespace engine
