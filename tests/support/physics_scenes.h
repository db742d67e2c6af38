#pragma once
// Physics scenes shared by the physics tests and benchmarks: planks, pins, triggers and a mixed board.

#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/hinge_joint2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/trigger_listener2d.h"
#include "tests/support/test_runtime.h"

namespace testing_support {

constexpr int kPlankLayer = 9;
constexpr int kPlankHoleLayer = 11;

// A fresh headless runtime on the virtual clock with the physics world installed.
struct PhysicsRuntime {
  engine::Runtime rt{VirtualOptions()};
  engine::PhysicsWorld* world = engine::Physics2D::Install(rt);
};

// Records the trigger calls its object receives.
struct TriggerLog : engine::Component, engine::ITriggerListener2D {
  std::vector<engine::Collider2D*> entered, exited;
  void OnTriggerEnter2D(engine::Collider2D* other) override { entered.push_back(other); }
  void OnTriggerExit2D(engine::Collider2D* other) override { exited.push_back(other); }
};

struct Plank {
  engine::GameObject* object = nullptr;
  engine::Rigidbody2D* body = nullptr;
  engine::Collider2D* collider = nullptr;
};

// A dynamic plank with one box collider, centred at position.
Plank MakeBoxPlank(engine::Vec2 position, engine::Vec2 size, int layer = kPlankLayer, float degrees = 0);
// A dynamic plank with one polygon collider made of a path in local units.
Plank MakePolygonPlank(engine::Vec2 position, const std::vector<engine::Vec2>& path, int layer = kPlankLayer,
                       float degrees = 0);
// A hole marker: a child object with a small trigger circle on the plank-hole layer.
engine::CircleCollider2D* AddPlankHole(const Plank& plank, engine::Vec2 localPosition, float radius = 0.15f);
// Pins a body at a world point the way the game does: a separate object with a kinematic body and a
// hinge joint connected to the body.
engine::HingeJoint2D* Pin(engine::Rigidbody2D* body, engine::Vec2 worldPoint);
// A static trigger box (a catcher below the board).
engine::BoxCollider2D* MakeTriggerBox(engine::Vec2 centre, engine::Vec2 size, int layer = 0);

// Plank outlines in local units, about 3 units across, centred near the origin, counter-clockwise.
std::vector<engine::Vec2> CShape();
std::vector<engine::Vec2> UShape();
std::vector<engine::Vec2> LShape();
std::vector<engine::Vec2> EShape();
std::vector<engine::Vec2> PlusShape();
std::vector<engine::Vec2> StarShape(int points = 5, float outer = 1.5f, float inner = 0.6f);

// Planks of several shapes on three plank layers (different layers ignore each other, as on a real
// board); a third pinned twice, a third once, a third free; and a wide trigger below them.
struct Board {
  std::vector<Plank> planks;
  engine::BoxCollider2D* catcher = nullptr;
};
Board BuildMixedBoard(int plankCount = 30);
// Bit-exact hash of every plank's position and rotation.
uint64_t HashPoses(const Board& board);

}  // namespace testing_support
