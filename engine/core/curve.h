#pragma once
// A piecewise curve through keyframes (time, value), evaluated with smooth tangents or linearly.

#include <cstddef>
#include <vector>

namespace engine {

class AnimationCurve {
 public:
  struct Key {
    float time;
    float value;
  };
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Key> keys, bool smooth = false) : keys_(std::move(keys)), smooth_(smooth) {}
  static AnimationCurve Linear(float t0, float v0, float t1, float v1) { return AnimationCurve({{t0, v0}, {t1, v1}}); }

  // Clamped outside the key range; an empty curve evaluates to 0.
  float Evaluate(float t) const;
  const std::vector<Key>& Keys() const { return keys_; }
  bool Empty() const { return keys_.empty(); }

 private:
  std::vector<Key> keys_;
  bool smooth_ = false;
};

}  // namespace engine
