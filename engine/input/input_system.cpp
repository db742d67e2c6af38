/*
 * Turns queued input into the state of one frame. BeginFrame first lets the player queue its
 * events, then moves the pending wheel, text, erase and back input over, and last takes pointer
 * events until a second press turns up. Events played back go through the same queue as live ones.
 */
#include "engine/input/input_system.h"

#include "engine/core/runtime.h"

namespace engine {

void InputPlayer::Feed(InputSystem& input) {
  const auto& events = recording_.Events();
  while (next_ < events.size() && events[next_].frame <= frame_) input.Queue(events[next_++].event);
  ++frame_;
}

InputSystem::InputSystem() : actions_(InputActionAsset::CreateDefault()) {
  actions_->Enable();
  queue_.reserve(64);
}
InputSystem::~InputSystem() = default;

InputSystem* InputSystem::Instance() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->GetService<InputSystem>() : nullptr;
}

void InputSystem::BeginFrame() {
  if (player_) {
    player_->Feed(*this);
    // The player's last events are already in the queue, so it can go before they are taken.
    if (player_->Finished()) player_.reset();
  }
  frameEvents_.clear();
  scrollDelta_ = pendingScroll_;
  pendingScroll_ = 0;
  textThisFrame_ = std::move(pendingText_);
  pendingText_.clear();
  erasesThisFrame_ = pendingErase_;
  pendingErase_ = 0;
  backThisFrame_ = pendingBack_ > 0;
  if (pendingBack_ > 0) --pendingBack_;
  pressedThisFrame_ = false;
  releasedThisFrame_ = false;
  // A press the UI took stays taken until its release has been seen for a frame.
  if (!pressed_) pressConsumed_ = false;
  bool tookPress = false;
  while (queueHead_ < queue_.size()) {
    const PointerEvent e = queue_[queueHead_];
    // For Down, Up, Down the first two are taken and the last Down waits with everything behind
    // it, which keeps the order.
    if (e.type == PointerEventType::Down && tookPress) break;
    ++queueHead_;
    frameEvents_.push_back(e);
    if (recording_) recorded_.Add(frame_ - recordStart_, e);
    position_ = e.position;
    switch (e.type) {
      case PointerEventType::Down:
        tookPress = true;
        // A Down while already pressed is no new press, yet it uses up this frame's one press.
        if (!pressed_) {
          pressed_ = true;
          pressedThisFrame_ = true;
          pressConsumed_ = false;
        }
        break;
      case PointerEventType::Up:
        if (pressed_) {
          pressed_ = false;
          releasedThisFrame_ = true;
        }
        break;
      case PointerEventType::Move: break;
    }
  }
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(queueHead_));
  queueHead_ = 0;
  ++frame_;
}

void InputSystem::StartRecording() {
  recording_ = true;
  // frame_ goes up at the end of BeginFrame, so it already holds the next frame's number and that
  // frame's events are stamped 0.
  recordStart_ = frame_;
  recorded_ = {};
}

InputRecording InputSystem::StopRecording() {
  recording_ = false;
  return std::move(recorded_);
}

void InputSystem::Play(InputRecording recording) { player_ = std::make_unique<InputPlayer>(std::move(recording)); }

}  // namespace engine
