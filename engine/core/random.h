#pragma once
// Seedable random source. The runtime keeps two: gameplay (tests and tools seed it) and cosmetic.

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed) : engine_(seed) {}
  void Seed(uint64_t seed) { engine_.seed(seed); }
  // Uniform in [min, max] for floats.
  float Range(float min, float max) { return std::uniform_real_distribution<float>(min, max)(engine_); }
  // Uniform in [min, maxExclusive) for ints; min when the range is empty.
  int Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(engine_);
  }
  float Value() { return Range(0.0f, 1.0f); }
  bool Chance(float p) { return Value() < p; }

 private:
  std::mt19937_64 engine_;
};

}  // namespace engine
