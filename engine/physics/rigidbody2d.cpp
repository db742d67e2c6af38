/*
 * Keeps a body's settings in plain fields and passes changes on to the physics world once the body
 * has one. Some changes reach the live Box2D body at once as edits; others only mark the state
 * dirty or pending and leave the work to the world. Pose and velocity getters read the live body
 * when it exists and otherwise fall back to the transform or the stored fields. Wherever state_ is
 * set, world_ is used without a check, so the two must be kept consistent.
 */
#include "engine/physics/rigidbody2d.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/physics_lookup.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

namespace {
// NaN fails the first comparison and infinity the second, so only finite values from zero up pass.
bool ValidDamping(float v) { return v >= 0 && std::isfinite(v); }
}  // namespace

Rigidbody2D::~Rigidbody2D() {
  if (world_) world_->impl().Forget(this);
}

void Rigidbody2D::Awake() {
  // Registered on waking, so that colliders below a disabled body still find it.
  if (!world_)
    if (PhysicsWorld* w = FindPhysicsWorld()) w->impl().Register(this);
}

// A second chance to register, for a body whose Awake found no world. A body that already has a
// world skips this and only has its state marked dirty.
void Rigidbody2D::OnEnable() {
  if (!world_)
    if (PhysicsWorld* w = FindPhysicsWorld()) w->impl().Register(this);
  if (state_) world_->impl().MarkDirty(state_);
}

void Rigidbody2D::OnDisable() {
  if (state_) world_->impl().MarkDirty(state_);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  if (type == type_) return;
  type_ = type;
  if (state_) world_->impl().MarkDirty(state_);
}

void Rigidbody2D::SetSimulated(bool simulated) {
  if (simulated == simulated_) return;
  simulated_ = simulated;
  if (state_) world_->impl().MarkDirty(state_);
}

// The live mass counts only for a dynamic body with no mass change outstanding, because Box2D
// reports zero for static and kinematic ones. In the other cases the stored value is the answer,
// so a SetMass can be read back before the world has acted on it.
float Rigidbody2D::Mass() const {
  if (state_ && state_->body && state_->body->GetType() == b2_dynamicBody && !state_->massDirty)
    return state_->body->GetMass();
  return mass_;
}

// Written as !(mass > 0) so that NaN is refused along with zero and negatives. A refused value
// leaves the old mass in place.
bool Rigidbody2D::SetMass(float mass) {
  if (!(mass > 0) || !std::isfinite(mass)) return false;
  mass_ = mass;
  if (state_) world_->impl().MarkMassDirty(state_);
  return true;
}

void Rigidbody2D::SetUseAutoMass(bool useAutoMass) {
  useAutoMass_ = useAutoMass;
  if (state_) world_->impl().MarkMassDirty(state_);
}

void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (state_ && state_->body) world_->impl().Edit(state_->body, {BodyEdit::Kind::GravityScale, {0, 0}, scale});
}

bool Rigidbody2D::SetLinearDamping(float damping) {
  if (!ValidDamping(damping)) return false;
  linearDamping_ = damping;
  if (state_ && state_->body) world_->impl().Edit(state_->body, {BodyEdit::Kind::LinearDamping, {0, 0}, damping});
  return true;
}

bool Rigidbody2D::SetAngularDamping(float damping) {
  if (!ValidDamping(damping)) return false;
  angularDamping_ = damping;
  if (state_ && state_->body) world_->impl().Edit(state_->body, {BodyEdit::Kind::AngularDamping, {0, 0}, damping});
  return true;
}

// The flag travels in the edit's integer slot, after v, f and g. The mass is marked only after the
// edit, since the edit is what disturbs it.
void Rigidbody2D::SetFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  if (state_ && state_->body) {
    // Resets the mass, so ours is put back.
    world_->impl().Edit(state_->body, {BodyEdit::Kind::FixedRotation, {0, 0}, 0, 0, freeze ? 1 : 0});
    world_->impl().MarkMassDirty(state_);
  }
}

Vec2 Rigidbody2D::Velocity() const {
  return state_ && state_->body ? FromB2(state_->body->GetLinearVelocity()) : velocity_;
}

// The field is written even when a body exists, but Velocity() then reads the body, so the two may
// differ after a step.
void Rigidbody2D::SetVelocity(Vec2 velocity) {
  velocity_ = velocity;
  if (state_ && state_->body) world_->impl().SetVelocity(state_->body, ToB2(velocity));
}

float Rigidbody2D::AngularVelocity() const {
  return state_ && state_->body ? state_->body->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

// Box2D works in radians: 90 degrees per second goes to the body as about 1.571, and
// AngularVelocity() converts it back.
void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  if (state_ && state_->body) world_->impl().SetSpin(state_->body, degreesPerSecond * kDeg2Rad);
}

Vec2 Rigidbody2D::Position() const {
  if (state_ && state_->body) return FromB2(state_->body->GetPosition());
  return gameObject() ? gameObject()->transform().Position().xy() : Vec2{};
}

float Rigidbody2D::Rotation() const {
  if (state_ && state_->body) return state_->body->GetAngle() * kRad2Deg;
  return gameObject() ? gameObject()->transform().Rotation().ZDegrees() : 0;
}

