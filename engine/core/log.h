#pragma once
// Levelled logging. Lines go to stderr and to any installed sinks (tests capture them).

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogType { Exception = 1, Error = 2, Warning = 3, Info = 4 };

class Log {
 public:
  // A line is written when the current level is at least its type's value; starts at 4 (everything).
  static void SetLevel(int level);
  static int Level();

  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Exception(std::string_view text);
  static void Write(LogType type, std::string_view text);

  // When false nothing is echoed to stderr (sinks still see every line).
  static void SetEcho(bool echo);

  using Sink = std::function<void(LogType, const std::string&)>;
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

// Records every line written while it lives; used by tests to assert on messages.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Line {
    LogType type;
    std::string text;
  };
  std::vector<Line> Lines() const;
  bool Contains(std::string_view fragment) const;
  int Count(std::string_view fragment) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
  int sink_ = 0;
};

}  // namespace engine
