#pragma once
// A list of frame-stamped pointer events: what a session's input was, to replay it exactly. Frame 0 is
// the first frame after recording (or playback) started.

#include <string>
#include <vector>

#include "engine/input/pointer_event.h"

namespace engine {

struct RecordedEvent {
  int frame = 0;
  PointerEvent event;
  constexpr bool operator==(const RecordedEvent&) const = default;
};

class InputRecording {
 public:
  void Add(int frame, PointerEvent event) { events_.push_back({frame, event}); }
  const std::vector<RecordedEvent>& Events() const { return events_; }
  bool Empty() const { return events_.empty(); }
  // The last stamped frame (-1 when empty).
  int LastFrame() const { return events_.empty() ? -1 : events_.back().frame; }
  bool operator==(const InputRecording&) const = default;

  // {"version": 1, "events": [{"frame": 3, "type": "down", "x": 120.5, "y": 300}, ...]}
  std::string ToJson() const;
  // False (logged) on malformed text; out is left unchanged then.
  static bool FromJson(const std::string& text, InputRecording& out);
  bool Save(const std::string& path) const;
  static bool Load(const std::string& path, InputRecording& out);

 private:
  std::vector<RecordedEvent> events_;
};

}  // namespace engine
