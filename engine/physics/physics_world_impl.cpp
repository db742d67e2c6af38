/*
 * Keeps a Box2D world in step with the physics components. Component changes only queue records;
 * Flush compares each queued record with its component and creates, edits or removes the Box2D
 * object behind it, in the order bodies, colliders, masses, joints. Step flushes, applies queued
 * forces and moves, runs Box2D and writes the new poses back to the transforms. Trigger contacts
 * are queued as Box2D reports them and reach listeners only in Dispatch, once the solver has
 * finished. Overlap queries flush first, so they see pending changes.
 */
#include "engine/physics/physics_world_impl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/hinge_joint2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/sphere_collider3d.h"
#include "engine/physics/trigger_listener2d.h"

namespace engine {

namespace {

constexpr float kTwoPi = 2.0f * kPi;

// Valid because BuildFixtures stores the collider's address in the user data of each fixture it
// makes.
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

b2BodyType ToB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
    default:
      return b2_dynamicBody;
  }
}

// An out-of-range layer counts as layer 0, so a cached layer can be used as a matrix index and a
// shift count without further checks.
int ClampLayer(int layer) { return layer >= 0 && layer < kPhysicsLayerCount ? layer : 0; }

template <class T>
void EraseValue(std::vector<T>& v, const T& value) {
  // Removes all equal entries and keeps the order of the rest; the cost is linear in the list.
  v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

// Box2D asserts on polygons that are too small or thin; such pieces are left out instead.
bool MakePolygon(const ShapePiece& piece, b2PolygonShape& shape) {
  b2Vec2 v[b2_maxPolygonVertices];
  int n = 0;
  // Points beyond Box2D's vertex limit are dropped.
  for (int i = 0; i < piece.count && i < b2_maxPolygonVertices; ++i) {
    b2Vec2 q = ToB2(piece.points[i]);
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
    bool duplicate = false;
    for (int j = 0; j < n; ++j)
      if (b2DistanceSquared(q, v[j]) < b2_linearSlop * b2_linearSlop) duplicate = true;
    if (!duplicate) v[n++] = q;
  }
  if (n < 3) return false;
  float area = 0;
  // Sums a fan of triangles around v[0], which gives twice the signed area. For the unit square
  // the two cross products are 1 and 1, so the area is 2 * 0.5 = 1. The sign depends on the
  // winding, hence the fabs below.
  for (int i = 1; i + 1 < n; ++i) area += b2Cross(v[i] - v[0], v[i + 1] - v[0]);
  if (std::fabs(area) * 0.5f < 1e-6f) return false;
  shape.Set(v, n);
  return true;
}

// Pose of a transform as Box2D reads it; the angle continues from `near` so that a body that
// wound up several turns is not snapped back by a code move of its position.
void PoseOf(const Transform& t, float near, b2Vec2& position, float& angle) {
  Vec3 p = t.Position();
  position = {p.x, p.y};
  float a = t.Rotation().ZDegrees() * kDeg2Rad;
  // Picks the turn count closest to near. With near = 7.0 and a = 0.8 the remainder of -6.2 is
  // about 0.083, so the angle becomes about 7.083, which is 0.8 plus one full turn.
  angle = near + std::remainder(a - near, kTwoPi);
}

}  // namespace

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld* o) : owner(o), world(b2Vec2(0, -9.81f)) {
  // Box2D calls back into this object to filter pairs, to report contacts and to announce joints
  // and fixtures that go down with a body.
  world.SetContactFilter(this);
  world.SetContactListener(this);
  world.SetDestructionListener(this);
  // A default definition gives a static body at the origin with no rotation, so its local points
  // equal world points. Hinges without a connected body are pinned to it.
  b2BodyDef def;
  ground = world.CreateBody(&def);
  for (auto& row : layerMatrix_) row = kAllLayers;
  // Sized so that a board of a few hundred colliders never grows them after the first frames.
  bodies_.reserve(128);
  colliders_.reserve(512);
  joints_.reserve(128);
  liveBodies_.reserve(128);
  livePoses_.reserve(128);
  pendingBodies_.reserve(64);
  movingBodies_.reserve(64);
  liveColliders_.reserve(512);
  dirtyBodies_.reserve(128);
  dirtyColliders_.reserve(512);
  dirtyJoints_.reserve(128);
  massDirty_.reserve(128);
  events_.reserve(256);
  dispatching_.reserve(256);
  ignored_.reserve(256);
  pieces_.reserve(64);
  scratchColliders_.reserve(64);
  hits_.reserve(64);
  spheres.reserve(64);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  if (journal) journal->sourceGone = true;
  // No callback may reach the records that are deleted below. The bodies, fixtures and joints
  // themselves are freed by the destructor of the Box2D world.
  world.SetContactListener(nullptr);
  world.SetDestructionListener(nullptr);
  // The components can outlive this world, so their links are cleared before each record is
  // deleted.
  for (BodyState* s : bodies_) {
    s->owner->state_ = nullptr;
    s->owner->world_ = nullptr;
    delete s;
  }
  for (ColliderState* s : colliders_) {
    s->owner->state_ = nullptr;
    s->owner->world_ = nullptr;
    delete s;
  }
  for (JointState* s : joints_) {
    s->owner->state_ = nullptr;
    s->owner->world_ = nullptr;
    delete s;
  }
  for (SphereCollider3D* s : spheres) {
    s->world_ = nullptr;
    s->registered_ = false;
  }
}

// ---- registration ----

namespace {
template <class T>
void AdoptAll(Runtime& rt, PhysicsWorldImpl& impl, std::vector<T*>& found) {
  found.clear();
  rt.FindObjectsOfType(found);
  for (T* c : found)
    if (static_cast<const Component*>(c)->IsAwake()) impl.Register(c);  // woken, not the body sleep state
}
}  // namespace

// Registers all four kinds before anything is queued. Register only makes a record, so active
// components are marked dirty here to get their Box2D objects at the next flush. Spheres need no
// mark, as ray casts read them directly.
void PhysicsWorldImpl::AdoptExisting(Runtime& rt) {
  std::vector<Rigidbody2D*> bodies;
  AdoptAll(rt, *this, bodies);
  std::vector<Collider2D*> colliders;
  AdoptAll(rt, *this, colliders);
  std::vector<HingeJoint2D*> joints;
  AdoptAll(rt, *this, joints);
  std::vector<SphereCollider3D*> spheres3d;
  AdoptAll(rt, *this, spheres3d);
  for (Rigidbody2D* c : bodies)
    if (c->state_ && c->IsActiveAndEnabled()) MarkDirty(c->state_);
  for (Collider2D* c : colliders)
    if (c->state_ && c->IsActiveAndEnabled()) MarkDirty(c->state_);
  for (HingeJoint2D* c : joints)
    if (c->state_ && c->IsActiveAndEnabled()) MarkDirty(c->state_);
}

// Makes the record that ties a component to this world; a second call does nothing. The Box2D body
// does not exist until a flush reconciles the record. The record is owned here and deleted by
// Forget or by the destructor.
void PhysicsWorldImpl::Register(Rigidbody2D* body) {
  if (body->state_) return;
  auto* s = new BodyState;
  s->owner = body;
  body->state_ = s;
  body->world_ = owner;
  bodies_.push_back(s);
}

