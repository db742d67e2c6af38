#pragma once
// Lives on the save store's hidden object: saves when the app loses focus or quits, runs the
// auto-save routine and keeps the store's clock on the engine's time.

#include "engine/core/component.h"

class SaveCallbackReceiver : public engine::Component {
 public:
  // Saves every delay seconds of real time: a time scale of 0 (an ad on screen) must not stop it.
  void StartAutoSave(float delay);
  void SetFollowsEngineClock(bool follows) { followsEngineClock_ = follows; }

  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationQuit() override;

 private:
  bool followsEngineClock_ = true;
};
