#pragma once
// Where and how the report client sends: the deployment's configuration, read from
// "settings/report.json". The shipped default is the local report sink on 127.0.0.1.

#include <string>
#include <vector>

#include "reporting/report/report_types.h"

struct ReportSettings {
  eServerType serverType = eServerType::Local;
  std::vector<std::string> localServerUrls{"http://127.0.0.1"};
  std::vector<std::string> internalServerUrls{"http://127.0.0.1"};
  std::vector<std::string> officialServerUrls{"http://127.0.0.1"};
  std::string logServerPort = ":8089";
  std::string dataServerPort = ":8090";
  std::vector<std::string> serverPath{"a", "b", "c", "d"};
  std::vector<std::string> encryptServerPath{"e", "f", "g", "h"};
  bool encrypt = true;
  float reportTimeInterval = 10;
  // Seconds a request may take.
  double requestTimeout = 5;
  bool printLog = false;
  bool testMode = false;
  std::string testIdentifier;
  int simulatorMode = 0;

  // Defaults for what the file leaves out; a file that cannot be read keeps every default (logged).
  static ReportSettings LoadFile(const std::string& assetPath);
  static ReportSettings Parse(const std::string& displayName, const std::string& text);
};