void PhysicsWorldImpl::Register(Collider2D* collider) {
  if (collider->state_) return;
  auto* s = new ColliderState;
  s->owner = collider;
  collider->state_ = s;
  collider->world_ = owner;
  colliders_.push_back(s);
}

void PhysicsWorldImpl::Register(HingeJoint2D* joint) {
  if (joint->state_) return;
  auto* s = new JointState;
  s->owner = joint;
  joint->state_ = s;
  joint->world_ = owner;
  joints_.push_back(s);
}

void PhysicsWorldImpl::Register(SphereCollider3D* sphere) {
  // Spheres have no record of their own, so this flag is what keeps a sphere from being listed
  // twice.
  if (sphere->registered_) return;
  sphere->registered_ = true;
  sphere->world_ = owner;
  spheres.push_back(sphere);
}

void PhysicsWorldImpl::Forget(Rigidbody2D* body) {
  BodyState* s = body->state_;
  if (!s) return;
  // Takes down the joints and fixtures on the body too, and drops the record from the live lists.
  DestroyBody(s);
  // The colliders outlive their body. Each is queued so that the next flush finds it another body
  // further up, or gives it a static one.
  for (ColliderState* c : s->attached) {
    c->attached = nullptr;
    MarkDirty(c);
  }
  s->attached.clear();
  // The work lists hold raw pointers, so the record has to leave all of them before it is deleted.
  EraseValue(dirtyBodies_, s);
  EraseValue(massDirty_, s);
  EraseValue(pendingBodies_, s);
  EraseValue(bodies_, s);
  // Hinges that use this body, as their own or as the connected one, are queued for rebuilding,
  // and no joint record keeps the pointer.
  MarkJointsOf(body);
  for (JointState* j : joints_)
    if (j->ownBody == body) j->ownBody = nullptr;
  body->state_ = nullptr;
  body->world_ = nullptr;
  delete s;
}

void PhysicsWorldImpl::Forget(Collider2D* collider) {
  ColliderState* s = collider->state_;
  if (!s) return;
  s->dying = true;  // its fixtures' contacts end now; nobody hears of it
  // Deleting a fixture makes Box2D report the end of its contacts at once, inside this call, which
  // is why dying is set beforehand.
  DestroyFixtures(s);
  DestroyOwnBody(s);
  // Comes after the fixtures are gone: DestroyFixtures needs the attached body to mark its mass as
  // out of date.
  Detach(s);
  RemoveLive(s);
  EraseValue(dirtyColliders_, s);
  EraseValue(colliders_, s);
  // Queued events are blanked rather than erased, because Dispatch may be walking one of these
  // lists by index while a listener destroys the collider. It skips blank entries.
  for (auto* list : {&events_, &dispatching_})
    for (TriggerEvent& e : *list)
      if (e.a == collider || e.b == collider) e.a = e.b = nullptr;
  uint64_t id = collider->InstanceId();
  // Ignored pairs are keyed by instance id and end with either collider. Erasing keeps the rest
  // sorted, as the binary searches require.
  std::erase_if(ignored_, [id](const PairKey& k) { return k.lo == id || k.hi == id; });
  if (journal) journal->Add({.kind = WorldEdit::Kind::ForgetCollider, .id = id});
  collider->state_ = nullptr;
  collider->world_ = nullptr;
  delete s;
}

void PhysicsWorldImpl::Forget(HingeJoint2D* joint) {
  JointState* s = joint->state_;
  if (!s) return;
  if (s->joint) DeleteJoint(s->joint);
  EraseValue(dirtyJoints_, s);
  EraseValue(joints_, s);
  joint->state_ = nullptr;
  joint->world_ = nullptr;
  delete s;
}

void PhysicsWorldImpl::Forget(SphereCollider3D* sphere) {
  EraseValue(spheres, sphere);
  sphere->registered_ = false;
  sphere->world_ = nullptr;
}

// The flag keeps a record from being queued twice. Flush clears it just before reconciling, so
// work that comes up meanwhile can queue the record again.
void PhysicsWorldImpl::MarkDirty(BodyState* s) {
  if (s->dirty) return;
  s->dirty = true;
  dirtyBodies_.push_back(s);
}

void PhysicsWorldImpl::MarkDirty(ColliderState* s) {
  if (s->dirty) return;
  s->dirty = true;
  dirtyColliders_.push_back(s);
}

void PhysicsWorldImpl::MarkDirty(JointState* s) {
  if (s->dirty) return;
  s->dirty = true;
  dirtyJoints_.push_back(s);
}

void PhysicsWorldImpl::MarkMassDirty(BodyState* s) {
  if (s->massDirty) return;
  s->massDirty = true;
  massDirty_.push_back(s);
}

// Queues a body whose component holds forces or moves for the next step. The flag stays set while
// the entry waits for a body to exist.
void PhysicsWorldImpl::MarkPending(BodyState* s) {
  if (s->pending) return;
  s->pending = true;
  pendingBodies_.push_back(s);
}

// Notes the pose the transform already agrees with, so the write-back in Step skips the body until
// it really moves. The record must be live, as its index is used unchecked.
void PhysicsWorldImpl::NoteWritten(BodyState* s) {
  LivePose& pose = livePoses_[s->liveIndex];
  pose.writtenPosition = s->body->GetPosition();
  pose.writtenAngle = s->body->GetAngle();
}

// Hinges on a body moved by code are rebuilt, which takes the reference angle and automatic
// anchors from the new poses.
void PhysicsWorldImpl::OnTeleported(BodyState* s) { MarkJointsOf(s->owner); }

void PhysicsWorldImpl::MarkJointsOf(const Rigidbody2D* body) {
  for (JointState* j : joints_) {
    // A joint that had no body of its own yet may have just been given one.
    if (j->owner->connectedRaw_ == body || j->ownBody == body || !j->ownBody) MarkDirty(j);
  }
}

// Queues the registered colliders on the object and below it. Those that belong to a nested body
// are queued as well; ResolveBody then finds their own body again.
void PhysicsWorldImpl::MarkCollidersUnder(GameObject* root) {
  scratchColliders_.clear();
  root->GetComponentsInChildren<Collider2D>(scratchColliders_);
  for (Collider2D* c : scratchColliders_)
    if (c->state_) MarkDirty(c->state_);
}

// ---- live lists (swap removal keeps them compact; the order stays a function of the calls) ----

void PhysicsWorldImpl::AddLive(ColliderState* s) {
  if (s->liveIndex >= 0) return;
  s->liveIndex = static_cast<int>(liveColliders_.size());
  liveColliders_.push_back(s);
}

void PhysicsWorldImpl::RemoveLive(ColliderState* s) {
  // A negative index means not live, so removing twice is harmless.
  if (s->liveIndex < 0) return;
  ColliderState* last = liveColliders_.back();
  // The last entry takes the freed place: removing A from [A, B, C] leaves [C, B], with C at index
  // 0. If s is itself the last entry, the order still works because its index is set to -1 at the
  // end.
  liveColliders_[s->liveIndex] = last;
  last->liveIndex = s->liveIndex;
  liveColliders_.pop_back();
  s->liveIndex = -1;
}

