#pragma once
// Feeds a recording to an input system frame by frame.

#include <cstddef>

#include "engine/input/input_recording.h"

namespace engine {

class InputSystem;

class InputPlayer {
 public:
  explicit InputPlayer(InputRecording recording) : recording_(std::move(recording)) {}
  // Queues the events stamped with the next frame; call once per frame before the events are taken.
  void Feed(InputSystem& input);
  bool Finished() const { return next_ >= recording_.Events().size(); }
  int Frame() const { return frame_; }

 private:
  InputRecording recording_;
  size_t next_ = 0;
  int frame_ = 0;
};

}  // namespace engine
