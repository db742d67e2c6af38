/*
 * Stores only the local pose; world values are worked out on each call by walking up the parents,
 * which are found through the owning game objects. World setters convert to local values and pass
 * them to the local setters, which raise this transform's version and the shared change count. The
 * physics write-back assigns the fields directly and raises neither.
 */
#include "engine/core/transform.h"

#include "engine/core/game_object.h"

namespace engine {

Transform* Transform::Parent() const {
  GameObject* p = owner_->Parent();
  return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  owner_->SetParent(parent ? parent->gameObject() : nullptr, worldPositionStays);
}

int Transform::ChildCount() const { return owner_->ChildCount(); }
Transform* Transform::GetChild(int index) const {
  GameObject* c = owner_->GetChild(index);
  return c ? &c->transform() : nullptr;
}
int Transform::SiblingIndex() const { return owner_->SiblingIndex(); }
void Transform::SetSiblingIndex(int index) { owner_->SetSiblingIndex(index); }
void Transform::SetAsLastSibling() { owner_->SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { owner_->SetSiblingIndex(0); }

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  ++version_;
  ++changeCount_;
}
void Transform::SetLocalRotation(Quat q) {
  localRotation_ = q;
  ++version_;
  ++changeCount_;
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  ++version_;
  ++changeCount_;
}

// Applies scale, rotation and offset in that order, then repeats in each ancestor. With scale 2,
// no rotation and position (10, 0, 0), local (1, 0, 0) becomes (12, 0, 0) in the parent.
Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = localPosition_ + localRotation_.Rotate(Vec3::Scale(localScale_, local));
  const Transform* parent = Parent();
  return parent ? parent->TransformPoint(p) : p;
}

// Undoes TransformPoint from the outside in: ancestors first, then offset, rotation and scale.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  const Transform* parent = Parent();
  Vec3 p = parent ? parent->InverseTransformPoint(world) : world;
  Vec3 d = localRotation_.Inverse().Rotate(p - localPosition_);
  // An axis scaled to zero cannot be inverted, so it yields 0 instead of infinity or NaN.
  auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {safeDiv(d.x, localScale_.x), safeDiv(d.y, localScale_.y), safeDiv(d.z, localScale_.z)};
}

Vec3 Transform::Position() const {
  const Transform* parent = Parent();
  return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 p) {
  const Transform* parent = Parent();
  SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p);
}

Quat Transform::Rotation() const {
  const Transform* parent = Parent();
  return parent ? parent->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quat q) {
  const Transform* parent = Parent();
  // World rotation is parent * local, so the parent's inverse must stand on the left; quaternion
  // products do not commute.
  SetLocalRotation(parent ? parent->Rotation().Inverse() * q : q);
}

Vec3 Transform::LossyScale() const {
  const Transform* parent = Parent();
  return parent ? Vec3::Scale(parent->LossyScale(), localScale_) : localScale_;
}

void Transform::RotateAroundZ(Vec3 worldPoint, float degrees) {
  Quat r = Quat::AngleZ(degrees);
  Vec3 pos = Position();
  Vec3 offset = r.Rotate(pos - worldPoint);
  SetPosition(worldPoint + offset);
  SetRotation(r * Rotation());
}

uint32_t Transform::ChangeVersion() const {
  uint32_t v = version_;
  // The factor is odd, so a single bump of an ancestor changes the sum even when it wraps. Compare
  // results only for equality: a larger value does not mean a later one.
  for (const Transform* p = Parent(); p; p = p->Parent()) v += p->version_ * 2654435761u;
  return v;
}

void Transform::SetWorldPoseFromPhysics(Vec2 position, float zDegrees) {
  Vec3 oldLocal = localPosition_;
  const Transform* parent = Parent();
  Vec3 world{position.x, position.y, Position().z};
  Quat rot = Quat::AngleZ(zDegrees);
  localPosition_ = parent ? parent->InverseTransformPoint(world) : world;
  // Puts the exact local depth back, so the trip through world space cannot shift it.
  localPosition_.z = oldLocal.z;
  localRotation_ = parent ? parent->Rotation().Inverse() * rot : rot;
}

}  // namespace engine