void PhysicsWorldImpl::AddLive(BodyState* s) {
  if (s->liveIndex >= 0) return;
  s->liveIndex = static_cast<int>(liveBodies_.size());
  liveBodies_.push_back(s);
  // livePoses_ runs parallel to liveBodies_ with the same indices. It starts from the body's
  // present pose, so nothing is written to the transform before the body moves. The Box2D body
  // must exist by now.
  livePoses_.push_back({s->body, s->body->GetPosition(), s->body->GetAngle()});
  liveBodyCount = static_cast<int>(liveBodies_.size());
}

void PhysicsWorldImpl::RemoveLive(BodyState* s) {
  if (s->liveIndex < 0) return;
  BodyState* last = liveBodies_.back();
  // Both lists get the same swap, or poses would be written to the wrong objects.
  liveBodies_[s->liveIndex] = last;
  livePoses_[s->liveIndex] = livePoses_.back();
  last->liveIndex = s->liveIndex;
  liveBodies_.pop_back();
  livePoses_.pop_back();
  s->liveIndex = -1;
  liveBodyCount = static_cast<int>(liveBodies_.size());
}

// ---- flush ----

void PhysicsWorldImpl::Flush() {
  // A nested call returns at once, since the outer one is still working through the lists.
  if (flushing_) return;
  flushing_ = true;
  // Goes first because it finds moved transforms and changed layers and queues records for the
  // passes below.
  SyncTransforms();
  // Each pass may queue work for a later list (a new body re-homes its colliders, and so on).
  for (int round = 0; round < 4; ++round) {
    // The order within a round matters: colliders need their body, masses need the fixtures, and
    // joints need both bodies. Whatever is left after the last round stays queued for the next
    // flush.
    if (dirtyBodies_.empty() && dirtyColliders_.empty() && massDirty_.empty() && dirtyJoints_.empty()) break;
    // Walks by index and reads the size each time, since reconciling may append to the list and
    // move its storage.
    for (size_t i = 0; i < dirtyBodies_.size(); ++i) {
      BodyState* s = dirtyBodies_[i];
      s->dirty = false;
      ReconcileBody(s);
    }
    dirtyBodies_.clear();
    // A collider may register a body that had no record yet. That body is created in the next
    // round, which queues the collider again and gives it its fixtures there.
    for (size_t i = 0; i < dirtyColliders_.size(); ++i) {
      ColliderState* s = dirtyColliders_[i];
      s->dirty = false;
      ReconcileCollider(s);
    }
    dirtyColliders_.clear();
    for (size_t i = 0; i < massDirty_.size(); ++i) {
      BodyState* s = massDirty_[i];
      s->massDirty = false;
      ApplyMass(s);
    }
    massDirty_.clear();
    for (size_t i = 0; i < dirtyJoints_.size(); ++i) {
      JointState* s = dirtyJoints_[i];
      s->dirty = false;
      ReconcileJoint(s);
    }
    dirtyJoints_.clear();
  }
  flushing_ = false;
}

void PhysicsWorldImpl::SyncTransforms() {
  // Transforms and layers announce their changes by counting them: with neither count moved since
  // the last look, no body or collider can be out of step, and polling every one of them is skipped.
  const uint64_t transforms = Transform::ChangeCount(), layers = GameObject::LayerChangeCount();
  // The list sizes are compared too, so that objects that joined since the last look are checked
  // even if no transform has changed.
  const size_t bodies = liveBodies_.size(), colliders = liveColliders_.size();
  if (transforms == syncedTransformChanges_ && layers == syncedLayerChanges_ && bodies == syncedBodies_ &&
      colliders == syncedColliders_)
    return;
  syncedTransformChanges_ = transforms;
  syncedLayerChanges_ = layers;
  syncedBodies_ = bodies;
  syncedColliders_ = colliders;
  for (BodyState* s : liveBodies_) {
    const Transform& t = s->owner->gameObject()->transform();
    uint32_t version = t.ChangeVersion();
    // The version of each transform narrows the work to the objects that changed.
    if (version == s->syncedVersion) continue;
    s->syncedVersion = version;
    b2Vec2 position;
    float angle;
    PoseOf(t, s->body->GetAngle(), position, angle);
    // A change that leaves position and angle as Box2D has them needs no move, and so wakes
    // nothing and rebuilds no joints.
    if (position == s->body->GetPosition() && angle == s->body->GetAngle()) continue;
    Place(s->body, position, angle);
    // A dynamic body that was asleep would otherwise hang where it was put.
    if (s->body->GetType() == b2_dynamicBody) SetAwake(s->body, true);
    NoteWritten(s);
    OnTeleported(s);
  }
  for (ColliderState* s : liveColliders_) {
    int layer = ClampLayer(s->owner->Layer());
    if (layer != s->cachedLayer) {
      // A new layer needs no new fixtures: the cached value is replaced and Box2D is asked to
      // filter the pairs again.
      SetFilterLayer(s, layer);
      Refilter(s);
    }
    // Only queued here; ReconcileCollider decides whether the shapes have to be rebuilt or the
    // move leaves them valid.
    if (s->owner->gameObject()->transform().ChangeVersion() != s->syncedVersion) MarkDirty(s);
  }
}

// Brings the Box2D body in line with its component. An inactive or destroyed component loses its
// body, a missing body is created from the component's fields, and an existing one has only its
// type and simulated flag compared.
void PhysicsWorldImpl::ReconcileBody(BodyState* s) {
  Rigidbody2D* rb = s->owner;
  if (!rb->IsActiveAndEnabled() || rb->IsDestroyed()) {
    DestroyBody(s);
    return;
  }
  if (!s->body) {
    CreateBody(s);
    return;
  }
  b2BodyType type = ToB2(rb->type_);
  if (s->body->GetType() != type) {
    Edit(s->body, {BodyEdit::Kind::Type, {0, 0}, 0, 0, type});
    if (type != b2_staticBody) SetAwake(s->body, true);
    // Box2D recomputes the mass from the fixtures when the type changes, so a mass set by hand
    // must be applied again.
    MarkMassDirty(s);
  }
  if (s->body->IsEnabled() != rb->simulated_) {
    Edit(s->body, {BodyEdit::Kind::Enabled, {0, 0}, 0, 0, rb->simulated_ ? 1 : 0});
    // Bodies hinged to this one must react to its coming or going.
    WakeJoined(s->body);
  }
}

void PhysicsWorldImpl::WakeJoined(b2Body* body) {
  // Box2D leaves a sleeping body asleep when what it hangs from leaves or joins the world.
  for (b2JointEdge* e = body->GetJointList(); e; e = e->next)
    if (e->other->GetType() != b2_staticBody) SetAwake(e->other, true);
}

