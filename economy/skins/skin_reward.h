#pragma once
// An offer's reward that grants a skin (unlocked and selected); the offer can hide itself once the
// skin is owned, however it came to be owned.

#include <string>

#include "economy/rewards.h"
#include "engine/core/game_object.h"

class SkinReward : public Reward {
 public:
  std::string skinID;
  bool disableIfSkinIsUnlocked = false;
  // The offer's own object, deactivated when the skin gets unlocked (may be null).
  engine::Ref<engine::GameObject> offer;

  ~SkinReward() override;
  // Starts listening for unlocks.
  void Init() override;
  void ApplyReward() override;
  bool CheckDisableState() const override;

 private:
  int hook_ = 0;
};
