#pragma once
// The 2D physics world of one runtime, stepped on the fixed step. It keeps Box2D behind it: bodies,
// colliders and joints are components, synchronised with their transforms around every step, and
// trigger contacts are reported to ITriggerListener2D components after the step.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/service.h"
#include "engine/physics/physics_types.h"

namespace engine {

class Collider2D;
class PhysicsWorldImpl;
struct RaycastHit3D;

class PhysicsWorld : public Service {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Before the services that draw, so they see this frame's poses.
  int Order() const override { return -100; }
  void FixedStep(float dt) override;
  // Applies changes made during the frame and reports the trigger exits they caused.
  void LateFrame() override;

  // Runs one step at once, as the fixed step does (tools and tests).
  void Simulate(float dt);
  // Applies pending component changes and code moves of transforms now.
  void SyncTransforms();

  Vec2 Gravity() const;
  void SetGravity(Vec2 gravity);
  void SetIterations(int velocityIterations, int positionIterations);
  // Steps run so far and their summed time.
  int StepCount() const;
  double SimulationTime() const;
  // Bodies currently in the world (simulated or not), static collider hosts excluded.
  int BodyCount() const;

  void SetLayerCollision(int layerA, int layerB, bool collide);
  bool GetLayerCollision(int layerA, int layerB) const;
  void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore);
  bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b) const;

  int OverlapPoint(Vec2 point, uint32_t layerMask, std::vector<Collider2D*>& out);
  int OverlapCircle(Vec2 centre, float radius, uint32_t layerMask, std::vector<Collider2D*>& out);
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit3D& hit, float maxDistance, uint32_t layerMask);

  // Engine-internal: the Box2D side, used by the physics components.
  PhysicsWorldImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace engine