void PhysicsWorldImpl::CreateBody(BodyState* s) {
  Rigidbody2D* rb = s->owner;
  const Transform& t = rb->gameObject()->transform();
  b2BodyDef def;
  def.type = ToB2(rb->type_);
  // Without an earlier angle to follow, the result lies within half a turn of zero: 270 degrees
  // becomes -90.
  PoseOf(t, 0, def.position, def.angle);
  def.linearVelocity = ToB2(rb->velocity_);
  // Components keep angles in degrees, Box2D in radians.
  def.angularVelocity = rb->angularVelocity_ * kDeg2Rad;
  def.linearDamping = rb->linearDamping_;
  def.angularDamping = rb->angularDamping_;
  def.gravityScale = rb->gravityScale_;
  def.fixedRotation = rb->freezeRotation_;
  def.enabled = rb->simulated_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(s);
  s->body = NewBody(def);
  // The body starts at the transform's pose, so this version must not count as a move in
  // SyncTransforms.
  s->syncedVersion = t.ChangeVersion();
  AddLive(s);
  // Forces and moves may have been asked for while there was no body; they are queued for the
  // coming step.
  if (rb->pendingForce_ != Vec2{} || rb->pendingTorque_ != 0 || rb->pendingImpulse_ != Vec2{} ||
      rb->pendingAngularImpulse_ != 0 || rb->hasMovePosition_ || rb->hasMoveRotation_)
    MarkPending(s);
  // Colliders and hinges that waited for this body are queued, and the lists for them come later
  // in the same round.
  MarkCollidersUnder(rb->gameObject());
  MarkJointsOf(rb);
  MarkMassDirty(s);
}

// Removes the Box2D body but keeps the record, so the component can get a new body later. Without
// a body it does nothing.
void PhysicsWorldImpl::DestroyBody(BodyState* s) {
  if (!s->body) return;
  // Joints go first, since Box2D would destroy them along with the body while their records still
  // point at them.
  DestroyJointsOf(s->body);
  for (ColliderState* c : s->attached) {
    // Colliders hosted elsewhere, or not at all, have nothing on this body.
    if (c->host != s->body) continue;
    DestroyFixtures(c);
    c->host = nullptr;
    RemoveLive(c);
    // The collider stays attached to the record. While the body is away its reconciliation finds
    // no host and builds nothing; it does not fall back to a static body.
    MarkDirty(c);
  }
  DeleteBody(s->body);
  s->body = nullptr;
  RemoveLive(s);
  // A body that comes back starts at rest, as a new one would.
  s->owner->velocity_ = {};
  s->owner->angularVelocity_ = 0;
}

void PhysicsWorldImpl::DestroyJointsOf(b2Body* body) {
  for (JointState* j : joints_) {
    if (!j->joint || (j->joint->GetBodyA() != body && j->joint->GetBodyB() != body)) continue;
    DeleteJoint(j->joint);
    j->joint = nullptr;
    // Queued again so that the hinge returns as soon as both bodies exist.
    MarkDirty(j);
  }
}

// Sets the mass from the fixtures, or scales that result to the mass set on the component. Only
// dynamic bodies have a mass in Box2D.
void PhysicsWorldImpl::ApplyMass(BodyState* s) {
  b2Body* b = s->body;
  if (!b || b->GetType() != b2_dynamicBody) return;
  // Starts from the fixture densities each time, so that repeated calls do not build on an earlier
  // override. The centre of mass found here is kept in both cases.
  Edit(b, {BodyEdit::Kind::ResetMass});
  Rigidbody2D* rb = s->owner;
  if (rb->useAutoMass_) return;
  b2MassData md;
  b->GetMassData(&md);
  // Keeps a zero or negative mass from reaching Box2D.
  float mass = std::max(rb->mass_, 1e-4f);
  float cc = b2Dot(md.center, md.center);
  // Box2D reports inertia about the body origin; scale the part about the centre of mass.
  float centreInertia = md.I - md.mass * cc;
  // Example: mass 2, inertia 5 and centre (1, 0) give cc = 1 and 3 about the centre. For a wanted
  // mass of 4 that becomes 6, and about the origin 6 + 4 * 1 = 10.
  centreInertia = md.mass > 0 && centreInertia > 0 ? centreInertia * (mass / md.mass) : 0;
  md.mass = mass;
  // Box2D subtracts mass * cc again and asserts that something positive remains. A part small
  // enough to be lost in rounding is therefore passed as 0, which means no rotation from torques.
  md.I = centreInertia > 1e-6f * (1 + mass * cc) ? centreInertia + mass * cc : 0;
  Edit(b, {BodyEdit::Kind::Mass, md.center, md.mass, md.I});
}

// Finds the nearest Rigidbody2D, starting at the collider's own object and going up. Whether that
// component is enabled plays no part, so a disabled body still claims its colliders. Null means
// the collider stands alone.
BodyState* PhysicsWorldImpl::ResolveBody(Collider2D* collider) {
  for (GameObject* g = collider->gameObject(); g; g = g->Parent()) {
    Rigidbody2D* rb = g->GetComponent<Rigidbody2D>();
    if (!rb) continue;
    // The component has no record yet; it gets one here, and the queued mark creates its body in
    // the next round.
    if (!rb->state_) {
      Register(rb);
      MarkDirty(rb->state_);
    }
    return rb->state_;
  }
  return nullptr;
}

Affine2 PhysicsWorldImpl::ToBodyFrame(Collider2D* collider, Rigidbody2D* body) const {
  // Built from local values only, so a body moved by code maps its colliders exactly as before.
  Affine2 chain;
  const GameObject* bodyObject = body->gameObject();
  // Each step puts the parent's local transform in front of the chain and stops below the body's
  // object.
  for (const Transform* t = &collider->gameObject()->transform(); t && t->gameObject() != bodyObject; t = t->Parent()) {
    Vec3 p = t->LocalPosition(), sc = t->LocalScale();
    chain = Affine2::TRS({p.x, p.y}, t->LocalRotation().ZDegrees(), {sc.x, sc.y}) * chain;
  }
  // Box2D bodies have position and angle but no scale, so the body's scale goes into the shapes. A
  // collider at local (1, 0) under a body scaled by 2 ends up at (2, 0).
  Vec3 s = body->gameObject()->transform().LossyScale();
  return Affine2::Scale({s.x, s.y}) * chain;
}

void PhysicsWorldImpl::Attach(ColliderState* s, BodyState* body) {
  s->attached = body;
  body->attached.push_back(s);
}

void PhysicsWorldImpl::Detach(ColliderState* s) {
  if (!s->attached) return;
  // Fixtures on the body go while the link still exists, as DestroyFixtures uses it to mark the
  // body's mass.
  if (s->host && s->host == s->attached->body) {
    DestroyFixtures(s);
    s->host = nullptr;
  }
  EraseValue(s->attached->attached, s);
  s->attached = nullptr;
}

