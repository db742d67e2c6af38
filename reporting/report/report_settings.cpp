/*
 * Builds the report settings from a JSON asset, starting from the struct's defaults and
 * overwriting only what the text supplies. LoadFile reads the asset and hands its text to Parse,
 * which looks up each key on its own through ReadField. Problems are logged as warnings and never
 * stop the load, so the caller gets usable settings either way.
 */
#include "reporting/report/report_settings.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/asset_path.h"
#include "engine/storage/file_io.h"

namespace {

// A missing key returns silently, a mistyped one logs. In both cases out keeps its value, because
// the assignment happens only after the conversion has succeeded.
template <class T>
void ReadField(const nlohmann::json& j, const char* name, T& out, const std::string& file) {
  auto it = j.find(name);
  if (it == j.end()) return;
  try {
    out = it->template get<T>();
  } catch (const nlohmann::json::exception&) {
    engine::Log::Warning("[DataReport]: " + file + ": \"" + name + "\" has the wrong type, default kept");
  }
}

}  // namespace

ReportSettings ReportSettings::Parse(const std::string& displayName, const std::string& text) {
  ReportSettings s;
  // The false turns parse exceptions off: malformed text yields a discarded value, which fails the
  // object check below just as an array or a number does.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    engine::Log::Warning("[DataReport]: " + displayName + " is not a JSON object, defaults kept");
    return s;
  }
  // Read through an int that starts at the default, so a missing key casts back to the same server
  // type.
  int serverType = static_cast<int>(s.serverType);
  ReadField(j, "serverType", serverType, displayName);
  s.serverType = static_cast<eServerType>(serverType);
  // A list in the file replaces the default list whole; nothing is appended to it.
  ReadField(j, "localServerUrls", s.localServerUrls, displayName);
  ReadField(j, "internalServerUrls", s.internalServerUrls, displayName);
  ReadField(j, "officialServerUrls", s.officialServerUrls, displayName);
  ReadField(j, "logServerPort", s.logServerPort, displayName);
  ReadField(j, "dataServerPort", s.dataServerPort, displayName);
  ReadField(j, "serverPath", s.serverPath, displayName);
  ReadField(j, "encryptServerPath", s.encryptServerPath, displayName);
  ReadField(j, "encrypt", s.encrypt, displayName);
  ReadField(j, "reportTimeInterval", s.reportTimeInterval, displayName);
  ReadField(j, "requestTimeout", s.requestTimeout, displayName);
  ReadField(j, "printLog", s.printLog, displayName);
  ReadField(j, "testMode", s.testMode, displayName);
  ReadField(j, "testIdentifier", s.testIdentifier, displayName);
  ReadField(j, "simulatorMode", s.simulatorMode, displayName);
  return s;
}

ReportSettings ReportSettings::LoadFile(const std::string& assetPath) {
  std::string text, error;
  if (!engine::ReadWholeFile(engine::AssetPath(assetPath), text, &error)) {
    engine::Log::Warning("[DataReport]: cannot read " + assetPath + ", defaults kept");
    return {};
  }
  return Parse(assetPath, text);
}
