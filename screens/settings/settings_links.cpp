/*
 * Reads the link settings from a data file over built-in defaults and turns a link into an address
 * that can be opened.
 */
#include "screens/settings/settings_links.h"

#include "engine/data/data_file.h"
#include "engine/platform/asset_path.h"
#include "engine/platform/url_opener.h"

SettingsLinks SettingsLinks::Load(const std::string& assetPath) {
  SettingsLinks links;
  engine::DataFile f = engine::DataFile::Load(assetPath);
  if (!f.Ok()) return links;
  const auto& root = f.Root();
  f.Read(root, "links", "isActive", links.isActive);
  f.Read(root, "links", "privacyLink", links.privacyLink);
  f.Read(root, "links", "termsOfUseLink", links.termsOfUseLink);
  f.Read(root, "links", "aboutLink", links.aboutLink);
  return links;
}

std::string SettingsLinks::Resolve(const std::string& link) {
  if (link.empty()) return "";
  // "mailto:" has no "://", so it is tested apart, at the start only. "web/about.html" matches
  // neither and becomes a file address.
  if (link.find("://") != std::string::npos || link.rfind("mailto:", 0) == 0) return link;
  return engine::FileUrl(engine::AssetPath(link));
}
