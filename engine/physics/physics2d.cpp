/*
 * Static entry points that find the current physics world and forward to it. Without a world,
 * setters do nothing and queries return a neutral answer. Layer numbers and collider pointers are
 * checked here, before the world sees them.
 */
#include "engine/physics/physics2d.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_lookup.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

namespace {

// Layers index a 32-bit mask per layer, so a value outside 0 to 31 must not get through.
bool ValidLayers(int a, int b) {
  if (a >= 0 && a < kPhysicsLayerCount && b >= 0 && b < kPhysicsLayerCount) return true;
  Log::Error("[Physics2D]: layers must be 0 to 31, got " + std::to_string(a) + " and " + std::to_string(b));
  return false;
}

}  // namespace

// Calling it again returns the world already installed, so a runtime keeps a single one.
PhysicsWorld* Physics2D::Install(Runtime& runtime) {
  if (auto* world = runtime.GetService<PhysicsWorld>()) return world;
  return runtime.AddService<PhysicsWorld>();
}

PhysicsWorld* Physics2D::World() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->GetService<PhysicsWorld>() : nullptr;
}

Vec2 Physics2D::Gravity() {
  PhysicsWorld* w = FindPhysicsWorld();
  return w ? w->Gravity() : Vec2{};
}

void Physics2D::SetGravity(Vec2 gravity) {
  if (PhysicsWorld* w = FindPhysicsWorld()) w->SetGravity(gravity);
}

void Physics2D::SetLayerCollision(int layerA, int layerB, bool collide) {
  if (!ValidLayers(layerA, layerB)) return;
  if (PhysicsWorld* w = FindPhysicsWorld()) w->SetLayerCollision(layerA, layerB, collide);
}

bool Physics2D::GetLayerCollision(int layerA, int layerB) {
  if (!ValidLayers(layerA, layerB)) return false;
  PhysicsWorld* w = FindPhysicsWorld();
  // Layers count as colliding when there is no world to say otherwise.
  return w ? w->GetLayerCollision(layerA, layerB) : true;
}

void Physics2D::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore) {
  if (!a || !b || a == b) {
    Log::Error("[Physics2D]: IgnoreCollision needs two different colliders");
    return;
  }
  if (PhysicsWorld* w = FindPhysicsWorld()) w->IgnoreCollision(a, b, ignore);
}

// Unlike the setter, it answers false for a null collider without logging.
bool Physics2D::GetIgnoreCollision(Collider2D* a, Collider2D* b) {
  if (!a || !b) return false;
  PhysicsWorld* w = FindPhysicsWorld();
  return w && w->GetIgnoreCollision(a, b);
}

int Physics2D::OverlapPoint(Vec2 point, uint32_t layerMask, std::vector<Collider2D*>& out) {
  // Cleared before the lookup, so the caller never sees stale hits when there is no world.
  out.clear();
  PhysicsWorld* w = FindPhysicsWorld();
  return w ? w->OverlapPoint(point, layerMask, out) : 0;
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, uint32_t layerMask) {
  PhysicsWorld* w = FindPhysicsWorld();
  if (!w) return nullptr;
  // Borrows a buffer owned by the world, so repeated queries can reuse its memory. The result is
  // the first collider the world lists, and null means no hit.
  std::vector<Collider2D*>& scratch = w->impl().firstHitScratch;
  return w->OverlapPoint(point, layerMask, scratch) > 0 ? scratch.front() : nullptr;
}

int Physics2D::OverlapCircle(Vec2 centre, float radius, uint32_t layerMask, std::vector<Collider2D*>& out) {
  out.clear();
  PhysicsWorld* w = FindPhysicsWorld();
  return w ? w->OverlapCircle(centre, radius, layerMask, out) : 0;
}

// Lets transform changes reach the physics world now instead of at its next sync.
void Physics2D::SyncTransforms() {
  if (PhysicsWorld* w = FindPhysicsWorld()) w->SyncTransforms();
}

}  // namespace engine
