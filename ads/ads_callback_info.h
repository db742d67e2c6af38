#pragma once
// One impression as the mediation network reports it (its callback JSON, keys equal to the field
// names), and the small error record of a failed load or show. The report client and the analytics
// read these from the "paramsObj" of the ad events.

#include <nlohmann/json.hpp>
#include <string>

struct AdsCallbackInfo {
  int network_firm_id = 0;
  std::string adsource_id;
  int adsource_index = -1;
  double adsource_price = 0;
  int adsource_isheaderbidding = 0;
  std::string id;
  double publisher_revenue = 0;
  std::string currency;
  std::string country;
  std::string adunit_id;
  std::string adunit_format;
  std::string precision;
  std::string network_type;
  std::string network_placement_id;
  int ecpm_level = 0;
  int segment_id = 0;
  std::string scenario_id;
  std::string scenario_reward_name;
  int scenario_reward_number = 0;
  std::string sub_channel;
  std::string channel;
  nlohmann::json custom_rule;           // an object, or null when absent
  nlohmann::json ext_info;              // an object, or null when absent
  nlohmann::json user_load_extra_data;  // an object, or left unset (null)
  int abtest_id = 0;
  std::string reward_custom_data;
  std::string callbackJson;

  AdsCallbackInfo() = default;
  // Parses the network's JSON. A missing required key or a number that does not parse stops the
  // parse there with one "Exception caught: {0}" error line; the fields not yet read keep their defaults.
  explicit AdsCallbackInfo(const std::string& json);

  const std::string& getOriginJSONString() const { return callbackJson; }
  // Every field but callbackJson, in the order the report records list them.
  nlohmann::ordered_json toDictionary() const;
  nlohmann::ordered_json toAdsourceDictionary() const;
};

struct AdsError {
  int errorCode = 0;
  std::string errorMsg;
};

namespace MediationUtils {
// The network's impression info as an AdsCallbackInfo.
AdsCallbackInfo Convert(const std::string& networkJson);
}  // namespace MediationUtils
