/*
 * Forwards a ray cast to the current runtime's physics world, and reports no hit when there is
 * none.
 */
#include "engine/physics/physics3d.h"

#include "engine/physics/physics_lookup.h"
#include "engine/physics/physics_world.h"

namespace engine {

bool Physics3D::Raycast(Vec3 origin, Vec3 direction, RaycastHit3D& hit, float maxDistance, uint32_t layerMask) {
  PhysicsWorld* w = FindPhysicsWorld();
  return w && w->Raycast(origin, direction, hit, maxDistance, layerMask);
}

}  // namespace engine
