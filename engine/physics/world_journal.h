#pragma once
// Every change our physics world makes to its b2World, in the order it makes them, kept while a
// Box2D twin follows the world. Replayed into a bare b2World, it builds the same world call for call:
// the same bodies, fixture proxies and broad-phase tree, the same contacts, sleep and steps.
// Only the physics sources include this header.

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

namespace engine {

// A change to one body, applied the same way to our world and to a twin's.
struct BodyEdit {
  enum class Kind : uint8_t {
    Transform,        // v, f: position and angle
    Awake,            // i
    LinearVelocity,   // v
    AngularVelocity,  // f
    Force,            // v, to the centre, waking
    Torque,           // f, waking
    Impulse,          // v, to the centre, waking
    AngularImpulse,   // f, waking
    Type,             // i: b2BodyType
    Enabled,          // i
    GravityScale,     // f
    LinearDamping,    // f
    AngularDamping,   // f
    FixedRotation,    // i
    ResetMass,
    Mass,  // f: mass, g: inertia about the origin, v: centre
  };
  Kind kind;
  b2Vec2 v{0, 0};
  float f = 0, g = 0;
  int i = 0;
};

void ApplyBodyEdit(b2Body* body, const BodyEdit& edit);

struct WorldEdit {
  enum class Kind : uint8_t {
    CreateBody,      // target: the new body; def: index into bodyDefs
    DestroyBody,     // target
    EditBody,        // target; body: the edit
    CreateFixture,   // target: the new fixture; other: its body; def: index into fixtureDefs
    DestroyFixture,  // target; other: its body
    Refilter,        // target: a fixture
    Friction,        // target: a fixture; value
    Restitution,     // target: a fixture; value
    CreateJoint,     // target: the new joint; def: index into jointDefs
    DestroyJoint,    // target
    ColliderLayer,   // id: the collider's instance id; layer
    IgnorePair,      // id, id2: a pair of collider ids; layer: 1 to ignore, 0 to collide again
    ForgetCollider,  // id: pairs naming it go
    LayerCollision,  // layer, layer2; id: 1 to collide
    Gravity,         // vector
    Step,            // value: dt; layer, layer2: iterations; count: steps in a row
  };
  Kind kind;
  const void* target = nullptr;
  const void* other = nullptr;
  uint32_t def = 0;
  int layer = 0, layer2 = 0;
  int count = 1;
  uint64_t id = 0, id2 = 0;
  float value = 0;
  b2Vec2 vector{0, 0};
  BodyEdit body{BodyEdit::Kind::ResetMass};
};

// A fixture as it was made: the shape is held by value, since Box2D's own copy goes with the fixture.
struct FixtureRecord {
  b2FixtureDef def;
  b2PolygonShape polygon;
  b2CircleShape circle;
  bool isCircle = false;
  uint64_t colliderId = 0;
  int layer = 0;
};

struct WorldJournal {
  // Set when the world goes before its follower does.
  bool sourceGone = false;
  std::vector<WorldEdit> edits;
  std::vector<b2BodyDef> bodyDefs;
  std::vector<FixtureRecord> fixtureDefs;
  std::vector<b2RevoluteJointDef> jointDefs;

  void Add(WorldEdit edit) { edits.push_back(edit); }
  // A body or joint made from a def, which is kept for the follower.
  template <class Def>
  void Made(WorldEdit::Kind kind, const void* target, std::vector<Def>& defs, const Def& def) {
    Add({.kind = kind, .target = target, .def = static_cast<uint32_t>(defs.size())});
    defs.push_back(def);
  }
  // Steps of the same length in a row share one entry, so a world that only steps grows nothing.
  void Step(float dt, int velocityIterations, int positionIterations) {
    if (!edits.empty()) {
      WorldEdit& last = edits.back();
      if (last.kind == WorldEdit::Kind::Step && last.value == dt && last.layer == velocityIterations &&
          last.layer2 == positionIterations) {
        ++last.count;
        return;
      }
    }
    WorldEdit e{WorldEdit::Kind::Step};
    e.value = dt;
    e.layer = velocityIterations;
    e.layer2 = positionIterations;
    edits.push_back(e);
  }
  // Drops what a follower has replayed, keeping the storage.
  void Clear() {
    edits.clear();
    bodyDefs.clear();
    fixtureDefs.clear();
    jointDefs.clear();
  }
};

}  // namespace engine
