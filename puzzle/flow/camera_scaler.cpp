/*
 * Enlarges an orthographic view that is too narrow, starting from the size read in Awake so that
 * repeated changes of aspect do not add up.
 */
#include "puzzle/flow/camera_scaler.h"

#include "engine/render/camera.h"
#include "engine/storage/player_prefs.h"

void CameraScaler::Awake() {
  if (auto* cam = GetComponent<engine::Camera>()) baseSize_ = cam->OrthographicSize();
  Apply();
}

void CameraScaler::Update() {
  auto* cam = GetComponent<engine::Camera>();
  if (cam && cam->Aspect() != lastAspect_) Apply();
}

void CameraScaler::Apply() {
  auto* cam = GetComponent<engine::Camera>();
  if (!cam) return;
  lastAspect_ = cam->Aspect();
  float size = baseSize_ > 0 ? baseSize_ : cam->OrthographicSize();
  float halfWidth = lastAspect_ * size;
  engine::PlayerPrefs::SetFloat("CameraScalerWidth", halfWidth);
  // With aspect 0.5 and size 10 the half width is 5; for a minWidth of 6 the size becomes 12.
  if (halfWidth > 0 && halfWidth < minWidth) size *= minWidth / halfWidth;
  cam->SetOrthographicSize(size);
}
