/*
 * Builds the objects the physics tests need and reduces their motion to one number. Both plank
 * makers start from the same helper, which sets up the object and its body, and then add a
 * collider of their own. BuildMixedBoard lays such planks out in a grid, marks holes, pins some of
 * them and switches off collisions between planks of different groups. HashPoses then reads the
 * bodies in board order, so two runs of one scene can be compared.
 */
#include "tests/support/physics_scenes.h"

#include <cmath>
#include <cstring>

#include "engine/physics/physics2d.h"

namespace testing_support {

using engine::Vec2;

namespace {

// The collider is still null in the returned plank; the calling maker adds one and stores it.
Plank MakePlankObject(const char* name, Vec2 position, int layer, float degrees) {
  Plank p;
  p.object = engine::GameObject::Create(name);
  p.object->SetLayer(layer);
  p.object->transform().SetPosition({position.x, position.y, 0});
  p.object->transform().SetEulerAngles({0, 0, degrees});
  p.body = p.object->AddComponent<engine::Rigidbody2D>();
  return p;
}

// Spread so that every layer has pinned, swinging and free planks.
int PlankLayerOf(int index) { return (index / 2) % 3; }

}  // namespace

Plank MakeBoxPlank(Vec2 position, Vec2 size, int layer, float degrees) {
  Plank p = MakePlankObject("box plank", position, layer, degrees);
  auto* box = p.object->AddComponent<engine::BoxCollider2D>();
  box->SetSize(size);
  p.collider = box;
  return p;
}

Plank MakePolygonPlank(Vec2 position, const std::vector<Vec2>& path, int layer, float degrees) {
  Plank p = MakePlankObject("polygon plank", position, layer, degrees);
  auto* polygon = p.object->AddComponent<engine::PolygonCollider2D>();
  polygon->SetPath(0, path);
  p.collider = polygon;
  return p;
}

engine::CircleCollider2D* AddPlankHole(const Plank& plank, Vec2 localPosition, float radius) {
  engine::GameObject* hole = engine::GameObject::Create("plank hole", plank.object);
  hole->SetLayer(kPlankHoleLayer);
  hole->transform().SetLocalPosition({localPosition.x, localPosition.y, -0.005f});
  auto* circle = hole->AddComponent<engine::CircleCollider2D>();
  circle->SetRadius(radius);
  circle->SetIsTrigger(true);
  return circle;
}

engine::HingeJoint2D* Pin(engine::Rigidbody2D* body, Vec2 worldPoint) {
  engine::GameObject* anchor = engine::GameObject::Create("pin");
  anchor->transform().SetPosition({worldPoint.x, worldPoint.y, 0});
  // A kinematic anchor isn't pulled along by gravity or by the plank hanging from it, so the joint
  // keeps holding at the same world point.
  anchor->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
  auto* joint = anchor->AddComponent<engine::HingeJoint2D>();
  joint->SetConnectedBody(body);
  return joint;
}

engine::BoxCollider2D* MakeTriggerBox(Vec2 centre, Vec2 size, int layer) {
  engine::GameObject* g = engine::GameObject::Create("trigger");
  g->SetLayer(layer);
  g->transform().SetPosition({centre.x, centre.y, 0});
  auto* box = g->AddComponent<engine::BoxCollider2D>();
  box->SetSize(size);
  box->SetIsTrigger(true);
  return box;
}

std::vector<Vec2> CShape() {
  return {{-1.5f, -1.5f}, {1.5f, -1.5f}, {1.5f, -0.5f}, {-0.5f, -0.5f},
          {-0.5f, 0.5f},  {1.5f, 0.5f},  {1.5f, 1.5f},  {-1.5f, 1.5f}};
}

std::vector<Vec2> UShape() {
  return {{-1.5f, -1.5f}, {1.5f, -1.5f},  {1.5f, 1.5f},  {0.5f, 1.5f},
          {0.5f, -0.5f},  {-0.5f, -0.5f}, {-0.5f, 1.5f}, {-1.5f, 1.5f}};
}

std::vector<Vec2> LShape() {
  return {{-1.5f, -1.5f}, {1.5f, -1.5f}, {1.5f, -0.5f}, {-0.5f, -0.5f}, {-0.5f, 1.5f}, {-1.5f, 1.5f}};
}

std::vector<Vec2> EShape() {
  return {{-1.5f, -1.5f}, {1.5f, -1.5f}, {1.5f, -0.9f}, {-0.5f, -0.9f}, {-0.5f, -0.3f}, {1.0f, -0.3f},
          {1.0f, 0.3f},   {-0.5f, 0.3f}, {-0.5f, 0.9f}, {1.5f, 0.9f},   {1.5f, 1.5f},   {-1.5f, 1.5f}};
}

std::vector<Vec2> PlusShape() {
  return {{-0.5f, -1.5f}, {0.5f, -1.5f}, {0.5f, -0.5f}, {1.5f, -0.5f}, {1.5f, 0.5f},   {0.5f, 0.5f},
          {0.5f, 1.5f},   {-0.5f, 1.5f}, {-0.5f, 0.5f}, {-1.5f, 0.5f}, {-1.5f, -0.5f}, {-0.5f, -0.5f}};
}

// Outer and inner corners alternate, starting with a tip straight up and turning by pi / points
// each time. Five points give ten corners 36 degrees apart, the even ones at the outer radius;
// zero points give an empty path.
std::vector<Vec2> StarShape(int points, float outer, float inner) {
  std::vector<Vec2> path;
  for (int i = 0; i < points * 2; ++i) {
    float a = engine::kPi / 2 + static_cast<float>(i) * engine::kPi / static_cast<float>(points);
    float r = i % 2 == 0 ? outer : inner;
    path.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return path;
}

Board BuildMixedBoard(int plankCount) {
  Board board;
  // The box spans x from -30 to 30 with its top at y = -13, well below the lowest row of a
  // 30-plank board, which is at y = -8.
  board.catcher = MakeTriggerBox({0, -14}, {60, 2});
  const std::vector<Vec2> shapes[] = {CShape(), LShape(), PlusShape(), StarShape(), UShape()};
  for (int i = 0; i < plankCount; ++i) {
    // Seven columns, 4 units apart both ways: plank 0 is at (-12, 8), plank 6 at (12, 8) and plank
    // 7 at (-12, 4).
    Vec2 at{-12.0f + 4.0f * static_cast<float>(i % 7), 8.0f - 4.0f * static_cast<float>(i / 7)};
    // This is a group number for names and ignored pairs, not the engine layer, which is
    // kPlankLayer for every plank here. Indices 0 and 1 give 0, 2 and 3 give 1, 4 and 5 give 2,
    // and 6 starts again at 0.
    int layer = PlankLayerOf(i);
    Plank p = i % 6 == 5 ? MakeBoxPlank(at, {3.0f, 0.6f}, kPlankLayer, 15.0f * static_cast<float>(i))
                         : MakePolygonPlank(at, shapes[i % 5], kPlankLayer, 10.0f * static_cast<float>(i));
    p.object->SetName("plank " + std::to_string(i) + " layer " + std::to_string(layer));
    // The scale brings holes at local -1 and 1 to 0.8 units from the centre, the distance used for
    // the pins.
    p.object->transform().SetLocalScale({0.8f, 0.8f, 1});
    p.body->SetAngularDamping(0.5f);
    AddPlankHole(p, {-1.0f, 0});
    AddPlankHole(p, {1.0f, 0});
    int pins = 2 - i % 3;  // 2, 1, 0 in turn
    if (pins == 2) p.body->SetBodyType(engine::RigidbodyType2D::Kinematic);
    if (pins >= 1) Pin(p.body, {at.x - 0.8f, at.y});
    if (pins == 2) Pin(p.body, {at.x + 0.8f, at.y});
    board.planks.push_back(p);
  }
  // Planks on different layers pass through each other.
  for (size_t a = 0; a < board.planks.size(); ++a)
    for (size_t b = a + 1; b < board.planks.size(); ++b)
      if (PlankLayerOf(static_cast<int>(a)) != PlankLayerOf(static_cast<int>(b)))
        engine::Physics2D::IgnoreCollision(board.planks[a].collider, board.planks[b].collider);
  return board;
}

uint64_t HashPoses(const Board& board) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](float v) {
    uint32_t bits;
    // Copying the bits keeps the hash exact: a difference in the last bit of a float changes it,
    // and so does 0 against -0.
    std::memcpy(&bits, &v, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  };
  for (const Plank& p : board.planks) {
    mix(p.body->Position().x);
    mix(p.body->Position().y);
    mix(p.body->Rotation());
  }
  return h;
}

}  // namespace testing_support
