/*
 * Routes vibration requests to one wrapper, subject to the player's on/off setting. Init loads the
 * setting and chooses the wrapper, and has to run before patterns are registered, because
 * registrations without a wrapper are dropped. All state sits in the current runtime, so without
 * one, play calls do nothing and queries return false or null.
 */
#include "framework/haptic/haptic.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/haptics/controller_rumble.h"
#include "engine/haptics/vibrator.h"
#include "startup/save/save_controller.h"
#include "framework/haptic/android_haptic_wrapper.h"
#include "framework/haptic/desktop_haptic_wrapper.h"
#include "framework/haptic/haptic_save.h"

namespace {

struct HapticState {
  bool isActive = true;
  bool IsInitialized = false;
  bool VerboseLogging = false;
  std::unique_ptr<IHapticWrapper> WRAPPER;
  // Waits here from SetWrapper until the next Init moves it into WRAPPER.
  std::unique_ptr<IHapticWrapper> injected;
  HapticSave* save = nullptr;
  engine::Event<bool> stateChanged;
};

HapticState* CurrentHapticState() {
  engine::Runtime* rt = engine::Runtime::CurrentOrNull();
  return rt ? &rt->Static<HapticState>() : nullptr;
}

// The phone's vibrator where there is one, else a connected controller's rumble, else nothing.
std::unique_ptr<IHapticWrapper> PlatformWrapper() {
  if (auto vibrator = engine::PlatformVibrator()) return std::make_unique<AndroidHapticWrapper>(std::move(vibrator));
  auto rumble = std::make_shared<engine::ControllerRumble>();
  if (rumble->Present()) return std::make_unique<DesktopHapticWrapper>(std::move(rumble));
  return nullptr;
}

}  // namespace

void Haptic::Init() {
  HapticState* s = CurrentHapticState();
  if (!s) return;
  s->save = SaveController::GetSaveObject<HapticSave>("haptic");
  s->isActive = s->save ? s->save->IsActive : true;
  // The injected wrapper is moved out, so it serves one Init; a further Init goes back to the
  // platform's choice unless another is set. Replacing WRAPPER also discards the patterns
  // registered with the old one.
  s->WRAPPER = s->injected ? std::move(s->injected) : PlatformWrapper();
  if (s->WRAPPER) {
    s->WRAPPER->Init();
    // Means that a wrapper was found, not that its own Init succeeded; wrappers only log their
    // failures.
    s->IsInitialized = true;
  } else {
    engine::Log::Warning("[Haptic]: Unsupported platform");
  }
}

void Haptic::SetWrapper(std::unique_ptr<IHapticWrapper> wrapper) {
  if (HapticState* s = CurrentHapticState()) s->injected = std::move(wrapper);
}

void Haptic::EnableVerboseLogging() {
  if (HapticState* s = CurrentHapticState()) s->VerboseLogging = true;
}

bool Haptic::IsActive() {
  HapticState* s = CurrentHapticState();
  return s && s->isActive;
}

void Haptic::SetIsActive(bool value) {
  HapticState* s = CurrentHapticState();
  if (!s) return;
  s->isActive = value;
  if (s->save) {
    s->save->IsActive = value;
    SaveController::MarkAsSaveIsRequired();
  }
  if (s->VerboseLogging)
    engine::Log::Info(std::string("[Haptic]: Haptic state changed: ") + (value ? "Active" : "Disabled"));
  // Invoked last, so listeners already see the new setting and the updated save record. It also
  // fires when the value has not changed.
  s->stateChanged.Invoke(value);
}

bool Haptic::IsInitialized() {
  HapticState* s = CurrentHapticState();
  return s && s->IsInitialized;
}

void Haptic::RegisterPattern(const HapticPattern& hapticPattern) {
  HapticState* s = CurrentHapticState();
  if (s && s->WRAPPER) s->WRAPPER->RegisterPattern(hapticPattern);
}

void Haptic::Play(const HapticData& hapticData) { Play(hapticData.Duration, hapticData.Intensity); }

void Haptic::Play(float duration, float intensity) {
  HapticState* s = CurrentHapticState();
  // Written as a negated comparison so that a NaN duration is rejected along with zero and
  // negative ones.
  if (!s || !s->isActive || !(duration > 0) || !s->WRAPPER) return;
  s->WRAPPER->Play(duration, intensity);
}

// Only the id is used; the events played are those registered under it, not the ones in this
// argument.
void Haptic::Play(const HapticPattern& pattern) { Play(pattern.ID); }

void Haptic::Play(const std::string& patternID) {
  HapticState* s = CurrentHapticState();
  if (!s || !s->isActive || !s->WRAPPER) return;
  s->WRAPPER->PlayPattern(patternID);
}

engine::Event<bool>& Haptic::StateChanged() {
  static engine::Event<bool> detached;  // only reached without a runtime
  HapticState* s = CurrentHapticState();
  return s ? s->stateChanged : detached;
}

IHapticWrapper* Haptic::Wrapper() {
  HapticState* s = CurrentHapticState();
  return s ? s->WRAPPER.get() : nullptr;
}

void Haptic::UnloadStatic() {
  // Assigning a fresh state destroys the wrapper, forgets the save pointer and puts the setting
  // back to on until the next Init.
  if (HapticState* s = CurrentHapticState()) *s = HapticState{};
}
