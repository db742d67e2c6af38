/*
 * Grants a skin through the skin controller and hides the offer once that skin is unlocked, using
 * an event hook held from Init until destruction.
 */
#include "economy/skins/skin_reward.h"

#include "economy/skins/skin_controller.h"
#include "engine/core/runtime.h"

SkinReward::~SkinReward() {
  // The registry's events live in the runtime; a reward outliving it has nothing to leave.
  if (hook_ && engine::Runtime::CurrentOrNull()) SkinController::SkinUnlocked().Remove(hook_);
}

void SkinReward::Init() {
  // A repeated Init would otherwise add a second listener and lose the first hook.
  if (hook_) return;
  hook_ = SkinController::SkinUnlocked().Add([this](ISkinData* skin) {
    if (!disableIfSkinIsUnlocked || !skin || skin->ID() != skinID) return;
    if (engine::GameObject* g = offer.get()) g->SetActive(false);
  });
}

void SkinReward::ApplyReward() {
  if (SkinController* skins = SkinController::Instance()) skins->UnlockSkin(skinID, true);
}

// Without a controller the offer stays enabled.
bool SkinReward::CheckDisableState() const {
  SkinController* skins = SkinController::Instance();
  return disableIfSkinIsUnlocked && skins && skins->IsSkinUnlocked(skinID);
}
