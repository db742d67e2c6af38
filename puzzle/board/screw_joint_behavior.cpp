/*
 * Builds and switches the hinge that holds a plank at a hole. Init must run first, because it
 * creates the anchor; the switching methods do nothing without one. The plank's body is connected
 * once, and after that enabling and disabling only toggle the anchor, its body and the joint.
 */
#include "puzzle/board/screw_joint_behavior.h"

#include "engine/physics/hinge_joint2d.h"
#include "engine/physics/rigidbody2d.h"

using namespace engine;

void ScrewJointBehavior::Init() {
  // A second call keeps the existing anchor, so a reused hole does not gather more of them.
  if (anchor_) return;
  // Parked inactive until a screw engages it; the joint is made when it is switched on.
  GameObject* a = GameObject::Create("[HOLE ANCHOR] " + gameObject()->Name(), gameObject()->Parent());
  a->SetActive(false);
  rb = a->AddComponent<Rigidbody2D>();
  rb->SetBodyType(RigidbodyType2D::Kinematic);
  rb->SetSimulated(false);
  joint = a->AddComponent<HingeJoint2D>();
  joint->SetEnabled(false);
  anchor_ = a;
}

void ScrewJointBehavior::SetConnectedBody(Rigidbody2D* body) {
  if (joint) joint->SetConnectedBody(body);
}

void ScrewJointBehavior::EnableSimulation() {
  GameObject* a = anchor_.get();
  if (!a) return;
  Vec3 at = transform()->Position();
  a->transform().SetPosition({at.x, at.y, 0});
  a->SetActive(true);
  rb->SetSimulated(true);
  rb->SetPosition(at.xy());
  joint->SetEnabled(true);
}

void ScrewJointBehavior::DisableSimulation() {
  GameObject* a = anchor_.get();
  if (!a) return;
  joint->SetEnabled(false);
  rb->SetSimulated(false);
  a->SetActive(false);
}

bool ScrewJointBehavior::IsSimulating() const {
  GameObject* a = anchor_.get();
  return a && a->ActiveSelf() && joint && joint->Enabled();
}

void ScrewJointBehavior::OnDestroy() {
  // The anchor is a sibling of the hole, not its child, so it would outlive the hole if not
  // destroyed here.
  if (GameObject* a = anchor_.get()) Destroy(a);
}