// Brings a collider's fixtures in line with its component. It picks the host, either the nearest
// rigid body or a static body of the collider's own, works out the mapping into the host's frame,
// and rebuilds the fixtures only if something that shapes them has changed.
void PhysicsWorldImpl::ReconcileCollider(ColliderState* s) {
  Collider2D* c = s->owner;
  bool want = c->IsActiveAndEnabled() && !c->IsDestroyed();
  // An unwanted collider resolves to no body, so the comparison below also detaches it.
  BodyState* body = want ? ResolveBody(c) : nullptr;
  if (body != s->attached) {
    Detach(s);
    if (body) Attach(s, body);
    s->shapeDirty = true;
  }
  if (!want) {
    DestroyFixtures(s);
    DestroyOwnBody(s);
    s->host = nullptr;
    RemoveLive(s);
    return;
  }
  const Transform& t = c->gameObject()->transform();
  s->syncedVersion = t.ChangeVersion();
  int layer = ClampLayer(c->Layer());
  bool layerChanged = layer != s->cachedLayer;
  if (layerChanged) SetFilterLayer(s, layer);

  b2Body* host = nullptr;
  Affine2 toBody;
  if (body) {
    // A collider that has come under a rigid body no longer needs its static one.
    DestroyOwnBody(s);
    host = body->body;
    toBody = ToBodyFrame(c, body->owner);
  } else {
    b2Vec2 position;
    float angle;
    // Follows the angle of the existing static body, so an unchanged rotation gives the same
    // number and the comparison below sees no move.
    PoseOf(t, s->ownBody ? s->ownBody->GetAngle() : 0, position, angle);
    if (!s->ownBody) {
      b2BodyDef def;
      def.type = b2_staticBody;
      def.position = position;
      def.angle = angle;
      s->ownBody = NewBody(def);
    } else if (position != s->ownBody->GetPosition() || angle != s->ownBody->GetAngle()) {
      // The static body moves with its fixtures on it, so a plain move of the collider needs no
      // rebuild.
      Place(s->ownBody, position, angle);
    }
    host = s->ownBody;
    // Position and rotation are in the static body's pose; only scale is left for the shapes.
    Vec3 sc = t.LossyScale();
    toBody = Affine2::Scale({sc.x, sc.y});
  }

  // The exact comparison works because ToBodyFrame uses local values: moving the rigid body leaves
  // the mapping the same to the last bit, and the fixtures stay with their contacts.
  if (s->built && !s->shapeDirty && host == s->host && toBody == s->builtToBody) {
    if (layerChanged) Refilter(s);
    return;
  }
  // Must come before host changes, because the old fixtures are deleted from the old host.
  DestroyFixtures(s);
  s->host = host;
  s->builtToBody = toBody;
  s->shapeDirty = false;
  if (!host) {
    RemoveLive(s);  // its body is not in the world: nothing to hold the shapes
    return;
  }
  BuildFixtures(s);
  s->built = true;
  AddLive(s);
  // The new fixtures bring their density to the body; its mass is worked out later in the same
  // round.
  if (body) MarkMassDirty(body);
}

// Creates one fixture for each usable shape piece. The host, the mapping and the cached layer must
// be set beforehand.
void PhysicsWorldImpl::BuildFixtures(ColliderState* s) {
  Collider2D* c = s->owner;
  pieces_.clear();
  c->AppendShapes(s->builtToBody, pieces_);
  for (const ShapePiece& piece : pieces_) {
    b2FixtureDef fd;
    fd.friction = c->friction_;
    fd.restitution = c->bounciness_;
    fd.isSensor = c->isTrigger_;
    // Triggers add no mass: a plank's hole markers must not shift its centre.
    fd.density = c->isTrigger_ ? 0.0f : c->density_;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
    if (piece.circle) {
      // Drops radii that are tiny, negative, NaN or infinite.
      if (!(piece.radius > 1e-4f) || !std::isfinite(piece.radius)) continue;
      b2CircleShape circle;
      circle.m_p = ToB2(piece.centre);
      circle.m_radius = piece.radius;
      // A pointer to a local is enough, since Box2D copies the shape when it creates the fixture.
      fd.shape = &circle;
      s->fixtures.push_back(NewFixture(s->host, fd, c, s->cachedLayer));
    } else {
      b2PolygonShape polygon;
      if (!MakePolygon(piece, polygon)) continue;
      fd.shape = &polygon;
      s->fixtures.push_back(NewFixture(s->host, fd, c, s->cachedLayer));
    }
  }
}

void PhysicsWorldImpl::DestroyFixtures(ColliderState* s) {
  if (s->host) {
    for (b2Fixture* f : s->fixtures) DeleteFixture(s->host, f);
    // Losing fixtures changes the mass only on a rigid body; a collider's own static body has
    // none.
    if (!s->fixtures.empty() && s->attached && s->host == s->attached->body) MarkMassDirty(s->attached);
  }
  s->fixtures.clear();
  s->built = false;
}

void PhysicsWorldImpl::DestroyOwnBody(ColliderState* s) {
  if (!s->ownBody) return;
  // The fixtures are removed one by one first, so the record holds no pointers into a deleted
  // body.
  if (s->host == s->ownBody) {
    DestroyFixtures(s);
    s->host = nullptr;
  }
  DeleteBody(s->ownBody);
  s->ownBody = nullptr;
}

// Builds the hinge anew on each call rather than editing it. When it cannot be built the record
// simply has no joint, and it is tried again when something queues it.
void PhysicsWorldImpl::ReconcileJoint(JointState* s) {
  HingeJoint2D* h = s->owner;
  if (s->joint) {
    DeleteJoint(s->joint);
    s->joint = nullptr;
  }
  Rigidbody2D* own = h->GetComponent<Rigidbody2D>();
  // Remembered even when the hinge is inactive, so that MarkJointsOf can match this record to its
  // body.
  s->ownBody = own;
  if (!h->IsActiveAndEnabled() || h->IsDestroyed()) return;
  if (!own) {
    if (!s->warned) Log::Warning("[HingeJoint2D]: " + h->gameObject()->Name() + " has no Rigidbody2D to pin");
    // The record is reconciled often; the warning is given once for each record.
    s->warned = true;
    return;
  }
  if (!own->state_) Register(own);
  b2Body* a = own->state_->body;
  b2Body* b = ground;
  Rigidbody2D* other = h->connectedBody_.get();
  // The raw pointer tells a hinge that was given a body from one pinned to the world, even after
  // the handle has become empty.
  if (h->connectedRaw_) {
    if (!other) return;  // the connected body is gone: pin nothing rather than pin to the world
    if (!other->state_) Register(other);
    b = other->state_->body;
  }
  // A body not created yet is no error: CreateBody queues the hinge again through MarkJointsOf. A
  // hinge from a body to itself is left out.
  if (!a || !b || a == b) return;

  Vec3 sa = own->gameObject()->transform().LossyScale();
  // Anchors are given in the object's units while body frames carry no scale, so anchor (0.5, 0)
  // under scale 2 is the body point (1, 0).
  b2Vec2 localA(h->anchor_.x * sa.x, h->anchor_.y * sa.y);
  b2Vec2 worldAnchor = a->GetWorldPoint(localA);
  b2Vec2 localB;
  if (h->autoConfigure_) {
    // Takes the point where the anchor lies now and expresses it in the other body's frame, so the
    // hinge starts without a pull. The component gets the same point in its own units, or in world
    // units when there is no other body.
    localB = b->GetLocalPoint(worldAnchor);
    h->connectedAnchor_ =
        other ? other->gameObject()->transform().InverseTransformPoint({worldAnchor.x, worldAnchor.y, 0}).xy()
              : FromB2(worldAnchor);
  } else if (other) {
    Vec3 sb = other->gameObject()->transform().LossyScale();
    localB = {h->connectedAnchor_.x * sb.x, h->connectedAnchor_.y * sb.y};
  } else {
    // The ground body lies at the origin unrotated, so the world point serves as the local one.
    localB = ToB2(h->connectedAnchor_);
  }
  b2RevoluteJointDef def;
  def.bodyA = a;
  def.bodyB = b;
  def.localAnchorA = localA;
  def.localAnchorB = localB;
  // Makes the angle at which the bodies stand now the hinge's zero.
  def.referenceAngle = b->GetAngle() - a->GetAngle();
  def.collideConnected = h->enableCollision_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(s);
  s->joint = NewJoint(def);
  // Sleeping bodies would not respond to the new hinge.
  SetAwake(a, true);
  SetAwake(b, true);
}

