#pragma once
// An on/off switch whose background colour, handle position and icons animate between the two states.

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace engine {
class Graphic;
class Image;
class RectTransform;
}  // namespace engine

class ToggleController : public engine::Component {
 public:
  bool isOn = false;
  engine::Color onColorBg = engine::Color::Hex(0x4CD964);
  engine::Color offColorBg = engine::Color::Hex(0xB0B0B0);
  engine::Image* toggleBgImage = nullptr;
  engine::RectTransform* handle = nullptr;
  float onPosX = 40;
  float offPosX = -40;
  std::vector<engine::SpritePtr> bgSprites;  // off, on
  engine::Graphic* onIcon = nullptr;
  engine::Graphic* offIcon = nullptr;
  float speed = 4;
  float t = 0;
  bool switching = false;
  std::function<void(bool)> OnValueChange;

  // Starts an animated switch to the other state.
  void Switching() { switching = true; }
  // Animated: one frame of the move away from toggleStatus (flipping at the end). Not animated: shows
  // toggleStatus at once.
  void Toggle(bool toggleStatus, bool isAnimation);

  void Awake() override { offPosX = -onPosX; }
  void Start() override;
  void Update() override;

 private:
  float Step();
  void Finish();
  void ShowState(bool on);
  void UpdateSprite();
};
