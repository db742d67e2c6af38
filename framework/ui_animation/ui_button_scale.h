#pragma once
// A breathing pulse: the scale shrinks from OriginScale x ZoomOutScale to OriginScale x ZoomInScale and
// back, at its speeds per second of game time (0.72 to 0.8 at 0.1 per second with the defaults).

#include "engine/core/component.h"
#include "engine/core/math.h"

class UIButtonScale : public engine::Component {
 public:
  float ZoomOutScale = 1.0f;
  float ZoomOutSpeed = 0.1f;
  float ZoomInScale = 0.9f;
  float ZoomInSpeed = 0.1f;
  float OriginScale = 0.8f;
  bool IsZoomIn = true;
  engine::Vec3 VZoomInScale;
  engine::Vec3 VZoomOutScale;

  void OnEnable() override;
  void Start() override;
  void Update() override;
};
