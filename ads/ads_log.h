#pragma once
// The ad layer's two small logs. AdsLog writes "AdsMediation: " lines up to its own level (4 at start,
// 0 silences even exceptions); MediationLog carries the wrappers' debug lines, off by default.

#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { None = 0, Exception = 1, Error = 2, Warning = 3, Normal = 4, Max = 5 };

class AdsLog {
 public:
  static constexpr const char* TAG = "AdsMediation: ";

  static int Level();
  static void SetLevel(int level);
  // True when the level is not Normal.
  static bool IsDisable();

  static void I(std::string_view msg);
  static void W(std::string_view msg);
  static void E(std::string_view msg);
  // Composite formats: "{0}" takes the first argument.
  static void I(std::string_view format, const std::vector<std::string>& args);
  static void W(std::string_view format, const std::vector<std::string>& args);
  static void E(std::string_view format, const std::vector<std::string>& args);
  static void Ex(std::string_view exceptionText);

  static void LogInfo(std::string_view msg) { I(msg); }
  static void Log(std::string_view msg) { I(msg); }
  static void LogWarning(std::string_view msg) { W(msg); }
  static void LogError(std::string_view msg) { E(msg); }
  static void LogException(std::string_view msg) { E(msg); }
};

class MediationLog {
 public:
  static bool IsDebugOn();
  static void SetDebugOn(bool on);
  static void Log(std::string_view msg);
  static void LogE(std::string_view msg);
};

// "{0} of {1}" with the arguments put in; an index without an argument stays as written.
std::string FormatComposite(std::string_view format, const std::vector<std::string>& args);
