/*
 * Provides vectors, colours and quaternions as plain values: operators return new ones, and only
 * the compound assignments write in place. Angles go in and out in degrees and are turned into
 * radians and back by two shared factors. The interpolations do not clamp t, so values outside 0
 * to 1 extrapolate unless the caller applies Clamp01 first.
 */
#pragma once
// Small value types shared by every engine module and the game.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  // Zero is not checked for: dividing by it gives infinities or NaN.
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  // Compares components exactly, so computed values that differ by rounding are unequal;
  // Approximately() gives a tolerance for single floats.
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  // Saves the square root when only comparing lengths; the limit must be squared too, so 5 becomes
  // 25.
  constexpr float SqrLength() const { return x * x + y * y; }
  // A length of 1e-9 or less gives the zero vector instead of dividing by almost nothing, so the
  // result is not always of length 1.
  Vec2 Normalized() const { float l = Length(); return l > 1e-9f ? Vec2{x / l, y / l} : Vec2{}; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  // The z part of the 3D cross product: its sign tells on which side of a the vector b lies. (1,
  // 0) with (0, 1) gives 1, and swapped gives -1.
  static constexpr float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
  static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
  Vec2 Rotated(float degrees) const {
    float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    // Positive angles turn the x axis towards the y axis: (1, 0) by 90 degrees gives (0, 1), up to
    // rounding.
    return {x * c - y * s, x * s + y * c};
  }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Not explicit, so a Vec2 can be passed where a Vec3 is expected and gets z = 0.
  constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  static constexpr Vec3 One() { return {1, 1, 1}; }
};

struct Color {
  // Starts as opaque white, which leaves another colour unchanged when multiplied with it.
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  static constexpr Color Lerp(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  // 0xRRGGBB or 0xRRGGBBAA when hasAlpha.
  static constexpr Color Hex(uint32_t rgb, float alpha = 1) {
    // Each byte is divided by 255, so 0xff becomes exactly 1; 0xFF8000 gives 1, about 0.502 and 0,
    // with alpha taken from the parameter.
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// Rotation as a unit quaternion; Euler angles are degrees applied Z, then X, then Y.
struct Quat {
  // The default is the identity, which turns nothing.
  float x = 0, y = 0, z = 0, w = 1;
  static Quat Euler(Vec3 deg);
  static Quat AngleZ(float deg);
  Vec3 ToEuler() const;
  Quat operator*(const Quat& o) const;
  Vec3 Rotate(Vec3 v) const;
  // Negating the vector part gives the inverse only at unit length, and so needs no division.
  Quat Inverse() const { return {-x, -y, -z, w}; }
  // Rotation about the view axis in degrees (the only one the 2D board uses).
  float ZDegrees() const;
};

namespace mathf {
// Expects lo <= hi; if they are crossed, hi is returned, since the minimum is taken last.
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// floor makes negative input wrap upwards: Repeat(-1, 3) gives 2, where fmod would give -1. The
// clamp catches rounding past either end; length must not be 0.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// Back-and-forth between 0 and length.
inline float PingPong(float t, float length) {
  // One full cycle is twice the length: PingPong(5, 3) keeps 5 within 6, then gives 3 - |5 - 3| =
  // 1.
  t = Repeat(t, length * 2);
  return length - std::fabs(t - length);
}
// The tolerance grows with the larger magnitude, about 0.001 at 1000, but does not fall below
// 1e-6, so values near 0 can still match.
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
// Nearest integer, halves to even (banker's rounding).
inline double RoundHalfEven(double v) { return std::nearbyint(v); }
// 2.5 gives 2 and 3.5 gives 4. nearbyint follows the current rounding mode, which is to even by
// default, and the result must fit an int.
inline int RoundToIntHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace mathf

}  // namespace engine
