#pragma once
// A sphere that rays can hit (picking through an orthographic camera needs nothing more).

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsWorld;

class SphereCollider3D : public Component {
 public:
  ~SphereCollider3D() override;

  // Centre in the object's local units.
  Vec3 Center() const { return center_; }
  void SetCenter(Vec3 center) { center_ = center; }
  float Radius() const { return radius_; }
  bool SetRadius(float radius);
  int Layer() const;
  // World centre and radius (the radius grows with the largest world scale axis).
  Vec3 WorldCenter() const;
  float WorldRadius() const;

  void OnEnable() override;

 private:
  friend class PhysicsWorld;
  friend class PhysicsWorldImpl;
  PhysicsWorld* world_ = nullptr;
  bool registered_ = false;
  Vec3 center_{};
  float radius_ = 0.5f;
};

}  // namespace engine
