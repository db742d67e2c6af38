#pragma once
// Pointer input as a queue of events, turned into per-frame state once at the start of each frame.
// The SDL backend (mouse, and the first touch finger) and tests or tools queue events the same way.
// Each frame takes at most one press: later presses wait for the next frames, so a recorded list of
// inputs replays a session exactly.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/service.h"
#include "engine/input/input_action.h"
#include "engine/input/input_player.h"
#include "engine/input/input_recording.h"
#include "engine/input/pointer_event.h"

namespace engine {

class InputSystem : public Service {
 public:
  InputSystem();
  ~InputSystem() override;

  // The current runtime's input system, or null.
  static InputSystem* Instance();

  int Order() const override { return -200; }
  void BeginFrame() override;

  void QueuePointerDown(Vec2 screenPosition) { Queue({PointerEventType::Down, screenPosition}); }
  void QueuePointerUp(Vec2 screenPosition) { Queue({PointerEventType::Up, screenPosition}); }
  void QueuePointerMove(Vec2 screenPosition) { Queue({PointerEventType::Move, screenPosition}); }
  void Queue(PointerEvent event) { queue_.push_back(event); }  // kept storage: taps allocate nothing
  // Mouse-wheel steps (positive: scrolled up, away from the user) and presses of the back key (Esc),
  // taken by the next frame: all wheel steps at once, one back press per frame.
  void QueueScroll(float steps) { pendingScroll_ += steps; }
  void QueueBack() { ++pendingBack_; }
  size_t PendingCount() const { return queue_.size() - queueHead_; }
  // Typed text (UTF-8, as the platform composed it) and presses of the erase key, taken whole by the
  // next frame for the focused text field.
  void QueueText(std::string_view utf8) { pendingText_.append(utf8); }
  void QueueTextErase() { ++pendingErase_; }
  const std::string& TextThisFrame() const { return textThisFrame_; }
  int ErasesThisFrame() const { return erasesThisFrame_; }

  // State of this frame.
  Vec2 PointerPosition() const { return position_; }
  bool IsPressed() const { return pressed_; }
  bool WasPressedThisFrame() const { return pressedThisFrame_; }
  bool WasReleasedThisFrame() const { return releasedThisFrame_; }
  float ScrollDelta() const { return scrollDelta_; }
  bool WasBackPressedThisFrame() const { return backThisFrame_; }
  // The events taken this frame, in order (the UI reads them to follow presses and drags).
  const std::vector<PointerEvent>& FrameEvents() const { return frameEvents_; }
  // Frames started since the service was created.
  int FrameIndex() const { return frame_; }

  // The UI took the current press: until it is released it does not reach named actions.
  void ConsumePress() { pressConsumed_ = true; }
  bool PressConsumed() const { return pressConsumed_; }

  // The default set with "Point" and "Click", enabled.
  InputActionAsset& Actions() { return *actions_; }
  const std::shared_ptr<InputActionAsset>& ActionsPtr() const { return actions_; }

  // Recording keeps every event as it is taken, stamped with the frame (0 = next frame).
  void StartRecording();
  InputRecording StopRecording();
  bool IsRecording() const { return recording_; }
  // Feeds a recording back, event by event, on the frames it was taken (0 = next frame).
  void Play(InputRecording recording);
  bool IsPlaying() const { return player_ && !player_->Finished(); }

 private:
  // Events not taken yet start at queueHead_; taken ones leave at the end of BeginFrame.
  std::vector<PointerEvent> queue_;
  size_t queueHead_ = 0;
  std::vector<PointerEvent> frameEvents_;
  Vec2 position_;
  bool pressed_ = false;
  bool pressedThisFrame_ = false;
  bool releasedThisFrame_ = false;
  bool pressConsumed_ = false;
  float pendingScroll_ = 0;
  float scrollDelta_ = 0;
  int pendingBack_ = 0;
  std::string pendingText_, textThisFrame_;
  int pendingErase_ = 0;
  int erasesThisFrame_ = 0;
  bool backThisFrame_ = false;
  int frame_ = 0;
  std::shared_ptr<InputActionAsset> actions_;
  bool recording_ = false;
  int recordStart_ = 0;
  InputRecording recorded_;
  std::unique_ptr<InputPlayer> player_;
};

}  // namespace engine
