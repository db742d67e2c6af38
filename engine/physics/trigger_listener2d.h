#pragma once
// Implemented by components that want to hear when a collider of their object starts or stops
// overlapping a trigger (or, on a trigger's object, when another collider does).

namespace engine {

class Collider2D;

class ITriggerListener2D {
 public:
  virtual ~ITriggerListener2D() = default;
  // Called after the physics step; `other` is the collider on the far side of the contact.
  virtual void OnTriggerEnter2D(Collider2D* other) = 0;
  virtual void OnTriggerExit2D(Collider2D* other) = 0;
};

}  // namespace engine
