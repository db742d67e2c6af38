/*
 * Describes the computer, system, language, region and time zone as text, and keeps a random id
 * for the install. The queries read system files, uname, the environment or the locale anew on
 * each call, and fall back step by step to a fixed or raw value instead of reporting an error.
 * Only the install id is stored, through PlayerPrefs.
 */
#include "engine/platform/device_info.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <string_view>

#include "engine/platform/system_locale.h"
#include "engine/storage/player_prefs.h"

namespace engine {

namespace {

// A file that is missing or unreadable gives an empty string, which callers take as the sign to
// try their next source.
std::string FirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

std::string OsReleaseName() {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line)) {
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    // The prefix is 12 characters long. Quotes around the value are then cut off, so "Debian
    // GNU/Linux 12" in quotes comes out bare.
    std::string v = line.substr(12);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
    return v;
  }
  return "Linux";
}

// "zh-TW" -> {"zh", "TW"}
std::pair<std::string, std::string> LocaleParts() {
  std::string loc = SystemLocale();
  auto dash = loc.find('-');
  // A locale without a dash has a language only; the empty region makes RegionEnglishName answer
  // "Unknown".
  if (dash == std::string::npos) return {loc, ""};
  return {loc.substr(0, dash), loc.substr(dash + 1)};
}

struct NamePair {
  std::string_view code, name;
};

constexpr NamePair kLanguages[] = {
    {"en", "English"},    {"zh", "Chinese"},     {"ja", "Japanese"},   {"ko", "Korean"},
    {"de", "German"},     {"fr", "French"},      {"es", "Spanish"},    {"pt", "Portuguese"},
    {"it", "Italian"},    {"ru", "Russian"},     {"ar", "Arabic"},     {"hi", "Hindi"},
    {"tr", "Turkish"},    {"nl", "Dutch"},       {"pl", "Polish"},     {"sv", "Swedish"},
    {"id", "Indonesian"}, {"th", "Thai"},        {"vi", "Vietnamese"}, {"uk", "Ukrainian"},
};

constexpr NamePair kRegions[] = {
    {"US", "United States"}, {"GB", "United Kingdom"}, {"CN", "China"},     {"TW", "Taiwan"},
    {"HK", "Hong Kong"},     {"JP", "Japan"},          {"KR", "Korea"},     {"DE", "Germany"},
    {"FR", "France"},        {"ES", "Spain"},          {"IT", "Italy"},     {"BR", "Brazil"},
    {"PT", "Portugal"},      {"RU", "Russia"},         {"IN", "India"},     {"CA", "Canada"},
    {"AU", "Australia"},     {"MX", "Mexico"},         {"NL", "Netherlands"}, {"TR", "Turkey"},
};

// Taking the table by reference lets N be deduced from it. The match is exact and case-sensitive,
// and an empty result means the code is not listed.
template <size_t N>
std::string Lookup(const NamePair (&table)[N], const std::string& code) {
  for (const auto& p : table)
    if (p.code == code) return std::string(p.name);
  return {};
}

}  // namespace

std::string DeviceModel() {
  std::string product = FirstLine("/sys/class/dmi/id/product_name");
  if (!product.empty()) return product;
  // Without a product name the machine architecture stands in, such as x86_64.
  utsname u{};
  if (uname(&u) == 0) return u.machine;
  return "Unknown";
}

std::string OperatingSystemText() {
  utsname u{};
  std::string kernel = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "Linux";
  return OsReleaseName() + " (" + kernel + ")";
}

std::string SystemLanguageName() {
  auto [lang, region] = LocaleParts();
  std::string name = Lookup(kLanguages, lang);
  if (!name.empty()) return name;
  // A language outside the table is returned as its code, so "fi" stays "fi".
  return lang.empty() ? "English" : lang;
}

std::string RegionEnglishName() {
  auto [lang, region] = LocaleParts();
  if (region.empty()) return "Unknown";
  std::string name = Lookup(kRegions, region);
  return name.empty() ? region : name;
}

std::string TimeZoneDisplayName() {
  // A set TZ wins over the system's setting. The leading colon that POSIX allows is skipped, so
  // ":Europe/Berlin" gives "Europe/Berlin".
  if (const char* tz = std::getenv("TZ"); tz && *tz) return *tz == ':' ? tz + 1 : tz;
  std::string zone = FirstLine("/etc/timezone");
  if (!zone.empty()) return zone;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[16] = {};
  std::strftime(buf, sizeof buf, "%Z", &local);
  // With no zone name from either source the abbreviation is used, and an empty one becomes "UTC".
  return buf[0] ? buf : "UTC";
}

std::string DefaultUserAgent(const std::string& product, const std::string& version) {
  utsname u{};
  std::string machine = uname(&u) == 0 ? u.machine : "x86_64";
  return "Mozilla/5.0 (X11; Linux " + machine + "; " + OsReleaseName() + ") " + product + "/" + version;
}

std::string InstallDeviceId(const std::string& key) {
  std::string id = PlayerPrefs::GetString(key);
  // Length is the only check on the stored id; a value of another length is replaced by a new one.
  if (id.size() == 32) return id;
  std::random_device rd;
  static constexpr char kHex[] = "0123456789abcdef";
  id.clear();
  // The low four bits pick one of 16 digits, so 32 digits carry 128 bits.
  for (int i = 0; i < 32; ++i) id.push_back(kHex[rd() & 15u]);
  // Stored under the same key, so that later calls return this id instead of making another.
  PlayerPrefs::SetString(key, id);
  return id;
}

void QueryInstallReferrer(const std::function<void(const InstallReferrerDetails&)>& done) {
  InstallReferrerDetails d;
  d.ok = false;
  d.responseCode = 2;
  d.message = "install referrer is not available on this platform";
  // The callback runs before this function returns, and the details live only that long, so it
  // must copy what it keeps. An empty callback is skipped.
  if (done) done(d);
}

}  // namespace engine
