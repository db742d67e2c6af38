#pragma once
// Our analytics SDK: every event is one JSON line in "analytics/events.jsonl" in the data folder,
// with its parameters, the user id and the user properties of the moment. The file is rotated by
// size (events.1.jsonl ... events.<kept>.jsonl). Nothing is uploaded. State lives in the current
// runtime.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

using AnalyticsValue = std::variant<std::string, double, int64_t>;

struct AnalyticsParameter {
  std::string name;
  AnalyticsValue value;
};

class AnalyticsSdk {
 public:
  static constexpr const char* kFolder = "analytics";
  static constexpr const char* kFileName = "events.jsonl";

  static void SetAnalyticsCollectionEnabled(bool enabled);
  static void SetUserProperty(const std::string& name, const std::string& value);
  static void SetUserId(const std::string& id);
  static void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters = {});

  // Writes a line to the log for each event as well.
  static void SetLogging(bool on);
  // Bytes after which the file is rotated, and how many rotated files are kept.
  static void SetRotation(int64_t maxBytes, int keptFiles);
  // The current file.
  static std::string FilePath();
};
