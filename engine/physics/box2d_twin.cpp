/*
 * Replays a physics world's journal of edits into a second, bare b2World. The constructor copies
 * the world settings and hooks a journal into the source; Step and CatchUp then consume its
 * entries in order, translating the source's object pointers through maps into the twin's own
 * objects. Order matters throughout, since later entries look up what earlier ones created. The
 * hashes and counts at the end read either world through the same helpers, so their results can be
 * compared directly.
 */
#include "engine/physics/box2d_twin.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/world_journal.h"

namespace engine {

namespace {

// The layer matrix and ignored pairs our world's filter reads, kept the same way it keeps them.
// Fixtures carry an index into the colliders they were made for.
class LayerFilter : public b2ContactFilter {
 public:
  // What the filter knows of one collider. Fixtures made for the same collider share the entry, so
  // a layer change reaches them together.
  struct Entry {
    uint64_t id;
    int layer;
  };
  // Bit b of matrix[a] is set when layers a and b collide.
  uint32_t matrix[kPhysicsLayerCount] = {};
  std::vector<Entry> colliders;
  std::unordered_map<uint64_t, uint32_t> indexOf;
  std::vector<std::pair<uint64_t, uint64_t>> ignored;  // sorted, smaller id first

  // Finds or adds the collider's index. Entries are not removed, so the index stored in a
  // fixture's user data stays valid as the vector grows; a new entry has layer 0 until the caller
  // sets it.
  uint32_t EntryFor(uint64_t id) {
    auto [it, added] = indexOf.try_emplace(id, static_cast<uint32_t>(colliders.size()));
    if (added) colliders.push_back({id, 0});
    return it->second;
  }
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    const Entry& ea = colliders[a->GetUserData().pointer];
    const Entry& eb = colliders[b->GetUserData().pointer];
    if ((matrix[ea.layer] & (1u << eb.layer)) == 0) return false;
    // The smaller id goes first to match how the list is stored; the binary search depends on that
    // and on the sorting.
    const std::pair key{std::min(ea.id, eb.id), std::max(ea.id, eb.id)};
    return ignored.empty() || !std::binary_search(ignored.begin(), ignored.end(), key);
  }
};

// The result depends on the order of the body list, so two worlds match only if their bodies were
// also created and destroyed in the same order.
uint64_t HashWorld(const b2World& world) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint32_t bits) { h = (h ^ bits) * 1099511628211ull; };
  auto mixFloat = [&mix](float v) {
    uint32_t bits;
    // Hashes the raw bits, so even 0 and -0 count as different.
    std::memcpy(&bits, &v, sizeof bits);
    mix(bits);
  };
  for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    mixFloat(b->GetPosition().x);
    mixFloat(b->GetPosition().y);
    mixFloat(b->GetAngle());
    mixFloat(b->GetLinearVelocity().x);
    mixFloat(b->GetLinearVelocity().y);
    mixFloat(b->GetAngularVelocity());
    mix(b->IsAwake() ? 1 : 0);
  }
  mix(static_cast<uint32_t>(world.GetContactCount()));
  return h;
}

int CountAwake(const b2World& world) {
  int n = 0;
  for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) n += b->IsAwake() ? 1 : 0;
  return n;
}

}  // namespace

struct Box2DTwin::Impl {
  b2World world{b2Vec2(0, -9.81f)};
  LayerFilter filter;
  PhysicsWorldImpl* source = nullptr;
  WorldJournal journal;
  size_t cursor = 0;      // next edit to make
  // A step entry stands for count equal steps, and Step takes them one call at a time.
  int stepsTaken = 0;     // of the step entry at the cursor
  // Our world's Box2D objects and the twin's copies of them.
  std::unordered_map<const void*, b2Body*> bodies;
  std::unordered_map<const void*, b2Fixture*> fixtures;
  std::unordered_map<const void*, b2Joint*> joints;

  void Make(const WorldEdit& e);
  void SetIgnored(uint64_t lo, uint64_t hi, bool ignore);
  // Forgets the replayed edits once all are made, so a long run keeps a short journal.
  void TrimIfDone();
};

