#pragma once
// What the analytics read from an impression: the fields of the mediation network's callback
// record that the revenue events and the ad records use, under the network's own field names.

#include <any>
#include <optional>
#include <string>

struct AdImpression {
  int network_firm_id = 0;
  std::string adsource_id;
  double adsource_price = 0;
  double publisher_revenue = 0;
  std::string currency;
  std::string country;
  std::string adunit_format;
  std::string network_placement_id;
  // The callback record as JSON text.
  std::string callbackJson;
};

// The impression carried in an ad event's "paramsObj", or nothing when it holds none.
std::optional<AdImpression> ImpressionFromParams(const std::any& paramsObj);

// The ad network's name for the network firm id ("Unknow" for ids not listed); id 12 is the game
// engine maker's network, whose name is configuration.
std::string GetAdSource(int networkFirmId, const std::string& engineNetworkName = "Unity Ads");
