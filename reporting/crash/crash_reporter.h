#pragma once
// The crash reporter: arms the crash handler with a file in the data folder, and at the next start
// logs the crash that file tells of and sends it as the analytics event "app_crash".

#include <string>

#include "engine/core/singleton_component.h"

class CrashReporter : public engine::SingletonComponent<CrashReporter> {
 public:
  static constexpr const char* kFolder = "crash";
  static constexpr const char* kFileName = "last_crash.txt";
  // Frames the event carries (the log has them all).
  static constexpr int kEventFrames = 12;

  static std::string CrashFilePath();

  void Start() override;

 protected:
  void OnSingletonDestroy() override;
};
