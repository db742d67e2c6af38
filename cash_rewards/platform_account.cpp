/*
 * Keeps a per-runtime pointer to the payout account record in the save store. Init fetches it,
 * Save hands it to callers, and UnloadStatic drops it, after which Save gives null until the next
 * Init.
 */
#include "cash_rewards/platform_account.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "startup/save/save_controller.h"

namespace {
struct PlatformAccountState {
  PlatformAccountSave* save = nullptr;
};
PlatformAccountState& CurrentPlatformAccountState() { return engine::Runtime::Current().Static<PlatformAccountState>(); }

const char* const kPlatformNames[PLATFORM_TYPE_COUNT] = {"PayPal", "CashApp", "Amazon", "VISA", "GooglePlay",
                                                         "MasterCard"};
}  // namespace

const char* PlatformTypeName(PlatformType type) {
  int i = static_cast<int>(type);
  // An out-of-range value gets the first name, matching the fallback in Platform().
  return i >= 0 && i < PLATFORM_TYPE_COUNT ? kPlatformNames[i] : kPlatformNames[0];
}

void PlatformAccountSave::ResetSave() {
  Type = 0;
  Address.clear();
  Name.clear();
}

// Leaves the stored number as it is: 9 reads as PayPal, but Type stays 9.
PlatformType PlatformAccountSave::Platform() const {
  // A hand-edited or damaged record may carry any number.
  return Type >= 0 && Type < PLATFORM_TYPE_COUNT ? static_cast<PlatformType>(Type) : PlatformType::PayPal;
}

void PlatformAccountController::Init() {
  CurrentPlatformAccountState().save = SaveController::GetSaveObject<PlatformAccountSave>(SAVE_KEY);
  if (!CurrentPlatformAccountState().save) engine::Log::Warning("[Platform Account]: the save store is not loaded");
}

PlatformAccountSave* PlatformAccountController::Save() {
  PlatformAccountState* s = engine::Runtime::Current().FindStatic<PlatformAccountState>();
  return s ? s->save : nullptr;
}

// Clears only the pointer; the record itself is not deleted here.
void PlatformAccountController::UnloadStatic() { CurrentPlatformAccountState().save = nullptr; }
