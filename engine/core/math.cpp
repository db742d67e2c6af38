/*
 * Builds rotations from single-axis quaternions multiplied together and turns them back into
 * degrees; the formulas assume unit length.
 */
#include "engine/core/math.h"

namespace engine {

namespace {
Quat Axis(float deg, int axis) {
  // Quaternions carry half the angle: 90 degrees about z gives z and w of about 0.707.
  float h = deg * kDeg2Rad * 0.5f;
  Quat q;
  q.w = std::cos(h);
  float s = std::sin(h);
  if (axis == 0) q.x = s;
  if (axis == 1) q.y = s;
  if (axis == 2) q.z = s;
  return q;
}
}  // namespace

Quat Quat::Euler(Vec3 deg) {
  if (deg.x == 0 && deg.y == 0) return AngleZ(deg.z);
  return Axis(deg.y, 1) * Axis(deg.x, 0) * Axis(deg.z, 2);
}

Quat Quat::AngleZ(float deg) { return Axis(deg, 2); }

Quat Quat::operator*(const Quat& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::Rotate(Vec3 v) const {
  // v' = v + 2w(q x v) + 2 q x (q x v)
  Vec3 q{x, y, z};
  Vec3 t{2 * (q.y * v.z - q.z * v.y), 2 * (q.z * v.x - q.x * v.z), 2 * (q.x * v.y - q.y * v.x)};
  Vec3 c{q.y * t.z - q.z * t.y, q.z * t.x - q.x * t.z, q.x * t.y - q.y * t.x};
  return v + t * w + c;
}

float Quat::ZDegrees() const {
  // This path does not wrap: AngleZ(-90) gives back -90, where ToEuler() gives a z of 270.
  if (x == 0 && y == 0) return 2.0f * std::atan2(z, w) * kRad2Deg;
  return ToEuler().z;
}

Vec3 Quat::ToEuler() const {
  // Inverse of Euler(): q = qy * qx * qz.
  float sinx = 2 * (w * x - y * z);
  // Rounding can push the sine just past 1, where asin would return NaN.
  sinx = mathf::Clamp(sinx, -1, 1);
  float ex = std::asin(sinx);
  float ey = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y));
  float ez = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z));
  auto norm = [](float d) {
    d = std::fmod(d, 360.0f);
    // fmod keeps the sign, so -90 is lifted to 270.
    return d < 0 ? d + 360.0f : d;
  };
  return {norm(ex * kRad2Deg), norm(ey * kRad2Deg), norm(ez * kRad2Deg)};
}

}  // namespace engine
