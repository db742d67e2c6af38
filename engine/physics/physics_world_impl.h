#pragma once
// The Box2D side of the physics world. Only the physics sources include this header.
//
// Components keep their settings; the world keeps one state record per component with the Box2D
// objects made for it. Structural work (making and destroying bodies, fixtures and joints) is queued
// by marking a record dirty and done in Flush(), which runs before every step, before every query,
// after trigger dispatch and late in the frame. Destruction is the exception: a record is dropped at
// once, since the component's memory goes with it.

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/physics/physics_types.h"
#include "engine/physics/shape_geometry.h"
#include "engine/physics/world_journal.h"

namespace engine {

class Collider2D;
class GameObject;
class HingeJoint2D;
class PhysicsWorld;
class Rigidbody2D;
class Runtime;
class SphereCollider3D;
struct ColliderState;

struct BodyState {
  Rigidbody2D* owner = nullptr;
  b2Body* body = nullptr;
  std::vector<ColliderState*> attached;
  uint32_t syncedVersion = 0;
  // A kinematic move sets a velocity for one step; the old one comes back after it.
  bool moving = false;
  // Forces, impulses or a move wait for the next step.
  bool pending = false;
  b2Vec2 savedVelocity{0, 0};
  float savedAngularVelocity = 0;
  b2Vec2 moveTarget{0, 0};
  float moveAngle = 0;
  int liveIndex = -1;
  bool dirty = false;
  bool massDirty = false;
};

struct ColliderState {
  Collider2D* owner = nullptr;
  BodyState* attached = nullptr;  // null: the collider is static and hosts itself
  b2Body* ownBody = nullptr;      // the static host
  b2Body* host = nullptr;         // the body the fixtures are on
  std::vector<b2Fixture*> fixtures;
  Affine2 builtToBody;
  uint32_t syncedVersion = 0;
  int cachedLayer = 0;
  int liveIndex = -1;
  uint32_t queryStamp = 0;
  bool dirty = false;
  bool shapeDirty = true;  // geometry or settings changed: rebuild even if placement did not
  bool built = false;
  bool dying = false;
};

struct JointState {
  HingeJoint2D* owner = nullptr;
  b2Joint* joint = nullptr;
  // The body on the joint's object when it was last made; kept so that no component lookup is
  // needed while objects are being torn down.
  const Rigidbody2D* ownBody = nullptr;
  bool dirty = false;
  bool warned = false;
};

struct TriggerEvent {
  Collider2D* a = nullptr;
  Collider2D* b = nullptr;
  bool enter = false;
};

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

class PhysicsWorldImpl : public b2ContactFilter,
                         public b2ContactListener,
                         public b2DestructionListener,
                         public b2QueryCallback {
 public:
  explicit PhysicsWorldImpl(PhysicsWorld* owner);
  ~PhysicsWorldImpl() override;
  PhysicsWorldImpl(const PhysicsWorldImpl&) = delete;
  PhysicsWorldImpl& operator=(const PhysicsWorldImpl&) = delete;

  // Components that woke before the world existed join it.
  void AdoptExisting(Runtime& rt);
  // Records are made when a component first wakes or is enabled, and dropped when it is destroyed.
  void Register(Rigidbody2D* body);
  void Register(Collider2D* collider);
  void Register(HingeJoint2D* joint);
  void Register(SphereCollider3D* sphere);
  void Forget(Rigidbody2D* body);
  void Forget(Collider2D* collider);
  void Forget(HingeJoint2D* joint);
  void Forget(SphereCollider3D* sphere);

  void MarkDirty(BodyState* s);
  void MarkDirty(ColliderState* s);
  void MarkDirty(JointState* s);
  void MarkMassDirty(BodyState* s);
  // The body has forces, impulses or a move for the next step.
  void MarkPending(BodyState* s);
  // The body's pose as it stands was written to its transform, or comes from it.
  void NoteWritten(BodyState* s);

  // Syncs moved transforms and applies every queued change.
  void Flush();
  void Step(float dt);
  // A body was placed by code: joints that work out their anchors redo them.
  void OnTeleported(BodyState* s);
  // Reports recorded trigger contacts; changes listeners make are flushed and reported in turn.
  void Dispatch();

  int OverlapPoint(Vec2 point, uint32_t layerMask, std::vector<Collider2D*>& out);
  int OverlapCircle(Vec2 centre, float radius, uint32_t layerMask, std::vector<Collider2D*>& out);
  bool ColliderOverlapsPoint(ColliderState* s, Vec2 point) const;
  bool ColliderBounds(ColliderState* s, Bounds2D& out) const;

  void SetLayerCollision(int a, int b, bool collide);
  bool GetLayerCollision(int a, int b) const;
  void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore);
  bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b) const;
  void RefilterAll();

  // Every change to the Box2D world goes through these, so that a twin following it sees each one.
  b2Body* NewBody(const b2BodyDef& def);
  void DeleteBody(b2Body* body);
  void Edit(b2Body* body, const BodyEdit& edit) {
    ApplyBodyEdit(body, edit);
    if (journal) Note(body, edit);
  }
  void Place(b2Body* body, b2Vec2 position, float angle) {
    Edit(body, {BodyEdit::Kind::Transform, position, angle});
  }
  void SetAwake(b2Body* body, bool awake) { Edit(body, {BodyEdit::Kind::Awake, {0, 0}, 0, 0, awake ? 1 : 0}); }
  void SetVelocity(b2Body* body, b2Vec2 v) { Edit(body, {BodyEdit::Kind::LinearVelocity, v}); }
  void SetSpin(b2Body* body, float w) { Edit(body, {BodyEdit::Kind::AngularVelocity, {0, 0}, w}); }
  b2Fixture* NewFixture(b2Body* body, const b2FixtureDef& def, const Collider2D* collider, int layer);
  void DeleteFixture(b2Body* body, b2Fixture* fixture);
  void SetFriction(b2Fixture* fixture, float friction);
  void SetRestitution(b2Fixture* fixture, float restitution);
  b2Joint* NewJoint(const b2RevoluteJointDef& def);
  void DeleteJoint(b2Joint* joint);
  // The layer the contact filter reads for a collider.
  void SetFilterLayer(ColliderState* s, int layer);

  // Box2D callbacks: they only read and record.
  bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void SayGoodbye(b2Joint* joint) override;
  void SayGoodbye(b2Fixture* fixture) override;
  bool ReportFixture(b2Fixture* fixture) override;

  PhysicsWorld* owner;
  b2World world;
  b2Body* ground = nullptr;
  int velocityIterations = 8;
  int positionIterations = 3;
  int stepCount = 0;
  double simulationTime = 0;
  int liveBodyCount = 0;
  std::vector<SphereCollider3D*> spheres;
  std::vector<Collider2D*> firstHitScratch;
  // Set while a twin follows this world.
  WorldJournal* journal = nullptr;

 private:
  struct PairKey {
    uint64_t lo, hi;
    bool operator<(const PairKey& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
    bool operator==(const PairKey&) const = default;
  };
  static PairKey KeyOf(const Collider2D* a, const Collider2D* b);
  struct Hit {
    float z;
    uint64_t id;
    Collider2D* collider;
  };

  void Note(b2Body* body, const BodyEdit& edit);
  void SyncTransforms();
  void ReconcileBody(BodyState* s);
  void ReconcileCollider(ColliderState* s);
  void ReconcileJoint(JointState* s);
  void ApplyMass(BodyState* s);
  void CreateBody(BodyState* s);
  void DestroyBody(BodyState* s);
  void DestroyFixtures(ColliderState* s);
  void DestroyOwnBody(ColliderState* s);
  void DestroyJointsOf(b2Body* body);
  void WakeJoined(b2Body* body);
  void MarkJointsOf(const Rigidbody2D* body);
  void MarkCollidersUnder(GameObject* root);
  void Attach(ColliderState* s, BodyState* body);
  void Detach(ColliderState* s);
  BodyState* ResolveBody(Collider2D* collider);
  Affine2 ToBodyFrame(Collider2D* collider, Rigidbody2D* body) const;
  void BuildFixtures(ColliderState* s);
  void Refilter(ColliderState* s);
  void AddLive(ColliderState* s);
  void RemoveLive(ColliderState* s);
  void AddLive(BodyState* s);
  void RemoveLive(BodyState* s);
  void Deliver(Collider2D* self, Collider2D* other, bool enter);
  void RecordTrigger(b2Contact* contact, bool enter);
  int FinishQuery(std::vector<Collider2D*>& out);

  std::vector<BodyState*> bodies_;
  std::vector<ColliderState*> colliders_;
  std::vector<JointState*> joints_;
  std::vector<BodyState*> liveBodies_;
  // Beside liveBodies_, index for index: what the step's write-back reads for every body, kept
  // together so that it does not visit each body's record.
  struct LivePose {
    b2Body* body;
    b2Vec2 writtenPosition;
    float writtenAngle;
  };
  std::vector<LivePose> livePoses_;
  std::vector<BodyState*> pendingBodies_;
  std::vector<BodyState*> movingBodies_;
  std::vector<ColliderState*> liveColliders_;
  // What SyncTransforms last saw, so that it can tell when nothing has changed since.
  uint64_t syncedTransformChanges_ = ~0ull, syncedLayerChanges_ = ~0ull;
  size_t syncedBodies_ = 0, syncedColliders_ = 0;
  std::vector<BodyState*> dirtyBodies_;
  std::vector<ColliderState*> dirtyColliders_;
  std::vector<JointState*> dirtyJoints_;
  std::vector<BodyState*> massDirty_;
  std::vector<TriggerEvent> events_;
  std::vector<TriggerEvent> dispatching_;
  std::vector<PairKey> ignored_;  // sorted
  std::vector<ShapePiece> pieces_;
  std::vector<Collider2D*> scratchColliders_;
  std::vector<Hit> hits_;
  uint32_t layerMatrix_[kPhysicsLayerCount];
  uint32_t queryStamp_ = 0;
  uint32_t queryMask_ = 0;
  bool queryCircle_ = false;
  b2Vec2 queryPoint_{0, 0};
  b2CircleShape queryShape_;
  bool flushing_ = false;
  bool dispatchingNow_ = false;
};

}  // namespace engine
