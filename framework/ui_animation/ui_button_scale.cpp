/*
 * Pulses an object's scale between two bounds worked out in Start, with IsZoomIn holding the
 * direction.
 */
#include "framework/ui_animation/ui_button_scale.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

void UIButtonScale::OnEnable() { transform()->SetLocalScale(engine::Vec3::One() * OriginScale); }

void UIButtonScale::Start() {
  VZoomInScale = engine::Vec3::One() * (OriginScale * ZoomInScale);
  VZoomOutScale = engine::Vec3::One() * (OriginScale * ZoomOutScale);
}

void UIButtonScale::Update() {
  float d = engine::Time::DeltaTime();
  engine::Vec3 s = transform()->LocalScale();
  if (IsZoomIn) {
    s -= engine::Vec3::One() * (d * ZoomInSpeed);
    // z stands for all three axes, which change by equal steps. Setting the bound itself keeps a
    // long frame from overshooting.
    if (s.z <= VZoomInScale.z) {
      s = VZoomInScale;
      IsZoomIn = false;
    }
  } else {
    s += engine::Vec3::One() * (d * ZoomOutSpeed);
    if (s.z >= VZoomOutScale.z) {
      s = VZoomOutScale;
      IsZoomIn = true;
    }
  }
  transform()->SetLocalScale(s);
}
