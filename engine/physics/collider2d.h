#pragma once
// Base of the 2D colliders. A collider belongs to the nearest Rigidbody2D on its object or an ancestor;
// without one it is static. Its shapes scale with the object's world scale.

#include <vector>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/shape_geometry.h"

namespace engine {

class PhysicsWorld;
class Rigidbody2D;
struct ColliderState;

class Collider2D : public Component {
 public:
  ~Collider2D() override;

  // A trigger reports overlaps (ITriggerListener2D) instead of colliding.
  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  // Shape centre offset in the object's local units.
  Vec2 Offset() const { return offset_; }
  void SetOffset(Vec2 offset);
  float Density() const { return density_; }
  bool SetDensity(float density);
  float Friction() const { return friction_; }
  bool SetFriction(float friction);
  float Bounciness() const { return bounciness_; }
  bool SetBounciness(float bounciness);

  // The physics layer is the object's layer.
  int Layer() const;
  Rigidbody2D* AttachedRigidbody() const;
  // False while the collider is not in the simulation (disabled, or its body is not simulated).
  bool OverlapPoint(Vec2 worldPoint) const;
  // World box around the shapes; an empty box at the object's position while not in the simulation.
  Bounds2D Bounds() const;
  // Number of convex pieces in the simulation (a concave polygon becomes several).
  int ShapeCount() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Appends the collider's convex pieces in the host body's frame; toBody maps local units into it.
  virtual void AppendShapes(const Affine2& toBody, std::vector<ShapePiece>& out) const = 0;
  // The geometry changed: the shapes are rebuilt at the next physics sync.
  void MarkShapeDirty();

 private:
  friend class PhysicsWorld;
  friend class PhysicsWorldImpl;
  PhysicsWorld* world_ = nullptr;
  ColliderState* state_ = nullptr;
  bool isTrigger_ = false;
  Vec2 offset_{};
  float density_ = 1;
  float friction_ = 0.4f;
  float bounciness_ = 0;
};

}  // namespace engine
