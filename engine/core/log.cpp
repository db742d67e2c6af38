/*
 * Filters a line by level, echoes it to stderr and passes it to a copy of the sink list, all
 * through one process-wide state. Its mutex guards the list, and its dispatch lock spans the sink
 * calls. Where both are held, dispatch is taken first; the opposite order could deadlock.
 * LogCapture is itself a sink, with a separate lock for its lines.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace engine {

namespace {
struct LogState {
  std::mutex mutex;
  // Held while sinks run, so a sink is never removed (and its owner freed) during a call.
  std::recursive_mutex dispatch;
  int level = 4;
  bool echo = true;
  int nextSink = 1;
  std::vector<std::pair<int, Log::Sink>> sinks;
  LogState() {
    // Read once, when the state is built; a value starting with 1 silences stderr until
    // SetEcho(true).
    if (const char* quiet = std::getenv("SCREWS_QUIET_LOG"); quiet && *quiet == '1') echo = false;
  }
};
LogState& CurrentLogState() {
  // Built on first use, so logging also works from the constructors of other static objects.
  static LogState state;
  return state;
}
const char* Tag(LogType t) {
  switch (t) {
    case LogType::Exception: return "EXCEPTION";
    case LogType::Error: return "ERROR";
    case LogType::Warning: return "WARN";
    case LogType::Info: return "INFO";
  }
  return "";
}
}  // namespace

void Log::SetLevel(int level) { CurrentLogState().level = level; }
int Log::Level() { return CurrentLogState().level; }
void Log::SetEcho(bool echo) { CurrentLogState().echo = echo; }

void Log::Info(std::string_view text) { Write(LogType::Info, text); }
void Log::Warning(std::string_view text) { Write(LogType::Warning, text); }
void Log::Error(std::string_view text) { Write(LogType::Error, text); }
void Log::Exception(std::string_view text) { Write(LogType::Exception, text); }

void Log::Write(LogType type, std::string_view text) {
  auto& s = CurrentLogState();
  std::lock_guard dispatch(s.dispatch);
  std::vector<std::pair<int, Sink>> sinks;
  {
    std::lock_guard lock(s.mutex);
    // Lower values are more severe: at level 2, Error (2) passes and Warning (3) is dropped.
    if (s.level < static_cast<int>(type)) return;
    // The length is passed because a string_view need not end in a null character.
    if (s.echo) std::fprintf(stderr, "[%s] %.*s\n", Tag(type), static_cast<int>(text.size()), text.data());
    if (s.sinks.empty()) return;
    // Copied so that sinks run without the mutex: one may log or add a sink without deadlock, and
    // a sink added then sees lines from the next write on.
    sinks = s.sinks;
  }
  std::string line(text);
  for (auto& [id, sink] : sinks) sink(type, line);
}

int Log::AddSink(Sink sink) {
  auto& s = CurrentLogState();
  std::lock_guard lock(s.mutex);
  int id = s.nextSink++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  auto& s = CurrentLogState();
  std::lock_guard dispatch(s.dispatch);
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [id](auto& p) { return p.first == id; });
}

LogCapture::LogCapture() {
  // The sink holds this, so the destructor has to remove it before lines_ and mutex_ go.
  sink_ = Log::AddSink([this](LogType t, const std::string& text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({t, text});
  });
}
LogCapture::~LogCapture() { Log::RemoveSink(sink_); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

int LogCapture::Count(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
