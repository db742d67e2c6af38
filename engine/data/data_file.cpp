/*
 * Parses a JSON object from a file or a text and gives typed, checked access to its fields. Load
 * reads the bytes and hands them to FromText; the typed readers then look a field up through
 * Field, check its kind and assign the output only once the value has passed. Problems go through
 * Error, which logs them and raises the count, so a caller can read everything first and look at
 * ErrorCount afterwards.
 */
#include "engine/data/data_file.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/asset_path.h"

namespace engine {

const char* JsonKind(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "bool";
    case nlohmann::json::value_t::number_integer:
    // The parser stores non-negative whole numbers as unsigned and negative ones as signed;
    // messages treat both as one kind.
    case nlohmann::json::value_t::number_unsigned: return "integer";
    case nlohmann::json::value_t::number_float: return "number";
    case nlohmann::json::value_t::string: return "string";
    case nlohmann::json::value_t::array: return "array";
    case nlohmann::json::value_t::object: return "object";
    // Covers the library's remaining kinds, binary and discarded.
    default: return "value";
  }
}

DataFile DataFile::Load(const std::string& path) {
  DataFile f;
  f.name_ = path;
  std::ifstream in(AssetPath(path), std::ios::binary);
  if (!in) {
    Log::Error("[Data]: " + path + ": file is missing or cannot be opened");
    f.errors_ = 1;
    return f;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // The path as given, not the resolved one, becomes the name shown in messages.
  return FromText(path, ss.str());
}

DataFile DataFile::FromText(const std::string& displayName, const std::string& text) {
  DataFile f;
  f.name_ = displayName;
  // The false argument turns parse exceptions off; a syntax error gives a discarded value instead,
  // tested next.
  f.root_ = nlohmann::json::parse(text, nullptr, false);
  if (f.root_.is_discarded()) {
    f.root_ = nlohmann::json();
    Log::Error("[Data]: " + displayName + ": not valid JSON");
    f.errors_ = 1;
    return f;
  }
  if (!f.root_.is_object()) {
    Log::Error("[Data]: " + displayName + ": expected a JSON object at the top, got " + JsonKind(f.root_));
    // The root becomes null, so later reads from it find no object and stay silent: a bad file
    // logs one error, not one more for each required field.
    f.root_ = nlohmann::json();
    f.errors_ = 1;
    return f;
  }
  f.ok_ = true;
  return f;
}

// Const because the const readers call it; the counter is mutable for that reason. where
// "items[2]" and field "size" give "items[2].size". An empty where gives just the field, and an
// empty field just the where.
void DataFile::Error(std::string_view where, std::string_view field, std::string_view reason) const {
  ++errors_;
  std::string path(where);
  if (!field.empty()) path += (path.empty() ? "" : ".") + std::string(field);
  Log::Error("[Data]: " + name_ + ": field '" + path + "': " + std::string(reason));
}

// Returns a pointer into node's own storage, so it is valid only while that JSON value lives
// unchanged. A field holding JSON null counts as present, and the typed readers then report it as
// a wrong kind.
const nlohmann::json* DataFile::Field(const nlohmann::json& node, std::string_view where, std::string_view field,
                                      bool required) const {
  // Silent even for a required field, since there is no object to look in.
  if (!node.is_object()) return nullptr;
  auto it = node.find(std::string(field));
  if (it == node.end()) {
    if (required) Error(where, field, "is missing");
    return nullptr;
  }
  return &*it;
}

bool DataFile::Read(const nlohmann::json& node, std::string_view where, std::string_view field, bool& out,
                    bool required) const {
  const auto* v = Field(node, where, field, required);
  if (!v) return false;
  if (!v->is_boolean()) {
    Error(where, field, std::string("expected bool, got ") + JsonKind(*v));
    return false;
  }
  out = v->get<bool>();
  return true;
}

bool DataFile::Read(const nlohmann::json& node, std::string_view where, std::string_view field, int& out,
                    bool required) const {
  const auto* v = Field(node, where, field, required);
  if (!v) return false;
  // Goes by how the number is written: 3 passes, while 3.0 is stored as a float and is refused.
  if (!v->is_number_integer()) {
    Error(where, field, std::string("expected integer, got ") + JsonKind(*v));
    return false;
  }
  out = v->get<int>();
  return true;
}

bool DataFile::Read(const nlohmann::json& node, std::string_view where, std::string_view field, float& out,
                    bool required) const {
  const auto* v = Field(node, where, field, required);
  if (!v) return false;
  // Whole numbers are accepted here as well, so 2 and 2.0 read the same.
  if (!v->is_number()) {
    Error(where, field, std::string("expected number, got ") + JsonKind(*v));
    return false;
  }
  double d = v->get<double>();
  if (!std::isfinite(d)) {
    Error(where, field, "is not a finite number");
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool DataFile::Read(const nlohmann::json& node, std::string_view where, std::string_view field, std::string& out,
                    bool required) const {
  const auto* v = Field(node, where, field, required);
  if (!v) return false;
  if (!v->is_string()) {
    Error(where, field, std::string("expected string, got ") + JsonKind(*v));
    return false;
  }
  out = v->get<std::string>();
  return true;
}

namespace {
// Writes elements as it checks them, so out may be partly filled when it returns false. Callers
// pass a local array and copy it only on success. out must have room for maxCount values.
bool NumberArray(const nlohmann::json& v, size_t minCount, size_t maxCount, float* out) {
  if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return false;
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) return false;
    double d = v[i].get<double>();
    if (!std::isfinite(d)) return false;
    out[i] = static_cast<float>(d);
  }
  return true;
}
}  // namespace

bool DataFile::Read(const nlohmann::json& node, std::string_view where, std::string_view field, Vec3& out,
                    bool required) const {
  const auto* v = Field(node, where, field, required);
  if (!v) return false;
  // The third number is optional and becomes 0: [1, 2] reads as (1, 2, 0), whatever z the caller
  // had before.
  float f[3] = {0, 0, 0};
  if (!NumberArray(*v, 2, 3, f)) {
    Error(where, field, "expected an array of 2 or 3 finite numbers");
    return false;
  }
  out = {f[0], f[1], f[2]};
  return true;
}

bool DataFile::Read(const nlohmann::json& node, std::string_view where, std::string_view field, Color& out,
                    bool required) const {
  const auto* v = Field(node, where, field, required);
  if (!v) return false;
  if (v->is_string()) {
    std::string s = v->get<std::string>();
    // Seven characters are '#' and RRGGBB, nine are '#' and RRGGBBAA.
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      char* end = nullptr;
      unsigned long bits = std::strtoul(s.c_str() + 1, &end, 16);
      // The parse must reach the end of the string, so "#12345G" is refused.
      if (end && *end == '\0') {
        auto value = static_cast<uint32_t>(bits);
        // For "#FF800040" the shift leaves FF8000 as the colour, and the low byte 40 gives alpha
        // 64 / 255, about 0.25.
        out = s.size() == 7 ? Color::Hex(value) : Color::Hex(value >> 8, (value & 0xff) / 255.0f);
        return true;
      }
    }
  }
  // A string that did not parse also arrives here; NumberArray refuses it as a non-array, so both
  // forms share one error message. Alpha stays 1 when only three numbers are given.
  float f[4] = {1, 1, 1, 1};
  if (!NumberArray(*v, 3, 4, f)) {
    Error(where, field, "expected a colour: \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)] in 0..1");
    return false;
  }
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

// An empty object is returned as a valid pointer, so null means only absent or of the wrong kind.
const nlohmann::json* DataFile::Object(const nlohmann::json& node, std::string_view where, std::string_view field,
                                       bool required) const {
  const auto* v = Field(node, where, field, required);
  if (!v) return nullptr;
  if (!v->is_object()) {
    Error(where, field, std::string("expected object, got ") + JsonKind(*v));
    return nullptr;
  }
  return v;
}

const nlohmann::json* DataFile::Array(const nlohmann::json& node, std::string_view where, std::string_view field,
                                      bool required) const {
  const auto* v = Field(node, where, field, required);
  if (!v) return nullptr;
  if (!v->is_array()) {
    Error(where, field, std::string("expected array, got ") + JsonKind(*v));
    return nullptr;
  }
  return v;
}

}  // namespace engine
