#include "startup/save/save_callback_receiver.h"

#include "engine/core/runtime.h"
#include "startup/loading/system_message.h"
#include "startup/save/save_controller.h"

namespace {
constexpr float kNotKeptSeconds = 6.0f;
engine::Routine AutoSave(float delay) {
  for (;;) {
    co_await engine::WaitForSecondsRealtime{delay};
    SaveController::Save(false, true);
  }
}
}  // namespace

void SaveCallbackReceiver::StartAutoSave(float delay) { StartRoutine(AutoSave(delay)); }

void SaveCallbackReceiver::Update() {
  if (followsEngineClock_) SaveController::UpdateTime(static_cast<float>(engine::Time::RealtimeSinceStartup()));
  // Waits for the message panel, which starts on its first frame; the game goes on either way.
  SaveStore* store = SaveController::Store();
  if (store && SystemMessage::floatingMessage() && store->TakeWriteProblem())
    SystemMessage::ShowMessage(SaveController::kNotKeptMessage, kNotKeptSeconds);
}

void SaveCallbackReceiver::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) SaveController::Save(false, true);
}

void SaveCallbackReceiver::OnApplicationQuit() {
  // The process may end right after this hook, so every write is done before it returns.
  SaveController::Save(false, false);
  SaveController::WaitForPendingWrites();
}
