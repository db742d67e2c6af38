#pragma once
// What the report client and the analytics tell about the device, read from the running system.
// Nothing here is a hardware or machine id: the device id is a random one made for this install.

#include <functional>
#include <map>
#include <string>

namespace engine {

// The computer's product name (DMI), else the CPU architecture.
std::string DeviceModel();
// "<distribution pretty name> (<kernel name> <release>)", e.g. "Debian GNU/Linux 12 (Linux 6.1.0)".
std::string OperatingSystemText();
// The system language's English name ("English", "Chinese"), from the preferred locale.
std::string SystemLanguageName();
// The current region's English name ("United States"), else its code, else "Unknown".
std::string RegionEnglishName();
// The local time zone's name ("Europe/Berlin", else the abbreviation such as "UTC").
std::string TimeZoneDisplayName();
// The web user agent a browser on this system would send, with the game's product token.
std::string DefaultUserAgent(const std::string& product, const std::string& version);

// A random 32-hex-digit id made on first use and kept in the key-value store under key.
std::string InstallDeviceId(const std::string& key = "device_unique_identifier");

// The app store's install-referrer client. The desktop has no store, so every query takes the
// client's error path (response code 2, feature not supported), as a phone without the store does.
struct InstallReferrerDetails {
  bool ok = false;
  int responseCode = 0;
  std::string message;
  // Only the fields the store gave, by their client names ("InstallReferrer", ...).
  std::map<std::string, std::string> fields;
};
void QueryInstallReferrer(const std::function<void(const InstallReferrerDetails&)>& done);

}  // namespace engine
