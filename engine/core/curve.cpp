/*
 * Finds the two keys around a time with a linear scan and blends between them, in a straight line
 * or with a cubic; the scan needs keys in ascending time.
 */
#include "engine/core/curve.h"

namespace engine {

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  for (size_t i = 1; i < keys_.size(); ++i) {
    const Key& a = keys_[i - 1];
    const Key& b = keys_[i];
    if (t > b.time) continue;
    float span = b.time - a.time;
    float u = span > 0 ? (t - a.time) / span : 1;
    // With keys (0, 0) and (2, 10), t = 0.5 gives u = 0.25 and a result of 2.5.
    if (!smooth_) return a.value + (b.value - a.value) * u;
    // Catmull-Rom style tangents from the neighbouring keys.
    float m0 = i >= 2 ? (b.value - keys_[i - 2].value) / (b.time - keys_[i - 2].time) * span : b.value - a.value;
    float m1 = i + 1 < keys_.size() ? (keys_[i + 1].value - a.value) / (keys_[i + 1].time - a.time) * span
                                    : b.value - a.value;
    float u2 = u * u, u3 = u2 * u;
    // Cubic Hermite blend: at u = 0 only a.value has weight and at u = 1 only b.value, so
    // neighbouring segments meet at their shared key.
    return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * b.value + (u3 - u2) * m1;
  }
  return keys_.back().value;
}

}  // namespace engine
