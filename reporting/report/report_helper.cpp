/*
 * Converts time points to report text and back, draws random letters, and reads the time through a
 * clock that can be replaced per runtime. The methods keep no state of their own: the generator
 * belongs to the thread and the clock to the current runtime. FormatUtc and ParseUtc share one
 * 19-character layout, so a formatted time reads back to the whole second.
 */
#include "reporting/report/report_helper.h"

#include <cstdio>
#include <ctime>
#include <random>

#include "engine/core/runtime.h"

namespace {
constexpr const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// 100-ns ticks from 1601-01-01 to 1970-01-01.
constexpr int64_t kEpochTicks1601 = 116444736000000000LL;

std::mt19937& PathRandom() {
  static thread_local std::mt19937 gen{std::random_device{}()};
  return gen;
}
}  // namespace

std::string ReportHelper::GenerateRandomString(int min, int max) {
  std::string out;
  AppendRandomString(out, min, max);
  return out;
}

void ReportHelper::AppendRandomString(std::string& out, int min, int max) {
  // An empty range leaves out as it was; the distribution below needs its lower bound not above
  // its upper. With min 5 and max 8 the length is 5, 6 or 7.
  if (max <= min) return;
  int len = std::uniform_int_distribution<int>(min, max - 1)(PathRandom());
  std::uniform_int_distribution<int> pick(0, 51);
  for (int i = 0; i < len; ++i) out.push_back(kLetters[pick(PathRandom())]);
}

std::string ReportHelper::Ticks1601(std::chrono::system_clock::time_point utc) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(utc.time_since_epoch()).count();
  return std::to_string(static_cast<int64_t>(ns / 100) + kEpochTicks1601);
}

std::string ReportHelper::FormatUtc(std::chrono::system_clock::time_point utc) {
  std::time_t t = std::chrono::system_clock::to_time_t(utc);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

std::optional<std::chrono::system_clock::time_point> ReportHelper::ParseUtc(const std::string& text) {
  int y, mo, d, h, mi, s;
  char tail;
  // The seventh conversion catches trailing characters: a result of 7 means text was left over,
  // less than 6 means a field did not match.
  if (text.size() != 19 || std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    return std::nullopt;
  // Second 60 admits a leap second, which timegm carries over: 23:59:60 becomes 00:00:00 of the
  // next day.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || y < 1970) return std::nullopt;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  return std::chrono::system_clock::from_time_t(timegm(&tm));
}

namespace {
struct ReportClock {
  std::shared_ptr<const engine::WallClock> clock;
};
}  // namespace

std::chrono::system_clock::time_point ReportHelper::Now() {
  // Without a runtime, or with no clock set, the system clock answers.
  if (engine::Runtime* rt = engine::Runtime::CurrentOrNull())
    if (const auto& c = rt->Static<ReportClock>().clock) return c->UtcNow();
  return std::chrono::system_clock::now();
}

void ReportHelper::UseClock(std::shared_ptr<const engine::WallClock> clock) {
  engine::Runtime::Current().Static<ReportClock>().clock = std::move(clock);
}