// ---- changes to the Box2D world ----

b2Body* PhysicsWorldImpl::NewBody(const b2BodyDef& def) {
  // This helper and those below make the change first and then record it, so an attached journal
  // lists the changes in the order they happened.
  b2Body* body = world.CreateBody(&def);
  if (journal) journal->Made(WorldEdit::Kind::CreateBody, body, journal->bodyDefs, def);
  return body;
}

void PhysicsWorldImpl::DeleteBody(b2Body* body) {
  world.DestroyBody(body);
  // The body is already freed here; its address serves only to identify it in the journal.
  if (journal) journal->Add({.kind = WorldEdit::Kind::DestroyBody, .target = body});
}

void PhysicsWorldImpl::Note(b2Body* body, const BodyEdit& edit) {
  // The journal is used without a test, so callers must have checked that one is attached.
  journal->Add({.kind = WorldEdit::Kind::EditBody, .target = body, .body = edit});
}

b2Fixture* PhysicsWorldImpl::NewFixture(b2Body* body, const b2FixtureDef& def, const Collider2D* collider, int layer) {
  b2Fixture* fixture = body->CreateFixture(&def);
  if (journal) {
    FixtureRecord r;
    r.def = def;
    r.isCircle = def.shape->GetType() == b2Shape::e_circle;
    if (r.isCircle)
      r.circle = *static_cast<const b2CircleShape*>(def.shape);
    else
      r.polygon = *static_cast<const b2PolygonShape*>(def.shape);
    // The definition points at a shape on the caller's stack. The shape is copied into the record
    // above and the pointer cleared so that it cannot dangle.
    r.def.shape = nullptr;
    r.colliderId = collider->InstanceId();
    r.layer = layer;
    // The entry is added before the record, so the current size is the index the record is about
    // to take: with three records stored, it is 3.
    journal->Add({.kind = WorldEdit::Kind::CreateFixture,
                  .target = fixture,
                  .other = body,
                  .def = static_cast<uint32_t>(journal->fixtureDefs.size())});
    journal->fixtureDefs.push_back(r);
  }
  return fixture;
}

void PhysicsWorldImpl::DeleteFixture(b2Body* body, b2Fixture* fixture) {
  body->DestroyFixture(fixture);
  if (journal) journal->Add({.kind = WorldEdit::Kind::DestroyFixture, .target = fixture, .other = body});
}

void PhysicsWorldImpl::SetFriction(b2Fixture* fixture, float friction) {
  // Box2D mixes friction into a contact when the contact is made, so touching pairs keep the old
  // value until they part.
  fixture->SetFriction(friction);
  if (journal) journal->Add({.kind = WorldEdit::Kind::Friction, .target = fixture, .value = friction});
}

void PhysicsWorldImpl::SetRestitution(b2Fixture* fixture, float restitution) {
  fixture->SetRestitution(restitution);
  if (journal)
    journal->Add({.kind = WorldEdit::Kind::Restitution, .target = fixture, .value = restitution});
}

b2Joint* PhysicsWorldImpl::NewJoint(const b2RevoluteJointDef& def) {
  b2Joint* joint = world.CreateJoint(&def);
  if (journal) journal->Made(WorldEdit::Kind::CreateJoint, joint, journal->jointDefs, def);
  return joint;
}

void PhysicsWorldImpl::DeleteJoint(b2Joint* joint) {
  world.DestroyJoint(joint);
  if (journal) journal->Add({.kind = WorldEdit::Kind::DestroyJoint, .target = joint});
}

void PhysicsWorldImpl::SetFilterLayer(ColliderState* s, int layer) {
  // Changes the cached layer alone. Contacts that already exist follow only after Refilter or a
  // rebuild of the fixtures.
  s->cachedLayer = layer;
  if (journal) journal->Add({.kind = WorldEdit::Kind::ColliderLayer, .layer = layer, .id = s->owner->InstanceId()});
}

// ---- stepping ----

