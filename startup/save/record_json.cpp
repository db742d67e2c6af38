#include "startup/save/record_json.h"

#include <cmath>
#include <exception>
#include <limits>
#include <vector>

#include "engine/core/log.h"

namespace save_detail {

namespace {
using Json = nlohmann::json;

std::string DescribeRecord(std::string_view recordName, int hash, const std::string& typeName) {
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
void ClampLargeNumbers(Json& root) {
  constexpr double kIntLimit = 2147483648.0;
  constexpr double kInt64Limit = 9223372036854775807.0;
  std::vector<Json*> stack{&root};
  while (!stack.empty()) {
    Json* j = stack.back();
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

bool SameInteger(const Json& a, const Json& b) {
  if (a.is_number_unsigned() || b.is_number_unsigned()) {
    if (a.is_number_unsigned() && b.is_number_unsigned()) return a.get<uint64_t>() == b.get<uint64_t>();
    const Json& s = a.is_number_unsigned() ? b : a;
    const Json& u = a.is_number_unsigned() ? a : b;
    return s.get<int64_t>() >= 0 && static_cast<uint64_t>(s.get<int64_t>()) == u.get<uint64_t>();
  }
  return a.get<int64_t>() == b.get<int64_t>();
}

// Paths of the integers in source that the record does not hold as written: a narrower field
// wrapped them. Only members present on both sides are compared.
void FindWrapped(const Json& source, const Json& held, const Json::json_pointer& at, std::vector<Json::json_pointer>& out) {
  if (source.is_object() && held.is_object()) {
    for (auto it = source.begin(); it != source.end(); ++it) {
      auto h = held.find(it.key());
      if (h != held.end()) FindWrapped(it.value(), *h, at / it.key(), out);
    }
  } else if (source.is_array() && held.is_array()) {
    for (size_t i = 0; i < source.size() && i < held.size(); ++i) FindWrapped(source[i], held[i], at / i, out);
  } else if (source.is_number_integer() && held.is_number_integer() && !SameInteger(source, held)) {
    out.push_back(at);
  }
}

// Sets each wrapped integer to the nearest value its field holds, trying the limits of the usual
// integer types in turn; every path moves on together, so a long array costs a few reads only.
std::vector<Json> ClampWrapped(Json& root, const std::vector<Json::json_pointer>& wrapped, const RecordOps& ops,
                               ISaveObject& object) {
  const std::vector<Json> high = {Json(std::numeric_limits<int32_t>::max()), Json(std::numeric_limits<uint32_t>::max()),
                                  Json(std::numeric_limits<int64_t>::max())};
  const std::vector<Json> low = {Json(std::numeric_limits<int32_t>::min()), Json(std::numeric_limits<int64_t>::min()),
                                 Json(0)};
  std::vector<bool> negative(wrapped.size());
  for (size_t i = 0; i < wrapped.size(); ++i) {
    const Json& v = root[wrapped[i]];
    negative[i] = !v.is_number_unsigned() && v.get<int64_t>() < 0;
  }
  std::vector<Json> chosen(wrapped.size());
  std::vector<size_t> open(wrapped.size());
  for (size_t i = 0; i < open.size(); ++i) open[i] = i;
  for (size_t step = 0; step < high.size() && !open.empty(); ++step) {
    for (size_t i : open) root[wrapped[i]] = negative[i] ? low[step] : high[step];
    try {
      ops.read(root, object);
    } catch (const std::exception&) {
      continue;
    }
    Json back = ops.write(object);
    std::vector<size_t> still;
    for (size_t i : open) {
      const Json& limit = negative[i] ? low[step] : high[step];
      if (back.contains(wrapped[i]) && back[wrapped[i]].is_number_integer() && SameInteger(back[wrapped[i]], limit))
        chosen[i] = limit;
      else
        still.push_back(i);
    }
    open = std::move(still);
  }
  for (size_t i : open) {
    root[wrapped[i]] = 0;
    chosen[i] = 0;
  }
  return chosen;
}
}  // namespace

bool ReadRecordText(const std::string& text, ISaveObject& object, const RecordOps& ops, std::string_view recordName,
                    int hash, const std::string& typeName) {
  const std::string prefix = "[Save Controller]: " + DescribeRecord(recordName, hash, typeName);
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::Log::Error(prefix + " has JSON of the wrong shape, using its defaults: " +
                       (j.is_discarded() ? "its text is not JSON" : "its text is not a JSON object"));
    return false;
  }
  ClampLargeNumbers(j);
  bool intact = true;
  if (!ops.fits(j)) {
    // One field of the wrong type costs that field only. Fields are read independently (a missing
    // one takes its default), so each is tried on its own.
    Json good = Json::object();
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (ops.fits(Json{{it.key(), it.value()}})) {
        good[it.key()] = std::move(it.value());
      } else {
        engine::Log::Error(prefix + " has a field of the wrong shape, using its default: \"" + it.key() +
                           "\" = " + DumpRecord(it.value()));
      }
    }
    if (!ops.fits(good)) {
      engine::Log::Error(prefix + " has fields that do not fit together, using its defaults");
      good = Json::object();
    }
    j = std::move(good);
    intact = false;
  }
  ops.read(j, object);
  std::vector<Json::json_pointer> wrapped;
  FindWrapped(j, ops.write(object), Json::json_pointer(), wrapped);
  if (wrapped.empty()) return intact;
  std::vector<std::string> written;
  for (const auto& at : wrapped) written.push_back(DumpRecord(j[at]));
  std::vector<Json> limits = ClampWrapped(j, wrapped, ops, object);
  // A long array of wrapped numbers is told in a few lines.
  constexpr size_t kToldAtMost = 5;
  for (size_t i = 0; i < wrapped.size() && i < kToldAtMost; ++i)
    engine::Log::Error(prefix + ": \"" + wrapped[i].to_string() + "\" = " + written[i] +
                       " is out of range, clamped to " + DumpRecord(limits[i]));
  if (wrapped.size() > kToldAtMost)
    engine::Log::Error(prefix + ": " + std::to_string(wrapped.size() - kToldAtMost) + " more numbers clamped");
  try {
    ops.read(j, object);
  } catch (const std::exception&) {
    ops.read(Json::object(), object);
  }
  return false;
}

std::string DumpRecord(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

}  // namespace save_detail
