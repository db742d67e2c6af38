#pragma once
// Turns at most one press per frame into one action on the board: a click on the topmost clickable,
// a power-up use on it, or a screw move into a tapped base hole.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace engine {
class Collider2D;
}

class IClickableObject;

class RaycastController : public engine::Component {
 public:
  void Init();
  static void Enable();
  static void Disable();
  static bool IsActive();
  static engine::Event<>& OnInputActivated();

  // The clickables whose colliders overlap the circle on the mask's layers, depth-sorted into out.
  static void HasOverlapCircle2D(engine::Vec2 point, float radius, uint32_t mask, std::vector<IClickableObject*>& out);
  // The clickables on the colliders' own objects, depth-sorted (topmost first).
  static void ProcessRaycastColliders2D(const std::vector<engine::Collider2D*>& colliders,
                                        std::vector<IClickableObject*>& out);
  // Handles a press at a screen position (Update calls it for the frame's press).
  void HandlePress(engine::Vec2 screenPosition);

  void Update() override;

 private:
  void HandleClickable(IClickableObject* clickable, engine::Vec3 position);
  std::vector<engine::Collider2D*> colliders_;
  std::vector<IClickableObject*> clickables_;
  std::vector<IClickableObject*> around_;
};
