#pragma once
// Pins the Rigidbody2D on this object to a connected body (or to the world when none) at one point,
// leaving them free to turn about it. Enabled and disabled with the component.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/physics_types.h"

namespace engine {

class PhysicsWorld;
class Rigidbody2D;
struct JointState;

class HingeJoint2D : public Component {
 public:
  ~HingeJoint2D() override;

  Rigidbody2D* ConnectedBody() const { return connectedBody_.get(); }
  void SetConnectedBody(Rigidbody2D* body);
  // The pivot in this object's local units.
  Vec2 Anchor() const { return anchor_; }
  void SetAnchor(Vec2 anchor);
  // The pivot in the connected body's local units (world units without a connected body). Unless
  // set, it is worked out from the anchor's world point whenever the joint is (re)made.
  Vec2 ConnectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(Vec2 anchor);
  bool AutoConfigureConnectedAnchor() const { return autoConfigure_; }
  void SetAutoConfigureConnectedAnchor(bool autoConfigure);
  // Whether the two joined bodies still collide with each other (off by default).
  bool EnableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool enable);
  // Connected body angle minus this body's, in degrees; 0 while the joint is not in the simulation.
  float JointAngle() const;
  bool IsInSimulation() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class PhysicsWorldImpl;
  void MarkDirty();
  PhysicsWorld* world_ = nullptr;
  JointState* state_ = nullptr;
  Ref<Rigidbody2D> connectedBody_;
  // Set but gone is not the same as never set (which pins to the world).
  Rigidbody2D* connectedRaw_ = nullptr;
  Vec2 anchor_{};
  Vec2 connectedAnchor_{};
  bool autoConfigure_ = true;
  bool enableCollision_ = false;
};

}  // namespace engine
