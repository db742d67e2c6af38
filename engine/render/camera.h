#pragma once
// An orthographic 2D camera. It sits at its transform's position and looks along +z, so objects with a
// larger z are farther away; its rotation is ignored (the board is never turned). Screen points are drawable pixels with the origin at the top-left and y
// down; world y goes up.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"

namespace engine {

class Camera : public Component {
 public:
  Camera();
  ~Camera() override;

  // The enabled camera tagged "MainCamera", else the first enabled camera; null when there is none.
  static Camera* Main();

  // Half the visible height in world units.
  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size > 1e-4f ? size : 1e-4f; }
  Color BackgroundColor() const { return background_; }
  void SetBackgroundColor(Color c) { background_ = c; }

  // Width over height of the screen.
  float Aspect() const;
  // Screen pixels per world unit.
  float PixelsPerUnit() const;
  // The world point under a screen pixel, on the camera's plane (z = the camera's z).
  Vec3 ScreenToWorldPoint(Vec2 screenPixel) const;
  // The screen pixel of a world point; z is the point's distance in front of the camera.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // The world rectangle the camera shows.
  Rect WorldViewRect() const;

  static constexpr const char* kMainCameraTag = "MainCamera";

 private:
  float orthographicSize_ = 5;
  Color background_{0.19f, 0.30f, 0.47f, 1};
};

}  // namespace engine
