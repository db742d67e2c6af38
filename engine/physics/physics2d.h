#pragma once
// Static access to the current runtime's 2D physics world: settings, collision rules and queries.
// Every call is harmless without a world: it logs once and does nothing (queries find nothing).

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace engine {

class Collider2D;
class PhysicsWorld;
class Runtime;

class Physics2D {
 public:
  // Adds the physics world to the runtime (once; later calls return the same world).
  static PhysicsWorld* Install(Runtime& runtime);
  // The current runtime's world, or null.
  static PhysicsWorld* World();

  static Vec2 Gravity();
  static void SetGravity(Vec2 gravity);

  // The layer matrix: whether colliders on these two layers meet (all pairs do at first).
  static void SetLayerCollision(int layerA, int layerB, bool collide);
  static bool GetLayerCollision(int layerA, int layerB);
  // Per collider pair, on top of the layer matrix; kept until either collider is destroyed.
  static void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore = true);
  static bool GetIgnoreCollision(Collider2D* a, Collider2D* b);

  // Every collider (triggers included) on the layers of layerMask containing the point, nearest z
  // first. out is cleared and refilled; returns the count.
  static int OverlapPoint(Vec2 point, uint32_t layerMask, std::vector<Collider2D*>& out);
  // The first of those, or null.
  static Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = kAllLayers);
  // Every collider on the layers of layerMask overlapping the circle, nearest z first.
  static int OverlapCircle(Vec2 centre, float radius, uint32_t layerMask, std::vector<Collider2D*>& out);

  // Applies pending component changes and code moves of transforms now rather than at the next step.
  static void SyncTransforms();
};

}  // namespace engine
