/*
 * Reads the network's callback JSON into typed fields and writes them back out as ordered JSON for
 * reports. The small readers set the policy: numbers and maps throw on a wrong type, while texts
 * accept nearly anything. The constructor reads the keys in a fixed order and catches whatever is
 * thrown, so a bad value costs that field and the ones after it but never reaches the caller.
 */
#include "ads/ads_callback_info.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "ads/ads_log.h"
#include "engine/core/log.h"

using nlohmann::json;

namespace {
// Numbers are read from the value's text, so "0.5" and 0.5 are the same; anything else throws.
std::string NumberText(const json& v) {
  // Taken raw, since dump would add quotes that the number parsers refuse.
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return v.dump();
  throw std::invalid_argument("not a number: " + v.dump());
}
double ParseDouble(const json& v) {
  std::string t = NumberText(v);
  char* end = nullptr;
  errno = 0;
  double d = std::strtod(t.c_str(), &end);
  // Text such as "nan" or "inf" is no amount of money.
  if (t.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(d)) throw std::invalid_argument("not a number: " + t);
  return d;
}
int ParseInt(const json& v) {
  std::string t = NumberText(v);
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(t.c_str(), &end, 10);
  // The bounds matter where long has 64 bits: 3000000000 fits there but not in an int. A value of
  // 3.0 is refused too, because its text is "3.0" and strtol stops at the point.
  if (t.empty() || *end != '\0' || errno == ERANGE || n < INT32_MIN || n > INT32_MAX)
    throw std::invalid_argument("not an integer: " + t);
  return static_cast<int>(n);
}
// Returns a reference into j, so it is good only as long as j is.
const json& Required(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) throw std::out_of_range(std::string("key not found: ") + key);
  return *it;
}
// Lenient on purpose of display text: missing and null give "", and a number 5 gives "5".
std::string Text(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return "";
  return it->is_string() ? it->get<std::string>() : it->dump();
}
// Maps are written back out and read in again as maps; anything but an object is refused.
json Map(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return nullptr;
  json m = json::parse(it->dump());
  // A map written as a quoted string is refused as well, since it parses back to a string.
  if (!m.is_object()) throw std::invalid_argument(std::string(key) + " is not a map");
  return m;
}
}  // namespace

// The raw text is stored before parsing, so callbackJson is complete even when the parse fails.
AdsCallbackInfo::AdsCallbackInfo(const std::string& text) : callbackJson(text) {
  try {
    json j = json::parse(text);
    if (!j.is_object()) throw std::invalid_argument("the callback info is not an object");
    network_firm_id = ParseInt(Required(j, "network_firm_id"));
    adsource_id = Text(j, "adsource_id");
    // Optional only by absence: a key that is present but null makes ParseInt throw and ends the
    // parse here.
    if (j.contains("adsource_index")) adsource_index = ParseInt(j["adsource_index"]);
    adsource_price = ParseDouble(Required(j, "adsource_price"));
    if (j.contains("adsource_isheaderbidding")) adsource_isheaderbidding = ParseInt(j["adsource_isheaderbidding"]);
    id = Text(j, "id");
    publisher_revenue = ParseDouble(Required(j, "publisher_revenue"));
    currency = Text(j, "currency");
    country = Text(j, "country");
    adunit_id = Text(j, "adunit_id");
    adunit_format = Text(j, "adunit_format");
    precision = Text(j, "precision");
    network_type = Text(j, "network_type");
    network_placement_id = Text(j, "network_placement_id");
    // If this key is missing, the price, revenue and placement read above stand, while the ids,
    // scenario, channels and maps below keep their defaults.
    ecpm_level = ParseInt(Required(j, "ecpm_level"));
    abtest_id = ParseInt(Required(j, "abtest_id"));
    segment_id = ParseInt(Required(j, "segment_id"));
    scenario_id = Text(j, "scenario_id");
    scenario_reward_name = Text(j, "scenario_reward_name");
    scenario_reward_number = ParseInt(Required(j, "scenario_reward_number"));
    sub_channel = Text(j, "sub_channel");
    channel = Text(j, "channel");
    custom_rule = Map(j, "custom_rule");
    ext_info = Map(j, "ext_info");
    if (j.contains("user_load_extra_data")) user_load_extra_data = Map(j, "user_load_extra_data");
    reward_custom_data = Text(j, "reward_custom_data");
  } catch (const std::exception& e) {
    // The error ends here, so callers get a partly filled object and no sign of failure but the
    // log line.
    engine::Log::Error(std::string("Exception caught: ") + e.what());
  }
}

nlohmann::ordered_json AdsCallbackInfo::toDictionary() const {
  // The ordered type keeps insertion order, so moving an assignment below changes the order of
  // keys in the output.
  nlohmann::ordered_json d = nlohmann::ordered_json::object();
  d["network_firm_id"] = network_firm_id;
  d["adsource_id"] = adsource_id;
  d["adsource_index"] = adsource_index;
  d["adsource_price"] = adsource_price;
  d["adsource_isheaderbidding"] = adsource_isheaderbidding;
  d["id"] = id;
  d["publisher_revenue"] = publisher_revenue;
  d["currency"] = currency;
  d["country"] = country;
  d["adunit_id"] = adunit_id;
  d["adunit_format"] = adunit_format;
  d["precision"] = precision;
  d["network_type"] = network_type;
  d["network_placement_id"] = network_placement_id;
  d["ecpm_level"] = ecpm_level;
  d["segment_id"] = segment_id;
  d["scenario_id"] = scenario_id;
  // Goes through text to change from the sorted to the ordered JSON type; an unset map passes as
  // null.
  d["user_load_extra_data"] = nlohmann::ordered_json::parse(user_load_extra_data.dump());
  d["scenario_reward_name"] = scenario_reward_name;
  d["scenario_reward_number"] = scenario_reward_number;
  d["abtest_id"] = abtest_id;
  d["sub_channel"] = sub_channel;
  d["channel"] = channel;
  d["custom_rule"] = nlohmann::ordered_json::parse(custom_rule.dump());
  d["ext_info"] = nlohmann::ordered_json::parse(ext_info.dump());
  d["reward_custom_data"] = reward_custom_data;
  return d;
}

// Reduced to what identifies the ad source and its price, again in insertion order.
nlohmann::ordered_json AdsCallbackInfo::toAdsourceDictionary() const {
  nlohmann::ordered_json d = nlohmann::ordered_json::object();
  d["adsource_id"] = adsource_id;
  d["adsource_price"] = adsource_price;
  d["adunit_id"] = adunit_id;
  d["currency"] = currency;
  d["network_firm_id"] = network_firm_id;
  d["network_placement_id"] = network_placement_id;
  return d;
}

AdsCallbackInfo MediationUtils::Convert(const std::string& networkJson) {
  // Reaches the log only while mediation debug is on.
  MediationLog::Log("MediationUtils convert:" + networkJson);
  return AdsCallbackInfo(networkJson);
}
