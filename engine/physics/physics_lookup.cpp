#include "engine/physics/physics_lookup.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
// Whether the missing world was reported in the current runtime; reset when that runtime goes.
struct MissingWorldNotice {
  bool logged = false;
};
MissingWorldNotice g_notice;
}  // namespace

PhysicsWorld* FindPhysicsWorld() {
  Runtime* rt = Runtime::CurrentOrNull();
  if (!rt) return nullptr;
  if (auto* world = rt->GetService<PhysicsWorld>()) return world;
  if (!g_notice.logged) {
    g_notice.logged = true;
    rt->AddTeardown([] { g_notice.logged = false; });
    Log::Warning("[Physics2D]: no physics world is installed; physics components and queries do nothing");
  }
  return nullptr;
}

}  // namespace engine
