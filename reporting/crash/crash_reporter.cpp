/*
 * Reports the previous run's crash and then arms the handler for this one. Start reads the old
 * file, logs it, sends the event, deletes the file and installs the handler last, so a new crash
 * cannot overwrite the old report before it is read. For the event to go out, MetricsManager must
 * already exist.
 */
#include "reporting/crash/crash_reporter.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/crash_handler.h"
#include "engine/storage/paths.h"
#include "reporting/analytics/metrics_manager.h"

std::string CrashReporter::CrashFilePath() {
  return engine::PersistentDataPath() + "/" + kFolder + "/" + kFileName;
}

void CrashReporter::Start() {
  std::string path = CrashFilePath();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (auto crash = engine::ReadCrashFile(path)) {
    std::string frames;
    for (size_t i = 0; i < crash->frames.size(); ++i) {
      frames += "\n  " + crash->frames[i];
    }
    engine::Log::Error("[CrashReporter]: the last run ended by signal " + std::to_string(crash->signal) + " " +
                       crash->signalName + ":" + frames);
    std::string short_;
    // With 30 frames the event carries the first 12, joined by newlines.
    for (size_t i = 0; i < crash->frames.size() && i < static_cast<size_t>(kEventFrames); ++i)
      short_ += (i ? "\n" : "") + crash->frames[i];
    if (MetricsManager::Exists())
      MetricsManager::Instance()->LogEvent("app_crash", {{"signal", crash->signalName}, {"backtrace", short_}});
  }
  // Told once: the next crash writes a new file.
  std::filesystem::remove(path, ec);
  engine::InstallCrashHandler(path);
}

// Disarms the handler that Start installed.
void CrashReporter::OnSingletonDestroy() { engine::UninstallCrashHandler(); }
