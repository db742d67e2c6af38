/*
 * Gives the runtime its physics service by handing nearly all calls to the implementation object,
 * which holds the Box2D world and the component records. A step simulates first and then delivers
 * the trigger events it queued; the end of the frame applies late changes and delivers what those
 * caused. Only the sphere ray cast is worked out here, straight from the registered sphere
 * components and without Box2D.
 */
#include "engine/physics/physics_world.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/hinge_joint2d.h"
#include "engine/physics/physics3d.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/sphere_collider3d.h"

namespace engine {

namespace {

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>(this)) {
  // Components that woke before the world existed join it now.
  if (Runtime* rt = Runtime::CurrentOrNull()) {
    impl_->AdoptExisting(*rt);
  }
}

// Defined here, where PhysicsWorldImpl is a complete type, as the unique_ptr needs to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) { Simulate(dt); }

void PhysicsWorld::Simulate(float dt) {
  impl_->Step(dt);
  impl_->Dispatch();
}

void PhysicsWorld::LateFrame() {
  impl_->Flush();
  impl_->Dispatch();
}

void PhysicsWorld::SyncTransforms() { impl_->Flush(); }

Vec2 PhysicsWorld::Gravity() const { return FromB2(impl_->world.GetGravity()); }
void PhysicsWorld::SetGravity(Vec2 gravity) {
  impl_->world.SetGravity(ToB2(gravity));
  // Gravity is set on the Box2D world directly, so the journal entry is added by hand.
  if (impl_->journal) impl_->journal->Add({.kind = WorldEdit::Kind::Gravity, .vector = ToB2(gravity)});
}

void PhysicsWorld::SetIterations(int velocityIterations, int positionIterations) {
  impl_->velocityIterations = velocityIterations > 0 ? velocityIterations : 1;
  impl_->positionIterations = positionIterations > 0 ? positionIterations : 1;
}

int PhysicsWorld::StepCount() const { return impl_->stepCount; }
double PhysicsWorld::SimulationTime() const { return impl_->simulationTime; }
int PhysicsWorld::BodyCount() const { return impl_->liveBodyCount; }

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
  impl_->SetLayerCollision(layerA, layerB, collide);
}
bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const { return impl_->GetLayerCollision(layerA, layerB); }

void PhysicsWorld::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore) { impl_->IgnoreCollision(a, b, ignore); }
bool PhysicsWorld::GetIgnoreCollision(const Collider2D* a, const Collider2D* b) const {
  return impl_->GetIgnoreCollision(a, b);
}

int PhysicsWorld::OverlapPoint(Vec2 point, uint32_t layerMask, std::vector<Collider2D*>& out) {
  return impl_->OverlapPoint(point, layerMask, out);
}

int PhysicsWorld::OverlapCircle(Vec2 centre, float radius, uint32_t layerMask, std::vector<Collider2D*>& out) {
  return impl_->OverlapCircle(centre, radius, layerMask, out);
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit3D& hit, float maxDistance, uint32_t layerMask) {
  float length = direction.Length();
  // Written as a negation so that a NaN length is refused too.
  if (!(length > 1e-9f)) return false;
  Vec3 d = direction / length;
  bool found = false;
  float best = maxDistance;
  for (SphereCollider3D* s : impl_->spheres) {
    if (!s->IsActiveAndEnabled() || s->IsDestroyed() || (layerMask & LayerBit(s->Layer())) == 0) continue;
    Vec3 c = s->WorldCenter();
    float r = s->WorldRadius();
    Vec3 oc = origin - c;
    float b = Dot(oc, d);
    // With a unit d the ray meets the sphere where t*t + 2*b*t + k = 0. Origin 0, d (1,0,0),
    // centre (5,0,0), r 1: b = -5, k = 24, disc = 1, so t = 4 and the normal is (-1,0,0).
    float k = Dot(oc, oc) - r * r;
    if (!(r > 0) || k <= 0) continue;  // a ray from inside does not hit its sphere
    float disc = b * b - k;
    if (disc < 0) continue;
    float t = -b - std::sqrt(disc);
    // Skips spheres behind the origin or farther than the best hit so far.
    if (t < 0 || t > best) continue;
    best = t;
    found = true;
    hit.collider = s;
    hit.distance = t;
    hit.point = origin + d * t;
    hit.normal = (hit.point - c) / r;
  }
  return found;
}

}  // namespace engine
