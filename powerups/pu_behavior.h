#pragma once
// Base of a power-up's behaviour: the work one kind does, and its selected, busy and dirty state
// that the panels read.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/time/tween.h"

class IClickableObject;
struct PUSettings;

// A running timed effect: ends after `duration` seconds of scaled time.
class PUTimer {
 public:
  PUTimer(float duration, std::function<void()> onCompleted);
  ~PUTimer() { Disable(); }

  float duration = 0;
  double startTime = 0;
  engine::TweenCaseRef delayTweenCase;
  bool isActive = true;

  // Elapsed part, 0..1.
  float State() const;
  // Remaining whole seconds as text.
  std::string Seconds() const;
  void Disable();
};

class PUBehavior : public engine::Component {
 public:
  PUSettings* settings = nullptr;
  engine::Event<bool> SelectStateChanged;

  virtual void Init() {}
  virtual bool Activate() { return false; }
  virtual bool ApplyToElement(IClickableObject* clickableObject, engine::Vec3 clickPosition);
  virtual void OnSelected();
  virtual void OnDeselected();
  virtual bool IsActive() const { return true; }
  virtual bool IsSelectable() const { return false; }
  virtual std::string GetFloatingMessage() const;
  virtual PUTimer* GetTimer() { return nullptr; }
  virtual void ResetBehavior() {}

  bool IsBusy() const { return isBusy; }
  void SetBusy(bool busy) {
    isBusy = busy;
    isDirty = true;
  }
  bool IsSelected() const { return isSelected; }
  void SetSelected(bool selected) {
    isSelected = selected;
    isDirty = true;
  }
  bool IsDirty() const { return isDirty; }
  void SetDirty() { isDirty = true; }
  void OnRedrawn() { isDirty = false; }

 protected:
  // Plays the kind's authored particle effect at a point; null when it has none.
  void PlayParticle(engine::Vec3 position, engine::Color* tint = nullptr, float rotation = 0) const;

 private:
  bool isBusy = false;
  bool isSelected = false;
  bool isDirty = true;
};
