#pragma once
// One flattened UI element: what drawing and hit-testing need of it.

#include "engine/render/rect.h"
#include "engine/ui/affine2d.h"

namespace engine {

class GameObject;

struct UiNode {
  GameObject* object = nullptr;
  Affine2D toScreen;
  Rect localRect;
  float alpha = 1;
  float scaleFactor = 1;
  bool blocksRaycasts = true;
  bool interactable = true;
  bool raycastEnabled = true;  // no disabled GraphicRaycaster above it
  bool clipped = false;
  Rect clip;  // screen pixels, when clipped
};

}  // namespace engine
