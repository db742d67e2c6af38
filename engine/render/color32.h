#pragma once
// An 8-bit RGBA colour, as pixels are stored and read back.

#include <cmath>
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Color32&) const = default;
  static uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(mathf::Clamp01(v) * 255.0f)); }
  static Color32 From(const Color& c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }
  Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  // Largest difference of any channel: tests compare colours with a tolerance.
  int MaxDifference(const Color32& o) const {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    int m = d(r, o.r);
    if (d(g, o.g) > m) m = d(g, o.g);
    if (d(b, o.b) > m) m = d(b, o.b);
    if (d(a, o.a) > m) m = d(a, o.a);
    return m;
  }
};

}  // namespace engine
