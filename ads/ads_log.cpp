/*
 * Filters the ad layer's log lines before they reach the engine log. The level and the debug
 * switch live in the current runtime's static state, so without a runtime reads give the defaults
 * and writes are lost. AdsLog compares against the level and adds its tag; MediationLog has a
 * plain on/off switch and adds none.
 */
#include "ads/ads_log.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"

using engine::Log;

namespace {
struct AdsLogState {
  int level = static_cast<int>(LogLevel::Normal);
  bool mediationDebug = false;
};
// Outside a runtime (tools, static set-up) the defaults hold.
AdsLogState* LogState() {
  auto* rt = engine::Runtime::CurrentOrNull();
  return rt ? &rt->Static<AdsLogState>() : nullptr;
}
std::string Tagged(std::string_view msg) { return std::string(AdsLog::TAG).append(msg); }
}  // namespace

std::string FormatComposite(std::string_view format, const std::vector<std::string>& args) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '{') {
      size_t close = format.find('}', i);
      if (close != std::string_view::npos && close > i + 1) {
        std::string_view digits = format.substr(i + 1, close - i - 1);
        bool number = digits.find_first_not_of("0123456789") == std::string_view::npos;
        // Anything but digits gets an index past the end, so the test below leaves it as written.
        size_t index = number ? std::stoul(std::string(digits)) : args.size();
        if (index < args.size()) {
          out += args[index];
          // Jumps to the closing brace, so inserted text is not searched for placeholders.
          i = close;
          continue;
        }
      }
    }
    // Copies one character and goes on from the next, so "{{0}" with the argument a gives "{a".
    out += format[i];
  }
  return out;
}

int AdsLog::Level() {
  AdsLogState* s = LogState();
  return s ? s->level : static_cast<int>(LogLevel::Normal);
}
void AdsLog::SetLevel(int level) {
  if (AdsLogState* s = LogState()) s->level = level;
}
bool AdsLog::IsDisable() { return Level() != static_cast<int>(LogLevel::Normal); }

void AdsLog::I(std::string_view msg) {
  // Each severity needs a level one lower than the one before: at 3 warnings, errors and
  // exceptions pass but infos do not.
  if (Level() > 3) Log::Info(Tagged(msg));
}
void AdsLog::W(std::string_view msg) {
  if (Level() > 2) Log::Warning(Tagged(msg));
}
void AdsLog::E(std::string_view msg) {
  if (Level() > 1) Log::Error(Tagged(msg));
}
// The text is built before the level is checked, so silenced lines still cost the formatting.
void AdsLog::I(std::string_view f, const std::vector<std::string>& a) { I(FormatComposite(f, a)); }
void AdsLog::W(std::string_view f, const std::vector<std::string>& a) { W(FormatComposite(f, a)); }
void AdsLog::E(std::string_view f, const std::vector<std::string>& a) { E(FormatComposite(f, a)); }
void AdsLog::Ex(std::string_view text) {
  if (Level() > 0) Log::Exception(Tagged(text));
}

bool MediationLog::IsDebugOn() {
  AdsLogState* s = LogState();
  return s && s->mediationDebug;
}
void MediationLog::SetDebugOn(bool on) {
  if (AdsLogState* s = LogState()) s->mediationDebug = on;
}
void MediationLog::Log(std::string_view msg) {
  if (IsDebugOn()) Log::Info(msg);
}
void MediationLog::LogE(std::string_view msg) {
  // Errors depend on the debug switch too, whatever the AdsLog level.
  if (IsDebugOn()) Log::Error(msg);
}
