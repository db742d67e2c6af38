#pragma once
// The generator's random source. The standard distributions differ between library versions, so the
// mapping from bits to ranges is our own: a seed gives the same levels on every build.

#include <cstdint>
#include <utility>
#include <vector>

namespace levelkit {

// Combines two values into a well-spread seed (splitmix64 finaliser).
inline uint64_t MixSeed(uint64_t a, uint64_t b) {
  uint64_t z = a + 0x9e3779b97f4a7c15ull * (b + 1);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

class LevelRng {
 public:
  explicit LevelRng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    state_ += 0x9e3779b97f4a7c15ull;
    return MixSeed(state_, 0);
  }
  // Uniform in [0, n); 0 when n <= 0.
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  // Uniform in [lo, hi], both included.
  int Range(int lo, int hi) { return hi <= lo ? lo : lo + Below(hi - lo + 1); }
  // Uniform in [0, 1).
  float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
  bool Chance(float p) { return Unit() < p; }
  template <class T>
  const T& Pick(const std::vector<T>& items) { return items[Below(static_cast<int>(items.size()))]; }
  template <class T>
  void Shuffle(std::vector<T>& items) {
    for (int i = static_cast<int>(items.size()) - 1; i > 0; --i) std::swap(items[i], items[Below(i + 1)]);
  }

 private:
  uint64_t state_;
};

}  // namespace levelkit
