#pragma once
// Ray casts against the 3D colliders of the current runtime's physics world.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace engine {

class SphereCollider3D;

struct RaycastHit3D {
  SphereCollider3D* collider = nullptr;
  Vec3 point{};
  Vec3 normal{};
  float distance = 0;
};

class Physics3D {
 public:
  // Nearest hit along the ray within maxDistance on the layers of layerMask. A ray that starts
  // inside a sphere does not hit it.
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit3D& hit, float maxDistance = 1e30f,
                      uint32_t layerMask = kAllLayers);
};

}  // namespace engine