void PhysicsWorldImpl::Step(float dt) {
  // Runs before the test of dt, so a step of zero, negative or NaN length still applies pending
  // changes.
  Flush();
  if (!(dt > 0)) return;
  // Only bodies with something queued are visited; those not in the world keep it for later.
  size_t kept = 0;
  // Packs the list in place: if A and C of [A, B, C] have no body, they move to the front and the
  // list shrinks to two.
  for (BodyState* s : pendingBodies_) {
    if (!s->body) {
      pendingBodies_[kept++] = s;
      continue;
    }
    s->pending = false;
    Rigidbody2D* rb = s->owner;
    b2Body* b = s->body;
    // On a body that is not dynamic or not simulated the queued forces have no effect, and they
    // are cleared below all the same.
    if (b->GetType() == b2_dynamicBody && b->IsEnabled()) {
      if (rb->pendingForce_ != Vec2{}) Edit(b, {BodyEdit::Kind::Force, ToB2(rb->pendingForce_)});
      if (rb->pendingTorque_ != 0) Edit(b, {BodyEdit::Kind::Torque, {0, 0}, rb->pendingTorque_});
      if (rb->pendingImpulse_ != Vec2{}) Edit(b, {BodyEdit::Kind::Impulse, ToB2(rb->pendingImpulse_)});
      if (rb->pendingAngularImpulse_ != 0)
        Edit(b, {BodyEdit::Kind::AngularImpulse, {0, 0}, rb->pendingAngularImpulse_});
    }
    rb->pendingForce_ = {};
    rb->pendingTorque_ = 0;
    rb->pendingImpulse_ = {};
    rb->pendingAngularImpulse_ = 0;
    if ((rb->hasMovePosition_ || rb->hasMoveRotation_) && b->GetType() != b2_staticBody && b->IsEnabled()) {
      // A move is made by giving the body the velocity that covers the distance in this one step,
      // so it pushes what it meets on the way. The old velocities are saved and come back after
      // the step.
      s->moving = true;
      movingBodies_.push_back(s);
      s->savedVelocity = b->GetLinearVelocity();
      s->savedAngularVelocity = b->GetAngularVelocity();
      // From x = 1 to 1.5 with dt = 0.02 the velocity is 0.5 / 0.02 = 25.
      b2Vec2 v = rb->hasMovePosition_ ? (1.0f / dt) * (ToB2(rb->movePosition_) - b->GetPosition()) : s->savedVelocity;
      // The remainder takes the shorter way round: from 350 to 10 degrees it turns by +20, not by
      // -340.
      float w = rb->hasMoveRotation_ ? std::remainder(rb->moveRotation_ * kDeg2Rad - b->GetAngle(), kTwoPi) / dt
                                     : s->savedAngularVelocity;
      SetVelocity(b, v);
      SetSpin(b, w);
      // A zero velocity does not wake a body by itself.
      SetAwake(b, true);
      // A part that was not asked for aims at where the present velocity leads. The angle is added
      // to the current one, so full turns already made are kept.
      s->moveTarget = rb->hasMovePosition_ ? ToB2(rb->movePosition_) : b->GetPosition() + dt * v;
      s->moveAngle = b->GetAngle() + dt * w;
    }
    rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
  }
  pendingBodies_.resize(kept);

  // Contacts reported during this call are only queued; listeners must not run here, as Box2D
  // forbids changes to the world while it steps.
  world.Step(dt, velocityIterations, positionIterations);
  if (journal) journal->Step(dt, velocityIterations, positionIterations);
  ++stepCount;
  simulationTime += dt;

  // Moves land in the order of the live list, as placing a body orders the broad-phase's work.
  std::sort(movingBodies_.begin(), movingBodies_.end(),
            [](const BodyState* x, const BodyState* y) { return x->liveIndex < y->liveIndex; });
  for (BodyState* s : movingBodies_) {
    b2Body* b = s->body;
    // Box2D caps the travel of one step; a move lands where it was asked to all the same.
    if (b->GetPosition() != s->moveTarget || b->GetAngle() != s->moveAngle) Place(b, s->moveTarget, s->moveAngle);
    // The move leaves no speed behind: whatever the step did to the velocity is replaced by the
    // value from before.
    SetVelocity(b, s->savedVelocity);
    SetSpin(b, s->savedAngularVelocity);
    s->moving = false;
  }
  movingBodies_.clear();

  // Copies the results to the transforms. Static and disabled bodies are not moved by the step,
  // and bodies whose pose is unchanged, such as sleeping ones, cost no transform write.
  for (size_t i = 0; i < livePoses_.size(); ++i) {
    LivePose& pose = livePoses_[i];
    const b2Body* b = pose.body;
    if (b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
    b2Vec2 p = b->GetPosition();
    float a = b->GetAngle();
    if (p == pose.writtenPosition && a == pose.writtenAngle) continue;
    pose.writtenPosition = p;
    pose.writtenAngle = a;
    liveBodies_[i]->owner->gameObject()->transform().SetWorldPoseFromPhysics(FromB2(p), a * kRad2Deg);
  }
}

// ---- trigger events ----

void PhysicsWorldImpl::RecordTrigger(b2Contact* contact, bool enter) {
  // Called by Box2D during a step, and also when a fixture is deleted. It only queues the event;
  // contacts without a sensor are of no interest.
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  if (!fa->IsSensor() && !fb->IsSensor()) return;
  Collider2D* a = ColliderOf(fa);
  Collider2D* b = ColliderOf(fb);
  if (!a || !b || !a->state_ || !b->state_ || a->state_->dying || b->state_->dying) return;
  events_.push_back({a, b, enter});
}

void PhysicsWorldImpl::BeginContact(b2Contact* contact) { RecordTrigger(contact, true); }
void PhysicsWorldImpl::EndContact(b2Contact* contact) { RecordTrigger(contact, false); }

void PhysicsWorldImpl::Dispatch() {
  // A listener may run a step itself. The nested call leaves its events in the queue, and the
  // outer loop delivers them.
  if (dispatchingNow_) return;
  dispatchingNow_ = true;
  // Listeners may switch colliders off; the exits that causes go out in the next round.
  for (int round = 0; round < 8 && !events_.empty(); ++round) {
    // The swap leaves events_ empty for whatever the listeners cause, while the list being walked
    // stays the same length.
    dispatching_.swap(events_);
    for (size_t i = 0; i < dispatching_.size(); ++i) {
      // A collider that is being destroyed is gone as far as the game is concerned.
      TriggerEvent e = dispatching_[i];
      if (!e.a || !e.b || e.a->IsDestroyed() || e.b->IsDestroyed()) continue;
      Deliver(e.a, e.b, e.enter);
      // Read again because the first listener may have destroyed a collider, in which case Forget
      // has blanked this entry.
      e = dispatching_[i];
      if (e.a && e.b && !e.a->IsDestroyed() && !e.b->IsDestroyed()) Deliver(e.b, e.a, e.enter);
    }
    dispatching_.clear();
    // Applies what the listeners changed, so that the exits this causes are queued in time for the
    // next round. Events left after the last round wait for the next call.
    Flush();
  }
  dispatchingNow_ = false;
}

void PhysicsWorldImpl::Deliver(Collider2D* self, Collider2D* other, bool enter) {
  GameObject* g = self->gameObject();
  // Checked for each delivery, since an earlier listener may have switched the object off.
  if (!g || g->IsDestroyed() || !g->ActiveInHierarchy()) return;
  const auto& components = g->Components();
  // Index loop: a listener may add components to its object.
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (c->IsDestroyed() || !c->IsAwake()) continue;
    auto* listener = dynamic_cast<ITriggerListener2D*>(c);
    if (!listener) continue;
    if (enter)
      listener->OnTriggerEnter2D(other);
    else
      listener->OnTriggerExit2D(other);
  }
}

// ---- collision rules ----

PhysicsWorldImpl::PairKey PhysicsWorldImpl::KeyOf(const Collider2D* a, const Collider2D* b) {
  uint64_t x = a->InstanceId(), y = b->InstanceId();
  // The smaller id goes first, so (7, 3) and (3, 7) give the same key and the order of arguments
  // does not matter.
  return x < y ? PairKey{x, y} : PairKey{y, x};
}

// Box2D asks this before it makes a contact and again after a refilter. It covers triggers as
// well, so a filtered pair raises no trigger events.
bool PhysicsWorldImpl::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
  Collider2D* a = ColliderOf(fixtureA);
  Collider2D* b = ColliderOf(fixtureB);
  if (!a || !b || !a->state_ || !b->state_) return true;
  // One row is enough, because SetLayerCollision keeps the matrix symmetric.
  if ((layerMatrix_[a->state_->cachedLayer] & (1u << b->state_->cachedLayer)) == 0) return false;
  return ignored_.empty() || !std::binary_search(ignored_.begin(), ignored_.end(), KeyOf(a, b));
}

