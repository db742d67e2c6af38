#pragma once
// A main-menu side button that slides in from the right edge and back out along authored curves.

#include "engine/core/curve.h"
#include "engine/time/tween.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

class UIMainMenuButton {
 public:
  UIMainMenuButton() = default;
  UIMainMenuButton(engine::RectTransform* rect, engine::Button* button) : rect(rect), button(button) {}

  engine::AnimationCurve showStoreAdButtonsCurve = engine::AnimationCurve({{0, 0}, {0.7f, 1.08f}, {1, 1}}, true);
  engine::AnimationCurve hideStoreAdButtonsCurve = engine::AnimationCurve({{0, 0}, {0.3f, -0.08f}, {1, 1}}, true);
  float showHideDuration = 0.35f;

  // Takes the on-screen x from where the button stands now.
  void Init(float rectXPosBehindOfTheScreen);
  void Show(bool immediately);
  void Hide(bool immediately);
  engine::Button* Button() const { return button; }
  bool IsSliding() const;

 private:
  void Slide(float from, float to, const engine::AnimationCurve& curve);
  void SetX(float x);
  engine::RectTransform* rect = nullptr;
  engine::Button* button = nullptr;
  float savedRectPosX = 0;
  float rectXPosBehindOfTheScreen = 0;
  engine::TweenCaseRef showHideCase;
};
