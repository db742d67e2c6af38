/*
 * Holds the settings shared by the 2D colliders and passes changes on to the physics world. Most
 * setters only mark the shape dirty, leaving the rebuild to the world, while queries flush pending
 * changes first. state_ is null while the world keeps no record of the collider, and world_ is
 * used only when one is set.
 */
#include "engine/physics/collider2d.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/physics_lookup.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

namespace {
// NaN fails the comparison and infinity fails isfinite, so neither reaches Box2D.
bool ValidMaterialValue(float v) { return v >= 0 && std::isfinite(v); }
}  // namespace

Collider2D::~Collider2D() {
  if (world_) world_->impl().Forget(this);
}

// Registers only while there is no world yet; enabling again just marks the shape dirty.
void Collider2D::OnEnable() {
  if (!world_)
    if (PhysicsWorld* w = FindPhysicsWorld()) w->impl().Register(this);
  MarkShapeDirty();
}

// The collider stays registered, and the world sees the disabled state when it handles the dirty
// mark.
void Collider2D::OnDisable() { MarkShapeDirty(); }

void Collider2D::MarkShapeDirty() {
  if (!state_) return;
  state_->shapeDirty = true;
  world_->impl().MarkDirty(state_);
}

void Collider2D::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  MarkShapeDirty();
}

void Collider2D::SetOffset(Vec2 offset) {
  if (offset == offset_) return;
  offset_ = offset;
  MarkShapeDirty();
}

bool Collider2D::SetDensity(float density) {
  if (!ValidMaterialValue(density)) return false;
  density_ = density;
  MarkShapeDirty();
  return true;
}

// Friction and bounciness change in place: rebuilding would end and restart every contact.
bool Collider2D::SetFriction(float friction) {
  if (!ValidMaterialValue(friction)) return false;
  friction_ = friction;
  if (state_)
    for (b2Fixture* f : state_->fixtures) world_->impl().SetFriction(f, friction);
  return true;
}

bool Collider2D::SetBounciness(float bounciness) {
  if (!ValidMaterialValue(bounciness)) return false;
  bounciness_ = bounciness;
  if (state_)
    for (b2Fixture* f : state_->fixtures) world_->impl().SetRestitution(f, bounciness);
  return true;
}

int Collider2D::Layer() const { return gameObject() ? gameObject()->Layer() : 0; }

// The search starts at the collider's own object, so a body there wins over one on an ancestor.
Rigidbody2D* Collider2D::AttachedRigidbody() const {
  for (GameObject* g = gameObject(); g; g = g->Parent())
    if (auto* rb = g->GetComponent<Rigidbody2D>()) return rb;
  return nullptr;
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
  if (!state_) return false;
  world_->impl().Flush();
  // The flush may drop the state, so it is tested again.
  return state_ && world_->impl().ColliderOverlapsPoint(state_, worldPoint);
}

Bounds2D Collider2D::Bounds() const {
  Bounds2D box;
  if (state_) {
    world_->impl().Flush();
    if (state_ && world_->impl().ColliderBounds(state_, box)) return box;
  }
  Vec2 p = gameObject() ? gameObject()->transform().Position().xy() : Vec2{};
  return {p, p};
}

int Collider2D::ShapeCount() const {
  if (!state_) return 0;
  world_->impl().Flush();
  return state_ ? static_cast<int>(state_->fixtures.size()) : 0;
}

}  // namespace engine
