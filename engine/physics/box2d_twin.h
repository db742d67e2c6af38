#pragma once
// A bare Box2D world that follows one of our physics worlds from its start: every body, fixture,
// joint, move and step our world makes is made again, in the same order, in a b2World with nothing
// around it but a layer check on contacts. The two are the same world, so a benchmark can hold our
// runtime against bare Box2D doing exactly the same work, and a test can hold their states equal.

#include <cstdint>
#include <memory>

namespace engine {

class PhysicsWorld;

class Box2DTwin {
 public:
  // Starts following: the world must not have built anything yet (an error is logged and the twin
  // stays empty otherwise).
  explicit Box2DTwin(PhysicsWorld& world);
  ~Box2DTwin();
  Box2DTwin(const Box2DTwin&) = delete;
  Box2DTwin& operator=(const Box2DTwin&) = delete;

  bool Following() const;
  // Makes the world's changes up to and including its next step; false if it has not stepped since.
  bool Step();
  // Makes every change the world has made so far.
  void CatchUp();
  int BodyCount() const;
  int AwakeBodyCount() const;
  // Bit-exact hash of every body's pose, velocities and sleep, and of the contact count.
  uint64_t StateHash() const;
  // The same over a physics world's own Box2D side.
  static uint64_t StateHash(PhysicsWorld& world);
  static int AwakeBodyCount(PhysicsWorld& world);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
