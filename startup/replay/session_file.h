#pragma once
// A recorded session: what a run was started with and everything from outside that changed its
// course, frame by frame, with the hash of the game state after each frame. Written as JSON with a
// checksum over its content; the layout is described in the README ("Recorded sessions").

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/input_recording.h"

// Something the platform did to the application, applied before the frame it is stamped with.
struct SessionAppEvent {
  enum class Kind { Focus, Pause, Size };
  int frame = 0;
  Kind kind = Kind::Focus;
  // Focus and Pause: 1 or 0. Size: width and height in pixels.
  int a = 0;
  int b = 0;
  bool operator==(const SessionAppEvent&) const = default;
};

// One reading of the wall clock (nanoseconds since the Unix epoch), taken during the frame stamped.
struct SessionClockReading {
  int frame = 0;
  int64_t ns = 0;
  bool operator==(const SessionClockReading&) const = default;
};

struct SessionFile {
  static constexpr const char* kFormat = "screws-session";
  static constexpr int kVersion = 1;

  std::string build;
  int width = 0;
  int height = 0;
  float frameTime = 1.0f / 60.0f;
  uint64_t gameplaySeed = 0;
  uint64_t cosmeticSeed = 0;
  engine::InputRecording input;
  std::vector<SessionAppEvent> app;
  std::vector<SessionClockReading> clock;
  // The state hash after each frame; its size is the session's length in frames.
  std::vector<uint64_t> frameHashes;
  bool operator==(const SessionFile&) const = default;

  int Frames() const { return static_cast<int>(frameHashes.size()); }
  uint64_t EndHash() const { return frameHashes.empty() ? 0 : frameHashes.back(); }

  std::string ToJson() const;
  // Empty when the text is a whole session of this format version and of the build given; else the
  // reason it is refused (out is left unchanged then).
  static std::string FromJson(const std::string& text, const std::string& expectedBuild, SessionFile& out);
  bool Save(const std::string& path) const;
  static std::string Load(const std::string& path, const std::string& expectedBuild, SessionFile& out);
};

// "0123456789abcdef": hashes as the file and the messages show them.
std::string HashText(uint64_t hash);
