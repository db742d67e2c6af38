#pragma once
// The safe-area component of the publisher's screens. It moves nothing: on desktop windows there is
// no notch, and the only rule known is the inset helper below, kept for layouts that ask for it.

#include "engine/core/component.h"

class UIAdjustRectTransformForSafeArea : public engine::Component {
 public:
  bool top = true;
  bool bottom = true;

  void Start() override {}
  void OnApplicationFocus(bool) override {}
  void Adjust() {}

  // 132 pixels at each flagged edge for screens taller than 1980 pixels, else 0.
  static int TopInset(int screenHeight, bool top) { return top && screenHeight > 1980 ? 132 : 0; }
  static int BottomInset(int screenHeight, bool bottom) { return bottom && screenHeight > 1980 ? 132 : 0; }
};
