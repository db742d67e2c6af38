#include "engine/physics/box2d_twin.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

namespace {

// Contacts between layers that the copied world lets collide and pairs it does not ignore, nothing
// more. Fixtures carry an index into the layers of the colliders they were copied from.
class LayerFilter : public b2ContactFilter {
 public:
  uint32_t matrix[32] = {};
  std::vector<int> layers;
  std::vector<std::pair<uint32_t, uint32_t>> ignored;  // sorted, smaller index first
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    auto ia = static_cast<uint32_t>(a->GetUserData().pointer), ib = static_cast<uint32_t>(b->GetUserData().pointer);
    if ((matrix[layers[ia]] & (1u << layers[ib])) == 0) return false;
    return ignored.empty() || !std::binary_search(ignored.begin(), ignored.end(), std::pair{std::min(ia, ib), std::max(ia, ib)});
  }
};

}  // namespace

struct Box2DTwin::Impl {
  b2World world{b2Vec2(0, -9.81f)};
  LayerFilter filter;
  int velocityIterations = 8;
  int positionIterations = 3;
  std::vector<b2Body*> bodies;
};

Box2DTwin::Box2DTwin(PhysicsWorld& source) : impl_(std::make_unique<Impl>()) {
  PhysicsWorldImpl& from = source.impl();
  b2World& original = from.world;
  impl_->world.SetGravity(original.GetGravity());
  impl_->world.SetAllowSleeping(original.GetAllowSleeping());
  impl_->world.SetWarmStarting(original.GetWarmStarting());
  impl_->world.SetContinuousPhysics(original.GetContinuousPhysics());
  impl_->world.SetSubStepping(original.GetSubStepping());
  impl_->velocityIterations = from.velocityIterations;
  impl_->positionIterations = from.positionIterations;
  for (int a = 0; a < 32; ++a)
    for (int b = 0; b < 32; ++b)
      if (source.GetLayerCollision(a, b)) impl_->filter.matrix[a] |= 1u << b;
  impl_->world.SetContactFilter(&impl_->filter);

  // Box2D lists bodies and joints newest first; copies are made oldest first, as they were.
  std::vector<b2Body*> originals;
  for (b2Body* b = original.GetBodyList(); b; b = b->GetNext()) originals.push_back(b);
  std::reverse(originals.begin(), originals.end());
  std::unordered_map<const b2Body*, b2Body*> copyOf;
  std::vector<Collider2D*> colliders;  // by fixture index
  for (b2Body* b : originals) {
    b2BodyDef def;
    def.type = b->GetType();
    def.position = b->GetPosition();
    def.angle = b->GetAngle();
    def.linearVelocity = b->GetLinearVelocity();
    def.angularVelocity = b->GetAngularVelocity();
    def.linearDamping = b->GetLinearDamping();
    def.angularDamping = b->GetAngularDamping();
    def.allowSleep = b->IsSleepingAllowed();
    def.awake = b->IsAwake();
    def.fixedRotation = b->IsFixedRotation();
    def.bullet = b->IsBullet();
    def.enabled = b->IsEnabled();
    def.gravityScale = b->GetGravityScale();
    b2Body* copy = impl_->world.CreateBody(&def);
    std::vector<b2Fixture*> fixtures;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
    std::reverse(fixtures.begin(), fixtures.end());
    for (b2Fixture* f : fixtures) {
      b2FixtureDef fd;
      fd.shape = f->GetShape();
      fd.friction = f->GetFriction();
      fd.restitution = f->GetRestitution();
      fd.restitutionThreshold = f->GetRestitutionThreshold();
      fd.density = f->GetDensity();
      fd.isSensor = f->IsSensor();
      fd.filter = f->GetFilterData();
      auto* collider = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
      int layer = collider ? collider->Layer() : 0;
      fd.userData.pointer = impl_->filter.layers.size();
      impl_->filter.layers.push_back(layer >= 0 && layer < 32 ? layer : 0);
      colliders.push_back(collider);
      copy->CreateFixture(&fd);
    }
    b2MassData mass;
    b->GetMassData(&mass);
    if (def.type == b2_dynamicBody) copy->SetMassData(&mass);
    copyOf[b] = copy;
    impl_->bodies.push_back(copy);
  }
  for (uint32_t a = 0; a < colliders.size(); ++a)
    for (uint32_t b = a + 1; b < colliders.size(); ++b)
      if (colliders[a] && colliders[b] && source.GetIgnoreCollision(colliders[a], colliders[b]))
        impl_->filter.ignored.push_back({a, b});
  std::vector<b2Joint*> joints;
  for (b2Joint* j = original.GetJointList(); j; j = j->GetNext()) joints.push_back(j);
  std::reverse(joints.begin(), joints.end());
  for (b2Joint* j : joints) {
    if (j->GetType() != e_revoluteJoint) continue;
    auto* r = static_cast<b2RevoluteJoint*>(j);
    b2RevoluteJointDef def;
    def.bodyA = copyOf[r->GetBodyA()];
    def.bodyB = copyOf[r->GetBodyB()];
    def.localAnchorA = r->GetLocalAnchorA();
    def.localAnchorB = r->GetLocalAnchorB();
    def.referenceAngle = r->GetReferenceAngle();
    def.collideConnected = r->GetCollideConnected();
    def.enableLimit = r->IsLimitEnabled();
    def.lowerAngle = r->GetLowerLimit();
    def.upperAngle = r->GetUpperLimit();
    def.enableMotor = r->IsMotorEnabled();
    def.motorSpeed = r->GetMotorSpeed();
    def.maxMotorTorque = r->GetMaxMotorTorque();
    impl_->world.CreateJoint(&def);
  }
}

Box2DTwin::~Box2DTwin() = default;

void Box2DTwin::Step(float dt) { impl_->world.Step(dt, impl_->velocityIterations, impl_->positionIterations); }

int Box2DTwin::BodyCount() const { return impl_->world.GetBodyCount(); }

namespace {
uint64_t HashBodies(const std::vector<const b2Body*>& bodies) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    h = (h ^ bits) * 1099511628211ull;
  };
  for (const b2Body* b : bodies) {
    mix(b->GetPosition().x);
    mix(b->GetPosition().y);
    mix(b->GetAngle());
  }
  return h;
}
}  // namespace

uint64_t Box2DTwin::PoseHash() const { return HashBodies({impl_->bodies.begin(), impl_->bodies.end()}); }

uint64_t Box2DTwin::PoseHash(PhysicsWorld& world) {
  std::vector<const b2Body*> bodies;
  for (const b2Body* b = world.impl().world.GetBodyList(); b; b = b->GetNext()) bodies.push_back(b);
  std::reverse(bodies.begin(), bodies.end());
  return HashBodies(bodies);
}

}  // namespace engine
