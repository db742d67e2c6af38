/*
 * Holds a sphere in local units and works out its world centre and radius from the object's
 * transform on every request, so nothing needs refreshing when the object moves.
 */
#include "engine/physics/sphere_collider3d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/physics_lookup.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

SphereCollider3D::~SphereCollider3D() {
  if (world_) world_->impl().Forget(this);
}

void SphereCollider3D::OnEnable() {
  if (!world_)
    if (PhysicsWorld* w = FindPhysicsWorld()) w->impl().Register(this);
}

// Zero is accepted; negatives, NaN and infinity are refused and leave the old radius.
bool SphereCollider3D::SetRadius(float radius) {
  if (!(radius >= 0) || !std::isfinite(radius)) return false;
  radius_ = radius;
  return true;
}

int SphereCollider3D::Layer() const { return gameObject() ? gameObject()->Layer() : 0; }

Vec3 SphereCollider3D::WorldCenter() const {
  return gameObject() ? gameObject()->transform().TransformPoint(center_) : center_;
}

// Absolute values keep mirrored objects positive: radius 0.5 under scale (1, -3, 2) gives 1.5.
float SphereCollider3D::WorldRadius() const {
  if (!gameObject()) return radius_;
  Vec3 s = gameObject()->transform().LossyScale();
  return radius_ * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

}  // namespace engine
