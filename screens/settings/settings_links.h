#pragma once
// Where the settings page's privacy, terms and "about" buttons lead. The addresses are settings; a
// relative path names a page shipped with the game and opens as a local file.

#include <string>

struct SettingsLinks {
  // Off: the privacy and terms buttons are hidden.
  bool isActive = true;
  std::string privacyLink = "web/privacy.html";
  std::string termsOfUseLink = "web/terms.html";
  std::string aboutLink = "web/about.html";

  // The file over the defaults; a missing file keeps them (logged).
  static SettingsLinks Load(const std::string& assetPath = "settings/links.json");
  // The address to open: web addresses as they stand, shipped pages as "file://" addresses.
  static std::string Resolve(const std::string& link);
};
