/*
 * Appends analytics events as JSON lines to a local file, using settings kept per runtime. Events
 * are dropped until collection is enabled. LogEvent builds the line from the parameters and the
 * stored user data, rotates the file if the line would overflow it, then appends.
 */
#include "reporting/analytics/analytics_sdk.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/paths.h"
#include "reporting/report/report_helper.h"

namespace {

struct SdkState {
  bool enabled = false;
  bool logging = false;
  std::string userId;
  std::map<std::string, std::string> userProperties;
  // 1 << 20 is 1,048,576 bytes, the limit until SetRotation sets another.
  int64_t maxBytes = 1 << 20;
  int keptFiles = 3;
  bool failureLogged = false;
};

SdkState& CurrentSdkState() { return engine::Runtime::Current().Static<SdkState>(); }

std::string Folder() { return engine::PersistentDataPath() + "/" + AnalyticsSdk::kFolder; }

std::string Rotated(int n) { return Folder() + "/events." + std::to_string(n) + ".jsonl"; }

// With three kept files, events.3 is deleted, 2 becomes 3, 1 becomes 2 and the current file
// becomes 1. Going from the highest number down keeps a rename from landing on a file not yet
// moved. With none kept, the current file is just deleted.
void Rotate(SdkState& s) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::remove(Rotated(s.keptFiles), ec);
  for (int n = s.keptFiles - 1; n >= 1; --n)
    if (fs::exists(Rotated(n), ec)) fs::rename(Rotated(n), Rotated(n + 1), ec);
  if (s.keptFiles >= 1)
    fs::rename(AnalyticsSdk::FilePath(), Rotated(1), ec);
  else
    fs::remove(AnalyticsSdk::FilePath(), ec);
}

}  // namespace

void AnalyticsSdk::SetAnalyticsCollectionEnabled(bool enabled) { CurrentSdkState().enabled = enabled; }
void AnalyticsSdk::SetUserProperty(const std::string& name, const std::string& value) {
  CurrentSdkState().userProperties[name] = value;
}
void AnalyticsSdk::SetUserId(const std::string& id) { CurrentSdkState().userId = id; }
void AnalyticsSdk::SetLogging(bool on) { CurrentSdkState().logging = on; }
void AnalyticsSdk::SetRotation(int64_t maxBytes, int keptFiles) {
  // A limit below 1 becomes 1, so each line after the first starts a new file.
  CurrentSdkState().maxBytes = maxBytes > 0 ? maxBytes : 1;
  CurrentSdkState().keptFiles = keptFiles < 0 ? 0 : keptFiles;
}
std::string AnalyticsSdk::FilePath() { return Folder() + "/" + kFileName; }

void AnalyticsSdk::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  SdkState& s = CurrentSdkState();
  if (!s.enabled || name.empty()) return;
  nlohmann::ordered_json line;
  line["ts"] = ReportHelper::FormatUtc(ReportHelper::Now());
  line["event"] = name;
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  // The visit keeps the value's type, so numbers stay JSON numbers; a repeated name keeps the last
  // value.
  for (const auto& p : parameters)
    std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
  line["params"] = params;
  if (!s.userId.empty()) line["user_id"] = s.userId;
  if (!s.userProperties.empty()) line["user_properties"] = s.userProperties;
  // Invalid UTF-8 is replaced, because dump would otherwise throw.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (s.logging) engine::Log::Info("[Analytics]: " + text);

  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(Folder(), ec);
  auto size = fs::file_size(FilePath(), ec);
  // The added 1 is the newline. A missing file sets ec, so nothing is rotated.
  if (!ec && static_cast<int64_t>(size + text.size() + 1) > s.maxBytes) Rotate(s);
  std::ofstream out(FilePath(), std::ios::app | std::ios::binary);
  out << text << '\n';
  out.flush();
  // Only the first failed write in a runtime is logged.
  if (!out && !s.failureLogged) {
    s.failureLogged = true;
    engine::Log::Warning("[Analytics]: cannot write " + FilePath());
  }
}
