#pragma once
// The four power-up behaviours: three are selected and then applied to the next tapped board
// object, the timer freeze works at once.

#include <memory>

#include "powerups/pu_behavior.h"

// Base of the three selectable kinds: selecting one drops the lifted screw.
class PUSelectableBehavior : public PUBehavior {
 public:
  bool Activate() override { return true; }
  bool IsSelectable() const override { return true; }
  void OnSelected() override;
};

// Removes a tapped plank at once; it counts as cleared.
class PUDestroyPlankBehavior : public PUSelectableBehavior {
 public:
  static constexpr float PARTICLE_DEPTH = -0.5f;
  bool ApplyToElement(IClickableObject* clickableObject, engine::Vec3 clickPosition) override;
};

// Drills a new base hole at a tapped free spot of the board.
class PUExtraHoleBehavior : public PUSelectableBehavior {
 public:
  // Nothing but the board may lie this close to the new hole.
  static constexpr float FREE_RADIUS = 0.4f;
  static constexpr float PARTICLE_DEPTH = 0.9f;
  bool ApplyToElement(IClickableObject* clickableObject, engine::Vec3 clickPosition) override;
};

// Takes a tapped screw out of the board; every screw is highlighted while it is selected.
class PURemoveScrewBehavior : public PUSelectableBehavior {
 public:
  void OnSelected() override;
  void OnDeselected() override;
  bool ApplyToElement(IClickableObject* clickableObject, engine::Vec3 clickPosition) override;
};

// Stops the level timer for the authored time.
class PUTimerBehavior : public PUBehavior {
 public:
  bool IsActive() const override;
  bool Activate() override;
  PUTimer* GetTimer() override { return timer_.get(); }
  void ResetBehavior() override;
  void OnDestroy() override { timer_.reset(); }

 private:
  std::unique_ptr<PUTimer> timer_;
};