Box2DTwin::Box2DTwin(PhysicsWorld& source) : impl_(std::make_unique<Impl>()) {
  PhysicsWorldImpl& from = source.impl();
  const b2World& original = from.world;
  // The single body allowed is the source's ground. A journal already attached means another
  // follower, and a world has room for one.
  if (from.journal || original.GetBodyCount() != 1 || original.GetJointCount() != 0) {
    Log::Error("[Box2DTwin]: a twin follows a physics world from its start, before it builds anything");
    return;
  }
  impl_->world.SetGravity(original.GetGravity());
  impl_->world.SetAllowSleeping(original.GetAllowSleeping());
  impl_->world.SetWarmStarting(original.GetWarmStarting());
  impl_->world.SetContinuousPhysics(original.GetContinuousPhysics());
  impl_->world.SetSubStepping(original.GetSubStepping());
  for (int a = 0; a < kPhysicsLayerCount; ++a)
    for (int b = 0; b < kPhysicsLayerCount; ++b)
      if (source.GetLayerCollision(a, b)) impl_->filter.matrix[a] |= 1u << b;
  impl_->world.SetContactFilter(&impl_->filter);
  b2BodyDef ground;
  // Maps the source's ground to the twin's, so joints pinned to the world find their body on
  // replay.
  impl_->bodies[from.ground] = impl_->world.CreateBody(&ground);
  // Set only once the checks have passed; Following relies on it staying null otherwise.
  impl_->source = &from;
  from.journal = &impl_->journal;
}

Box2DTwin::~Box2DTwin() {
  // The source may be destroyed first. sourceGone then keeps this from writing through a dangling
  // pointer.
  if (impl_->source && !impl_->journal.sourceGone) impl_->source->journal = nullptr;
}

bool Box2DTwin::Following() const { return impl_->source != nullptr; }

// Makes edits until it has taken one world step. For an edit, a step entry with count 2 and
// another edit, the first call makes the edit and a step, the second takes the other step, and the
// third makes the last edit and returns false.
bool Box2DTwin::Step() {
  Impl& t = *impl_;
  const std::vector<WorldEdit>& edits = t.journal.edits;
  while (t.cursor < edits.size()) {
    const WorldEdit& e = edits[t.cursor];
    if (e.kind != WorldEdit::Kind::Step) {
      t.Make(e);
      ++t.cursor;
      continue;
    }
    if (t.stepsTaken < e.count) {
      t.world.Step(e.value, e.layer, e.layer2);
      ++t.stepsTaken;
      // This can clear the journal, which leaves e dangling, so nothing may read e afterwards.
      t.TrimIfDone();
      return true;
    }
    ++t.cursor;
    t.stepsTaken = 0;
  }
  t.TrimIfDone();
  return false;
}

void Box2DTwin::CatchUp() {
  while (Step()) {
  }
}

// A run with count 3 at the end of the journal goes once stepsTaken is 3. Both counters return to
// 0 with it, because they index the list just cleared.
void Box2DTwin::Impl::TrimIfDone() {
  const size_t n = journal.edits.size();
  // The last entry may be a run of steps the world is still adding to: it goes once all are taken.
  bool done = cursor >= n || (cursor + 1 == n && journal.edits[cursor].kind == WorldEdit::Kind::Step &&
                              stepsTaken == journal.edits[cursor].count);
  if (!done || n == 0) return;
  journal.Clear();
  cursor = 0;
  stepsTaken = 0;
}

// Expects lo below hi, the order ShouldCollide searches by. Inserting at the lower bound keeps the
// list sorted, and repeating a request changes nothing.
void Box2DTwin::Impl::SetIgnored(uint64_t lo, uint64_t hi, bool ignore) {
  auto& list = filter.ignored;
  auto key = std::pair{lo, hi};
  auto it = std::lower_bound(list.begin(), list.end(), key);
  bool present = it != list.end() && *it == key;
  if (ignore && !present) list.insert(it, key);
  if (!ignore && present) list.erase(it);
}

