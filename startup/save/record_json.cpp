#include "startup/save/record_json.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/log.h"

namespace save_detail {

namespace {
std::string Describe(std::string_view recordName, int hash, const std::string& typeName) {
  std::string out = "record ";
  if (recordName.empty()) {
    out += std::to_string(hash);
  } else {
    out += '"';
    out += recordName;
    out += '"';
  }
  out += " (";
  out += typeName;
  out += ')';
  return out;
}

// Converting a double beyond an integer's range to it is undefined; a number above 2^31 in a record
// cannot be meant for a float either, so it is read as a 64-bit integer, clamped.
void ClampLargeNumbers(nlohmann::json& root) {
  constexpr double kIntLimit = 2147483648.0;
  constexpr double kInt64Limit = 9223372036854775807.0;
  std::vector<nlohmann::json*> stack{&root};
  while (!stack.empty()) {
    nlohmann::json* j = stack.back();
    stack.pop_back();
    if (j->is_structured()) {
      for (auto& child : *j) stack.push_back(&child);
    } else if (j->is_number_float()) {
      double v = j->get<double>();
      if (std::fabs(v) < kIntLimit) continue;
      if (v >= kInt64Limit)
        *j = std::numeric_limits<int64_t>::max();
      else if (v <= -kInt64Limit)
        *j = std::numeric_limits<int64_t>::min();
      else
        *j = static_cast<int64_t>(v);
    }
  }
}
}  // namespace

bool ParseRecordText(const std::string& text, nlohmann::json& out, std::string_view recordName, int hash,
                     const std::string& typeName) {
  out = nlohmann::json::parse(text, nullptr, false);
  if (out.is_discarded()) {
    LogRecordShapeError(recordName, hash, typeName, "its text is not JSON");
    return false;
  }
  ClampLargeNumbers(out);
  return true;
}

void LogRecordShapeError(std::string_view recordName, int hash, const std::string& typeName, const char* what) {
  engine::Log::Error("[Save Controller]: " + Describe(recordName, hash, typeName) +
                     " has JSON of the wrong shape, using its defaults: " + what);
}

std::string DumpRecord(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

}  // namespace save_detail
