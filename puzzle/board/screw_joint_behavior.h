#pragma once
// The hinge that pins a plank at one of its holes while a screw is in it. The joint lives on an
// anchor body of its own (kinematic, outside the plank's hierarchy) so the pivot stays put while
// the plank turns about it.

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {
class Rigidbody2D;
class HingeJoint2D;
}  // namespace engine

class ScrewJointBehavior : public engine::Component {
 public:
  engine::Rigidbody2D* rb = nullptr;
  engine::HingeJoint2D* joint = nullptr;

  void Init();
  void SetConnectedBody(engine::Rigidbody2D* body);
  // Places the anchor at the hole and switches body and joint on.
  void EnableSimulation();
  void DisableSimulation();
  bool IsSimulating() const;

  void OnDestroy() override;

 private:
  engine::Ref<engine::GameObject> anchor_;
};
