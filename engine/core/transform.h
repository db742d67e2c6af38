#pragma once
// Position, rotation and scale of a scene object, local to its parent.

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }
  Transform* Parent() const;
  // worldPositionStays keeps the world pose (the local values are recomputed).
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const;
  Transform* GetChild(int index) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();

  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  Vec3 LocalEulerAngles() const { return localRotation_.ToEuler(); }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);

  Vec3 Position() const;
  void SetPosition(Vec3 p);
  Quat Rotation() const;
  void SetRotation(Quat q);
  Vec3 EulerAngles() const { return Rotation().ToEuler(); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
  // World scale, ignoring any skew that rotated non-uniform parents would add.
  Vec3 LossyScale() const;

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 localDir) const { return Rotation().Rotate(localDir); }
  Vec3 Up() const { return TransformDirection({0, 1, 0}); }
  Vec3 Right() const { return TransformDirection({1, 0, 0}); }

  void Translate(Vec3 worldDelta) { SetPosition(Position() + worldDelta); }
  // Turns about a world point around the view (z) axis.
  void RotateAroundZ(Vec3 worldPoint, float degrees);

  // Bumped whenever game code moves this transform; summed over ancestors it tells whether the
  // world pose changed since a physics body last read it.
  uint32_t ChangeVersion() const;
  // Counts every change of any transform's local pose or parent (physics write-backs aside): while it
  // stands still, no ChangeVersion can have moved, so the physics world need not look at any.
  static uint64_t ChangeCount() { return changeCount_; }
  static void NoteChange() { ++changeCount_; }
  // Used by the physics write-back so that moving a body does not count as a code change.
  void SetWorldPoseFromPhysics(Vec2 position, float zDegrees);

 private:
  GameObject* owner_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  uint32_t version_ = 0;
  static inline uint64_t changeCount_ = 0;
};

}  // namespace engine
