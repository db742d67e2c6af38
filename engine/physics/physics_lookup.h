#pragma once
// How physics components find the current runtime's world.

namespace engine {

class PhysicsWorld;

// The current runtime's physics world; without one, logs once per runtime and answers null.
PhysicsWorld* FindPhysicsWorld();

}  // namespace engine
