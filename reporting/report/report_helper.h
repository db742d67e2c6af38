#pragma once
// Small helpers of the report client: random path letters and its time formats.

#include <chrono>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/time/clock.h"

class ReportHelper {
 public:
  // A length drawn uniformly from min to max - 1, then that many ASCII letters.
  static std::string GenerateRandomString(int min, int max);
  // The same letters appended to out.
  static void AppendRandomString(std::string& out, int min, int max);
  // 100-ns intervals since 1601-01-01 00:00 UTC, in decimal.
  static std::string Ticks1601(std::chrono::system_clock::time_point utc);
  // "yyyy-MM-dd HH:mm:ss" in UTC.
  static std::string FormatUtc(std::chrono::system_clock::time_point utc);
  // The reverse; nothing for any other text.
  static std::optional<std::chrono::system_clock::time_point> ParseUtc(const std::string& text);
  // The reports' own wall clock: the system clock unless a test set one for the current runtime.
  // It is not the runtime's wall clock, whose readings a recorded session replays in order: how
  // often the reports read the time depends on the network, not on the game.
  static std::chrono::system_clock::time_point Now();
  static void UseClock(std::shared_ptr<const engine::WallClock> clock);
};