// Moves the body first, keeping its angle, then writes the same pose to the transform, so both
// agree when the call returns. OnTeleported comes last, when body and transform are already in
// place. Without a game object the call does nothing.
void Rigidbody2D::SetPosition(Vec2 position) {
  if (!gameObject()) return;
  if (state_ && state_->body) {
    b2Body* b = state_->body;
    world_->impl().Place(b, ToB2(position), b->GetAngle());
    world_->impl().SetAwake(b, true);
    world_->impl().NoteWritten(state_);
    gameObject()->transform().SetWorldPoseFromPhysics(position, b->GetAngle() * kRad2Deg);
    world_->impl().OnTeleported(state_);
  } else {
    // No body yet, so the transform alone holds the position; its z is kept because physics only
    // knows x and y.
    Transform& t = gameObject()->transform();
    t.SetPosition({position.x, position.y, t.Position().z});
  }
}

// The counterpart of SetPosition: the position stays and the angle changes, in the same order of
// steps.
void Rigidbody2D::SetRotation(float degrees) {
  if (!gameObject()) return;
  if (state_ && state_->body) {
    b2Body* b = state_->body;
    world_->impl().Place(b, b->GetPosition(), degrees * kDeg2Rad);
    world_->impl().SetAwake(b, true);
    world_->impl().NoteWritten(state_);
    gameObject()->transform().SetWorldPoseFromPhysics(FromB2(b->GetPosition()), degrees);
    world_->impl().OnTeleported(state_);
  } else {
    // Replaces the whole rotation with a turn about z, so any tilt about x or y is lost.
    gameObject()->transform().SetRotation(Quat::AngleZ(degrees));
  }
}

// Only records a target; body and transform stay where they are until it is taken up. A second
// call before then replaces the first, as targets do not add up.
void Rigidbody2D::MovePosition(Vec2 position) {
  hasMovePosition_ = true;
  if (state_) world_->impl().MarkPending(state_);
  movePosition_ = position;
}

void Rigidbody2D::MoveRotation(float degrees) {
  hasMoveRotation_ = true;
  if (state_) world_->impl().MarkPending(state_);
  moveRotation_ = degrees;
}

namespace {
// Impulses change the velocity at once when the body can take them; otherwise at its next step.
b2Body* ImpulseTarget(BodyState* s) {
  // Box2D ignores impulses on bodies that are not dynamic, so those, disabled bodies and missing
  // ones give null and the caller stores the impulse instead.
  if (!s || !s->body || s->body->GetType() != b2_dynamicBody || !s->body->IsEnabled()) return nullptr;
  return s->body;
}
}  // namespace

// Impulses go straight to a body that can take them, while forces are always gathered for later.
// Gathered values add up: (1, 0) followed by (0, 2) leaves (1, 2) pending.
void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (mode == ForceMode2D::Impulse) {
    if (b2Body* b = ImpulseTarget(state_)) {
      world_->impl().Edit(b, {BodyEdit::Kind::Impulse, ToB2(force)});
    } else {
      pendingImpulse_ += force;
      if (state_) world_->impl().MarkPending(state_);
    }
    return;
  }
  pendingForce_ += force;
  if (state_) world_->impl().MarkPending(state_);
  // Box2D does not integrate sleeping bodies, so a resting one is woken for the force to move it.
  WakeUp();
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (mode == ForceMode2D::Impulse) {
    if (b2Body* b = ImpulseTarget(state_)) {
      world_->impl().Edit(b, {BodyEdit::Kind::AngularImpulse, {0, 0}, torque});
    } else {
      pendingAngularImpulse_ += torque;
      if (state_) world_->impl().MarkPending(state_);
    }
    return;
  }
  pendingTorque_ += torque;
  if (state_) world_->impl().MarkPending(state_);
  WakeUp();
}

// Also drops waiting impulses and move targets, which would otherwise set the body moving again.
// The live body is zeroed separately because the getters read it rather than the fields. The pose
// is untouched.
void Rigidbody2D::ResetMotion() {
  velocity_ = {};
  angularVelocity_ = 0;
  pendingForce_ = {};
  pendingTorque_ = 0;
  pendingImpulse_ = {};
  pendingAngularImpulse_ = 0;
  hasMovePosition_ = hasMoveRotation_ = false;
  if (state_ && state_->body) {
    world_->impl().SetVelocity(state_->body, {0, 0});
    world_->impl().SetSpin(state_->body, 0);
  }
}

bool Rigidbody2D::IsAwake() const {
  return state_ && state_->body && state_->body->IsEnabled() && state_->body->IsAwake();
}

void Rigidbody2D::WakeUp() {
  if (state_ && state_->body && state_->body->GetType() != b2_staticBody) world_->impl().SetAwake(state_->body, true);
}

// Box2D clears a body's velocity and forces when it is put to sleep; velocity_ here keeps its
// value.
void Rigidbody2D::Sleep() {
  if (state_ && state_->body) world_->impl().SetAwake(state_->body, false);
}

}  // namespace engine
