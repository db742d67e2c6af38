/*
 * Stores a hinge's settings and marks the joint dirty when they change, leaving the physics world
 * to make or remake it. The joint's state may exist without a Box2D joint, so queries check both.
 */
#include "engine/physics/hinge_joint2d.h"

#include "engine/physics/physics_lookup.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

HingeJoint2D::~HingeJoint2D() {
  if (world_) world_->impl().Forget(this);
}

void HingeJoint2D::OnEnable() {
  if (!world_)
    if (PhysicsWorld* w = FindPhysicsWorld()) w->impl().Register(this);
  MarkDirty();
}

void HingeJoint2D::OnDisable() { MarkDirty(); }

void HingeJoint2D::MarkDirty() {
  if (state_) world_->impl().MarkDirty(state_);
}

void HingeJoint2D::SetConnectedBody(Rigidbody2D* body) {
  connectedBody_ = body;
  // The raw pointer is kept for its null test, telling a destroyed body from one never set.
  connectedRaw_ = body;
  MarkDirty();
}

void HingeJoint2D::SetAnchor(Vec2 anchor) {
  anchor_ = anchor;
  MarkDirty();
}

void HingeJoint2D::SetConnectedAnchor(Vec2 anchor) {
  connectedAnchor_ = anchor;
  // An explicit anchor turns automatic placement off, which would otherwise overwrite it when the
  // joint is remade.
  autoConfigure_ = false;
  MarkDirty();
}

void HingeJoint2D::SetAutoConfigureConnectedAnchor(bool autoConfigure) {
  autoConfigure_ = autoConfigure;
  MarkDirty();
}

void HingeJoint2D::SetEnableCollision(bool enable) {
  enableCollision_ = enable;
  MarkDirty();
}

// Reads the joint as it stands, without flushing pending changes.
float HingeJoint2D::JointAngle() const {
  if (!state_ || !state_->joint) return 0;
  return static_cast<b2RevoluteJoint*>(state_->joint)->GetJointAngle() * kRad2Deg;
}

bool HingeJoint2D::IsInSimulation() const {
  if (!state_) return false;
  world_->impl().Flush();
  return state_ && state_->joint != nullptr;
}

}  // namespace engine
