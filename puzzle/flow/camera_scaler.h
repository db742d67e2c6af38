#pragma once
// Keeps at least minWidth world units visible on each side of the board's centre, whatever the
// window's shape.

#include "engine/core/component.h"

class CameraScaler : public engine::Component {
 public:
  float minWidth = 6;

  void Awake() override;
  // Window shapes change on the desktop; the camera follows.
  void Update() override;

 private:
  void Apply();
  float baseSize_ = 0;
  float lastAspect_ = 0;
};
