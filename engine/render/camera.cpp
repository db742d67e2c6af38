/*
 * Converts between world units and drawable pixels for an orthographic view. Cameras add
 * themselves to the render registry when built and leave it when destroyed, and Main searches that
 * list. The scale comes from the screen height alone, so a wider screen shows more of the world at
 * the same size.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/platform/screen.h"
#include "engine/render/render_registry.h"

namespace engine {

Camera::Camera() { RenderRegistry::Get().cameras.push_back(this); }

Camera::~Camera() {
  if (auto* reg = RenderRegistry::Find()) std::erase(reg->cameras, this);
}

Camera* Camera::Main() {
  auto* reg = RenderRegistry::Find();
  if (!reg) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : reg->cameras) {
    if (c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
    if (c->gameObject()->Tag() == kMainCameraTag) return c;
    if (!first) first = c;
  }
  return first;
}

float Camera::Aspect() const { return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()); }

float Camera::PixelsPerUnit() const { return Screen::Height() / (2.0f * orthographicSize_); }

Vec3 Camera::ScreenToWorldPoint(Vec2 screenPixel) const {
  Vec3 cam = transform()->Position();
  // On a 720 x 1280 screen with size 5 this is 128 pixels per unit, so pixel (0, 0) lies 2.8125
  // units left of the camera and 5 above it.
  float ppu = PixelsPerUnit();
  float x = cam.x + (screenPixel.x - Screen::Width() * 0.5f) / ppu;
  float y = cam.y + (Screen::Height() * 0.5f - screenPixel.y) / ppu;
  return {x, y, cam.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 cam = transform()->Position();
  float ppu = PixelsPerUnit();
  return {Screen::Width() * 0.5f + (world.x - cam.x) * ppu, Screen::Height() * 0.5f - (world.y - cam.y) * ppu,
          world.z - cam.z};
}

Rect Camera::WorldViewRect() const {
  Vec3 cam = transform()->Position();
  float h = orthographicSize_ * 2, w = h * Aspect();
  return {cam.x - w * 0.5f, cam.y - h * 0.5f, w, h};
}

}  // namespace engine
