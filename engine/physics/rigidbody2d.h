#pragma once
// A 2D rigid body: the colliders on its object and below it move with it; its pose drives the transform.

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"

namespace engine {

class PhysicsWorld;
struct BodyState;

class Rigidbody2D : public Component {
 public:
  ~Rigidbody2D() override;

  RigidbodyType2D BodyType() const { return type_; }
  void SetBodyType(RigidbodyType2D type);
  // An unsimulated body takes no part in the world: no contacts, no joints, not found by queries.
  bool Simulated() const { return simulated_; }
  void SetSimulated(bool simulated);

  // With auto mass the colliders' densities give the mass; otherwise Mass() is used as set.
  float Mass() const;
  bool SetMass(float mass);
  bool UseAutoMass() const { return useAutoMass_; }
  void SetUseAutoMass(bool useAutoMass);
  float GravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  float LinearDamping() const { return linearDamping_; }
  bool SetLinearDamping(float damping);
  float AngularDamping() const { return angularDamping_; }
  bool SetAngularDamping(float damping);
  bool FreezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool freeze);

  Vec2 Velocity() const;
  void SetVelocity(Vec2 velocity);
  // Degrees per second, counter-clockwise positive.
  float AngularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);

  // World pose of the body; setting it moves the body and its transform at once.
  Vec2 Position() const;
  void SetPosition(Vec2 position);
  float Rotation() const;
  void SetRotation(float degrees);
  // Kinematic motion: reach this pose during the next step, pushing what is in the way.
  void MovePosition(Vec2 position);
  void MoveRotation(float degrees);

  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  // Zeroes velocity, angular velocity and the force and torque not yet applied.
  void ResetMotion();

  // Whether the body is simulated and not sleeping. It hides Component::IsAwake (the life-cycle flag),
  // which stays reachable as Component::IsAwake().
  bool IsAwake() const;
  void WakeUp();
  void Sleep();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class PhysicsWorldImpl;
  PhysicsWorld* world_ = nullptr;
  BodyState* state_ = nullptr;

  RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
  bool simulated_ = true;
  bool useAutoMass_ = false;
  bool freezeRotation_ = false;
  float mass_ = 1;
  float gravityScale_ = 1;
  float linearDamping_ = 0;
  float angularDamping_ = 0.05f;
  Vec2 velocity_{};
  float angularVelocity_ = 0;  // degrees per second
  Vec2 pendingForce_{};
  float pendingTorque_ = 0;
  Vec2 pendingImpulse_{};
  float pendingAngularImpulse_ = 0;
  bool hasMovePosition_ = false;
  bool hasMoveRotation_ = false;
  Vec2 movePosition_{};
  float moveRotation_ = 0;
};

}  // namespace engine
