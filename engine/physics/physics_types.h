#pragma once
// Value types shared by the physics components and their facades.

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

// Force: spread over the next step. Impulse: an instant change of momentum.
enum class ForceMode2D { Force = 0, Impulse = 1 };

constexpr int kPhysicsLayerCount = 32;
// Bit n of a layer mask selects layer n.
constexpr uint32_t kAllLayers = 0xffffffffu;
constexpr uint32_t LayerBit(int layer) { return layer >= 0 && layer < kPhysicsLayerCount ? 1u << layer : 0u; }

// An axis-aligned box in world units.
struct Bounds2D {
  Vec2 min{}, max{};
  Vec2 Center() const { return (min + max) * 0.5f; }
  Vec2 Size() const { return max - min; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

}  // namespace engine