// Both layers must lie in 0..31, as they are used as indices and shift counts. For layers 2 and 5
// it changes bit 5 of row 2 and bit 2 of row 5.
void PhysicsWorldImpl::SetLayerCollision(int a, int b, bool collide) {
  uint32_t before = layerMatrix_[a];
  if (collide) {
    layerMatrix_[a] |= 1u << b;
    layerMatrix_[b] |= 1u << a;
  } else {
    layerMatrix_[a] &= ~(1u << b);
    layerMatrix_[b] &= ~(1u << a);
  }
  if (journal)
    journal->Add({.kind = WorldEdit::Kind::LayerCollision, .layer = a, .layer2 = b, .id = collide ? 1u : 0u});
  // Refiltering touches all live fixtures, so it is done only if the rule really changed.
  if (layerMatrix_[a] != before) RefilterAll();
}

bool PhysicsWorldImpl::GetLayerCollision(int a, int b) const { return (layerMatrix_[a] & (1u << b)) != 0; }

void PhysicsWorldImpl::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore) {
  PairKey key = KeyOf(a, b);
  // ignored_ stays sorted, so the insertion point found here also answers whether the pair is
  // present.
  auto it = std::lower_bound(ignored_.begin(), ignored_.end(), key);
  bool present = it != ignored_.end() && *it == key;
  if (present == ignore) return;
  if (ignore)
    ignored_.insert(it, key);
  else
    ignored_.erase(it);
  if (journal)
    journal->Add({.kind = WorldEdit::Kind::IgnorePair, .layer = ignore ? 1 : 0, .id = key.lo, .id2 = key.hi});
  // A collider without a record has no fixtures to refilter; the stored pair applies once it gets
  // them.
  if (a->state_) Refilter(a->state_);
  if (b->state_) Refilter(b->state_);
}

bool PhysicsWorldImpl::GetIgnoreCollision(const Collider2D* a, const Collider2D* b) const {
  return std::binary_search(ignored_.begin(), ignored_.end(), KeyOf(a, b));
}

void PhysicsWorldImpl::Refilter(ColliderState* s) {
  for (b2Fixture* f : s->fixtures) {
    // Box2D only flags the contacts here; ShouldCollide is asked again during the next step, and a
    // pair that is now refused ends its contact then.
    f->Refilter();
    if (journal) journal->Add({.kind = WorldEdit::Kind::Refilter, .target = f});
  }
}

void PhysicsWorldImpl::RefilterAll() {
  for (ColliderState* s : liveColliders_) Refilter(s);
}

void PhysicsWorldImpl::SayGoodbye(b2Joint* joint) {
  // Not expected: joints are taken down before their bodies. Keep the record honest anyway.
  if (auto* s = reinterpret_cast<JointState*>(joint->GetUserData().pointer)) {
    s->joint = nullptr;
    MarkDirty(s);
  }
}

void PhysicsWorldImpl::SayGoodbye(b2Fixture* fixture) {
  Collider2D* c = ColliderOf(fixture);
  // Box2D calls this for fixtures that go down with their body, so the record must not keep their
  // addresses.
  if (c && c->state_) EraseValue(c->state_->fixtures, fixture);
}

// ---- queries ----

bool PhysicsWorldImpl::ReportFixture(b2Fixture* fixture) {
  Collider2D* c = ColliderOf(fixture);
  // Returning true tells Box2D to go on with the query, so every exit of this method does so.
  if (!c || !c->state_) return true;
  ColliderState* s = c->state_;
  // The stamp marks colliders already found by this query, so one made of several fixtures is
  // listed once.
  if (s->queryStamp == queryStamp_ || (queryMask_ & (1u << s->cachedLayer)) == 0) return true;
  bool hit;
  if (queryCircle_) {
    // The circle's centre is already in world units, hence the identity transform for it.
    b2Transform identity;
    identity.SetIdentity();
    hit = b2TestOverlap(&queryShape_, 0, fixture->GetShape(), 0, identity, fixture->GetBody()->GetTransform());
  } else {
    hit = fixture->TestPoint(queryPoint_);
  }
  if (!hit) return true;
  // Set only on a hit: a miss on one piece must leave the collider's other pieces to be tested.
  s->queryStamp = queryStamp_;
  hits_.push_back({c->gameObject()->transform().Position().z, c->InstanceId(), c});
  return true;
}

int PhysicsWorldImpl::FinishQuery(std::vector<Collider2D*>& out) {
  // The id settles equal z values, so the result does not depend on the order in which Box2D found
  // the fixtures.
  std::sort(hits_.begin(), hits_.end(),
            [](const Hit& x, const Hit& y) { return x.z != y.z ? x.z < y.z : x.id < y.id; });
  for (const Hit& h : hits_) out.push_back(h.collider);
  hits_.clear();
  // The count is right only because the callers clear out before the query.
  return static_cast<int>(out.size());
}

int PhysicsWorldImpl::OverlapPoint(Vec2 point, uint32_t layerMask, std::vector<Collider2D*>& out) {
  Flush();
  out.clear();
  hits_.clear();
  // A new stamp makes all marks of earlier queries stale without visiting the colliders.
  ++queryStamp_;
  queryMask_ = layerMask;
  queryCircle_ = false;
  queryPoint_ = ToB2(point);
  b2AABB box;
  // The small box only gathers candidates; ReportFixture then tests the exact point.
  box.lowerBound = queryPoint_ - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = queryPoint_ + b2Vec2(1e-4f, 1e-4f);
  world.QueryAABB(this, box);
  return FinishQuery(out);
}

int PhysicsWorldImpl::OverlapCircle(Vec2 centre, float radius, uint32_t layerMask, std::vector<Collider2D*>& out) {
  Flush();
  out.clear();
  hits_.clear();
  // A negative, NaN or infinite radius finds nothing, while zero is allowed. out is already empty
  // at this point.
  if (!(radius >= 0) || !std::isfinite(radius)) return 0;
  ++queryStamp_;
  queryMask_ = layerMask;
  queryCircle_ = true;
  queryShape_.m_p = ToB2(centre);
  queryShape_.m_radius = radius;
  b2AABB box;
  box.lowerBound = ToB2(centre) - b2Vec2(radius, radius);
  box.upperBound = ToB2(centre) + b2Vec2(radius, radius);
  world.QueryAABB(this, box);
  return FinishQuery(out);
}

bool PhysicsWorldImpl::ColliderOverlapsPoint(ColliderState* s, Vec2 point) const {
  // Works on the fixtures as last built and does not flush. A body that is not simulated contains
  // no point.
  if (!s->host || !s->host->IsEnabled()) return false;
  for (b2Fixture* f : s->fixtures)
    if (f->TestPoint(ToB2(point))) return true;
  return false;
}

bool PhysicsWorldImpl::ColliderBounds(ColliderState* s, Bounds2D& out) const {
  // Without fixtures there are no bounds, and out is left as it was.
  if (!s->host || s->fixtures.empty()) return false;
  b2AABB total;
  bool first = true;
  for (b2Fixture* f : s->fixtures) {
    b2AABB box;
    // Box2D includes the thin skin it keeps around polygons, so the box is slightly larger than
    // the drawn shape.
    f->GetShape()->ComputeAABB(&box, s->host->GetTransform(), 0);
    if (first)
      total = box;
    else
      total.Combine(box);
    first = false;
  }
  out = {FromB2(total.lowerBound), FromB2(total.upperBound)};
  return true;
}

}  // namespace engine
