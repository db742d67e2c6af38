/*
 * Turns the store's fields into JSON text and back, with dates as UTC strings. Writing favours
 * short, readable numbers and text that can be loaded again. Reading checks the structure first,
 * then each record, then the single fields, and fills a local copy that reaches the caller only
 * when all of it was accepted. The date helpers do their own calendar arithmetic when parsing, so
 * the machine's time zone plays no part.
 */
#include "startup/save/save_file_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

using Clock = std::chrono::system_clock;

// Floats are written by their shortest decimal form ("12.3", not "12.300000190734863").
double Readable(float value) {
  if (!std::isfinite(value)) return 0;  // JSON has no NaN or infinity; a file must stay loadable
  char buffer[32];
  // Gives the fewest digits that still identify the float. Reading them back as a double yields
  // the double nearest to "12.3", which the JSON writer then prints just as briefly.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  double out = value;
  std::from_chars(buffer, result.ptr, out);
  return out;
}

// A missing field is no error: out keeps the value it had. Numbers beyond the float range are
// clamped, so 1e39 becomes the largest float, because casting such a double directly would be
// undefined.
bool ReadFloat(const nlohmann::json& root, const char* name, float& out, std::string& error) {
  auto it = root.find(name);
  if (it == root.end()) return true;
  if (!it->is_number()) {
    error = std::string("\"") + name + "\" is not a number";
    return false;
  }
  double value = it->get<double>();
  constexpr double kMax = std::numeric_limits<float>::max();
  out = static_cast<float>(std::fmax(-kMax, std::fmin(kMax, value)));
  return true;
}

// Needs exactly count digits, with no sign or spaces. On failure pos may already have moved, so
// the caller has to abandon the text.
bool ReadDigits(std::string_view text, size_t& pos, int count, int& out) {
  out = 0;
  for (int i = 0; i < count; ++i, ++pos) {
    if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') return false;
    out = out * 10 + (text[pos] - '0');
  }
  return true;
}

bool Expect(std::string_view text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Counts years from March, which puts the leap day at the end of the year. For 1970-01-01, y
  // becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 gives 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

}  // namespace

std::string FormatUtcTime(Clock::time_point time) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
  // Rounds down, also before 1970, so that millis stays within 0 to 999. For ms = -1 the seconds
  // are -1 and millis is 999, which prints as 23:59:59.999 on 1969-12-31.
  int64_t seconds = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
  int millis = static_cast<int>(ms - seconds * 1000);
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
  return buffer;
}

// Writes out only on success, so a caller's value survives text that cannot be read.
bool ParseUtcTime(std::string_view text, Clock::time_point& out) {
  size_t pos = 0;
  int year, month, day, hour, minute, second;
  if (!ReadDigits(text, pos, 4, year) || !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, month) ||
      !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, day) || !Expect(text, pos, 'T') ||
      !ReadDigits(text, pos, 2, hour) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, minute) ||
      !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, second))
    return false;
  int millis = 0;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    int digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      // Digits after the third are dropped, not rounded: ".1239" gives 123.
      if (digits < 3) millis = millis * 10 + (text[pos] - '0');
      ++digits;
      ++pos;
    }
    if (digits == 0) return false;
    // Scales short fractions up to milliseconds: ".5" reads as 5 and becomes 500.
    for (; digits < 3; ++digits) millis *= 10;
  }
  if (pos < text.size() && text[pos] == 'Z') ++pos;
  if (pos != text.size()) return false;
  // The year limits keep the result within reach of a 64-bit clock that counts nanoseconds. Second
  // 60 admits a leap second, which the sum below carries into the next minute: 10:00:60 becomes
  // 10:01:00.
  if (year < 1900 || year > 2200 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
      second > 60)
    return false;
  int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  int64_t total = ((days * 24 + hour) * 60 + minute) * 60 + second;
  out = Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(total * 1000 + millis)));
  return true;
}

std::string SerializeGlobalSave(const GlobalSaveData& data) {
  nlohmann::ordered_json root;
  // This reference points into root, whose ordered members are held in a vector. Adding the fields
  // below may move them, so records must not be used after the loop.
  auto& records = root["saveObjects"] = nlohmann::ordered_json::array();
  for (const auto& r : data.saveObjects) {
    nlohmann::ordered_json record;
    record["hash"] = r.hash;
    record["json"] = r.json;
    records.push_back(std::move(record));
  }
  root["gameTime"] = Readable(data.gameTime);
  root["lastExitTime"] = FormatUtcTime(data.lastExitTime);
  root["lastFlushTime"] = Readable(data.lastFlushTime);
  root["Time"] = Readable(data.Time);
  // The replace handler swaps invalid UTF-8 in a record for a substitute character; the default
  // would throw and lose the whole save. The line break lets the container's closing line start on
  // a line of its own.
  return root.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

bool ParseGlobalSave(std::string_view text, GlobalSaveData& out, std::string& error) {
  // With exceptions turned off, bad syntax comes back as a discarded value, so it is reported
  // through error like the other failures.
  nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  if (!root.is_object()) {
    error = "not a JSON object";
    return false;
  }
  auto records = root.find("saveObjects");
  if (records == root.end() || !records->is_array()) {
    error = "no \"saveObjects\" array";
    return false;
  }
  GlobalSaveData data;
  data.saveObjects.reserve(records->size());
  for (const auto& r : *records) {
    if (!r.is_object()) {
      error = "a record is not an object";
      return false;
    }
    auto hash = r.find("hash");
    auto json = r.find("json");
    if (hash == r.end() || !hash->is_number_integer() || json == r.end() || !json->is_string()) {
      error = "a record lacks an integer \"hash\" or a string \"json\"";
      return false;
    }
    // Keys are 32-bit; anything wider was not written by the game.
    if (hash->is_number_unsigned() ? hash->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())
                                   : (hash->get<int64_t>() < std::numeric_limits<int>::min() ||
                                      hash->get<int64_t>() > std::numeric_limits<int>::max())) {
      error = "a record's \"hash\" is out of the 32-bit range";
      return false;
    }
    // The parser stores non-negative integers as unsigned and negative ones as signed, hence the
    // two branches above. After them the cast loses nothing: 2147483647 passes and 2147483648 is
    // refused.
    data.saveObjects.push_back({static_cast<int>(hash->get<int64_t>()), json->get<std::string>()});
  }
  if (!ReadFloat(root, "gameTime", data.gameTime, error) || !ReadFloat(root, "lastFlushTime", data.lastFlushTime, error) ||
      !ReadFloat(root, "Time", data.Time, error))
    return false;
  if (auto exit = root.find("lastExitTime"); exit != root.end()) {
    if (!exit->is_string()) {
      error = "\"lastExitTime\" is not a string";
      return false;
    }
    // An unreadable date costs only the date: the records are what matters.
    if (!ParseUtcTime(exit->get_ref<const std::string&>(), data.lastExitTime)) data.lastExitTime = {};
  }
  // The only write to out, so a failed parse leaves the caller's data as it was.
  out = std::move(data);
  return true;
}
