#pragma once
// Event tokens of an install-attribution service, by event name. The tokens are the deployment's
// ("settings/attribution.json": {"<event name>": "<6-character token>"}); nothing sends them yet.

#include <map>
#include <string>

class AttributionHelper {
 public:
  // The 22 event names that have tokens.
  static const char* const kEventNames[22];

  // The token of a listed name, else the name itself.
  static std::string GetAttributionEventToken(const std::string& eventId);
  // Replaces the current runtime's tokens; entries for names not listed, or whose token is not 6
  // lower-case letters and digits, are dropped.
  static void SetTokens(const std::map<std::string, std::string>& tokens);
  static void LoadFile(const std::string& assetPath);
};
