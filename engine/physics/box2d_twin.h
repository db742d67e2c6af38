#pragma once
// A bare Box2D copy of a physics world as it stands: the same bodies, fixtures and hinges in a world
// of their own with nothing around them but a layer check on contacts, stepped the way our world
// steps. Benchmarks hold our runtime against it; a test holds its poses against ours.

#include <cstdint>
#include <memory>

namespace engine {

class PhysicsWorld;

class Box2DTwin {
 public:
  explicit Box2DTwin(PhysicsWorld& world);
  ~Box2DTwin();
  Box2DTwin(const Box2DTwin&) = delete;
  Box2DTwin& operator=(const Box2DTwin&) = delete;

  // One world step of dt with the copied world's iteration counts.
  void Step(float dt);
  int BodyCount() const;
  // Bit-exact hash of every body's position and angle, in creation order.
  uint64_t PoseHash() const;
  // The same hash over a physics world's own bodies.
  static uint64_t PoseHash(PhysicsWorld& world);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