void Box2DTwin::Impl::Make(const WorldEdit& e) {
  using Kind = WorldEdit::Kind;
  switch (e.kind) {
    case Kind::CreateBody: {
      b2BodyDef def = journal.bodyDefs[e.def];
      // The recorded user data belongs to the source world and means nothing here.
      def.userData.pointer = 0;
      bodies[e.target] = world.CreateBody(&def);
      break;
    }
    case Kind::DestroyBody: {
      auto it = bodies.find(e.target);
      world.DestroyBody(it->second);
      bodies.erase(it);
      break;
    }
    case Kind::EditBody: ApplyBodyEdit(bodies.at(e.target), e.body); break;
    case Kind::CreateFixture: {
      const FixtureRecord& r = journal.fixtureDefs[e.def];
      b2FixtureDef def = r.def;
      // The shape is held by value in the record, so the definition is pointed at it here; Box2D
      // clones it during CreateFixture.
      def.shape = r.isCircle ? static_cast<const b2Shape*>(&r.circle) : &r.polygon;
      uint32_t entry = filter.EntryFor(r.colliderId);
      // Set before the fixture exists, so its first contact check already sees the right layer.
      filter.colliders[entry].layer = r.layer;
      def.userData.pointer = entry;
      fixtures[e.target] = bodies.at(e.other)->CreateFixture(&def);
      break;
    }
    case Kind::DestroyFixture: {
      auto it = fixtures.find(e.target);
      bodies.at(e.other)->DestroyFixture(it->second);
      fixtures.erase(it);
      break;
    }
    case Kind::Refilter: fixtures.at(e.target)->Refilter(); break;
    case Kind::Friction: fixtures.at(e.target)->SetFriction(e.value); break;
    case Kind::Restitution: fixtures.at(e.target)->SetRestitution(e.value); break;
    case Kind::CreateJoint: {
      b2RevoluteJointDef def = journal.jointDefs[e.def];
      // The recorded definition names the source's bodies; both must already have been replayed.
      def.bodyA = bodies.at(def.bodyA);
      def.bodyB = bodies.at(def.bodyB);
      def.userData.pointer = 0;
      joints[e.target] = world.CreateJoint(&def);
      break;
    }
    case Kind::DestroyJoint: {
      auto it = joints.find(e.target);
      world.DestroyJoint(it->second);
      joints.erase(it);
      break;
    }
    // Changes only what the filter reads; contacts that already exist are checked again through
    // Refilter entries.
    case Kind::ColliderLayer: filter.colliders[filter.EntryFor(e.id)].layer = e.layer; break;
    case Kind::IgnorePair: SetIgnored(e.id, e.id2, e.layer != 0); break;
    case Kind::ForgetCollider:
      // Drops the ignored pairs but keeps the collider's entry, since removing it would shift the
      // indices held by other fixtures.
      std::erase_if(filter.ignored, [id = e.id](const auto& p) { return p.first == id || p.second == id; });
      break;
    case Kind::LayerCollision:
      // Here id serves as the on/off flag. Both directions are written to keep the matrix
      // symmetric.
      if (e.id != 0) {
        filter.matrix[e.layer] |= 1u << e.layer2;
        filter.matrix[e.layer2] |= 1u << e.layer;
      } else {
        filter.matrix[e.layer] &= ~(1u << e.layer2);
        filter.matrix[e.layer2] &= ~(1u << e.layer);
      }
      break;
    case Kind::Gravity: world.SetGravity(e.vector); break;
    case Kind::Step: break;  // made by Step()
  }
}

int Box2DTwin::BodyCount() const { return impl_->world.GetBodyCount(); }
int Box2DTwin::AwakeBodyCount() const { return CountAwake(impl_->world); }
uint64_t Box2DTwin::StateHash() const { return HashWorld(impl_->world); }
uint64_t Box2DTwin::StateHash(PhysicsWorld& world) { return HashWorld(world.impl().world); }
int Box2DTwin::AwakeBodyCount(PhysicsWorld& world) { return CountAwake(world.impl().world); }

}  // namespace engine
