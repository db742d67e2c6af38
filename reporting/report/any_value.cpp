/*
 * Converts bus payload values to JSON or text by trying known types in turn. any_cast matches the
 * exact type only, so an unsigned or an enum value ends up as "".
 */
#include "reporting/report/any_value.h"

#include <cstdint>

nlohmann::json AnyToJson(const std::any& v) {
  if (const auto* s = std::any_cast<std::string>(&v)) return *s;
  // A null pointer becomes "", since a string cannot be built from null.
  if (const auto* c = std::any_cast<const char*>(&v)) return *c ? std::string(*c) : std::string();
  if (const auto* i = std::any_cast<int>(&v)) return *i;
  if (const auto* l = std::any_cast<int64_t>(&v)) return *l;
  if (const auto* d = std::any_cast<double>(&v)) return *d;
  if (const auto* f = std::any_cast<float>(&v)) return *f;
  if (const auto* b = std::any_cast<bool>(&v)) return *b;
  if (const auto* j = std::any_cast<nlohmann::json>(&v)) return *j;
  return "";
}

// The number 7 becomes "7" and true becomes "true"; a text gets no quotes.
std::string AnyToText(const std::any& v) {
  nlohmann::json j = AnyToJson(v);
  return j.is_string() ? j.get<std::string>() : j.dump();
}
