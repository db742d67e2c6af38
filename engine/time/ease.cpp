/*
 * Turns linear progress into eased progress and looks easings up by name. Evaluate() clamps its
 * input and picks a formula by type, with the bounce cases sharing one helper. Parse() and Name()
 * translate between types and text through a single table. Custom functions live apart in a
 * process-wide list where an entry's index is its id; Evaluate() does not consult it, so they are
 * fetched through Custom().
 */
#include "engine/time/ease.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <vector>

#include "engine/core/math.h"

namespace engine {

namespace {
float BounceOut(float t) {
  const float n1 = 7.5625f, d1 = 2.75f;
  if (t < 1 / d1) return n1 * t * t;
  if (t < 2 / d1) {
    t -= 1.5f / d1;
    return n1 * t * t + 0.75f;
  }
  if (t < 2.5f / d1) {
    t -= 2.25f / d1;
    return n1 * t * t + 0.9375f;
  }
  t -= 2.625f / d1;
  return n1 * t * t + 0.984375f;
}

// Must stay in the order of Ease::Type: Parse() casts an index here to a type, and Name() indexes
// with one.
constexpr const char* kEaseNames[] = {
    "Linear",     "SineIn",      "SineOut",      "SineInOut",  "QuadIn",      "QuadOut",      "QuadInOut",
    "CubicIn",    "CubicOut",    "CubicInOut",   "QuartIn",    "QuartOut",    "QuartInOut",   "QuintIn",
    "QuintOut",   "QuintInOut",  "ExpoIn",       "ExpoOut",    "ExpoInOut",   "CircIn",       "CircOut",
    "CircInOut",  "BackIn",      "BackOut",      "BackInOut",  "ElasticIn",   "ElasticOut",   "ElasticInOut",
    "BounceIn",   "BounceOut",   "BounceInOut",
};

struct CustomRegistry {
  std::vector<std::pair<std::string, Ease::Function>> entries;
};
CustomRegistry& Registry() {
  static CustomRegistry r;
  return r;
}

// Drops everything but letters and digits and lowers the case, so "sine_in_out" and "SineInOut"
// both become "sineinout".
std::string Simplify(const std::string& s) {
  std::string out;
  for (char c : s)
    if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

float Ease::Evaluate(Type type, float t) {
  using std::pow;
  using std::sin;
  using std::cos;
  using std::sqrt;
  // Clamping also lets the exact tests for 0 and 1 below catch both ends.
  if (t <= 0) t = 0;
  if (t >= 1) t = 1;
  const float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1, c4 = (2 * kPi) / 3, c5 = (2 * kPi) / 4.5f;
  switch (type) {
    case Type::Linear: return t;
    case Type::SineIn: return 1 - cos(t * kPi / 2);
    case Type::SineOut: return sin(t * kPi / 2);
    case Type::SineInOut: return -(cos(kPi * t) - 1) / 2;
    case Type::QuadIn: return t * t;
    case Type::QuadOut: return 1 - (1 - t) * (1 - t);
    // The second half mirrors the first around the middle: 0.25 gives 0.125 and 0.75 gives 0.875.
    case Type::QuadInOut: return t < 0.5f ? 2 * t * t : 1 - pow(-2 * t + 2, 2.0f) / 2;
    case Type::CubicIn: return t * t * t;
    case Type::CubicOut: return 1 - pow(1 - t, 3.0f);
    case Type::CubicInOut: return t < 0.5f ? 4 * t * t * t : 1 - pow(-2 * t + 2, 3.0f) / 2;
    case Type::QuartIn: return t * t * t * t;
    case Type::QuartOut: return 1 - pow(1 - t, 4.0f);
    case Type::QuartInOut: return t < 0.5f ? 8 * pow(t, 4.0f) : 1 - pow(-2 * t + 2, 4.0f) / 2;
    case Type::QuintIn: return pow(t, 5.0f);
    case Type::QuintOut: return 1 - pow(1 - t, 5.0f);
    case Type::QuintInOut: return t < 0.5f ? 16 * pow(t, 5.0f) : 1 - pow(-2 * t + 2, 5.0f) / 2;
    // The power alone would give 2^-10, about 0.001, at t = 0, so that end is set directly.
    case Type::ExpoIn: return t == 0 ? 0 : pow(2.0f, 10 * t - 10);
    case Type::ExpoOut: return t == 1 ? 1 : 1 - pow(2.0f, -10 * t);
    case Type::ExpoInOut:
      if (t == 0 || t == 1) return t;
      return t < 0.5f ? pow(2.0f, 20 * t - 10) / 2 : (2 - pow(2.0f, -20 * t + 10)) / 2;
    case Type::CircIn: return 1 - sqrt(1 - t * t);
    case Type::CircOut: return sqrt(1 - (t - 1) * (t - 1));
    case Type::CircInOut:
      return t < 0.5f ? (1 - sqrt(1 - 4 * t * t)) / 2 : (sqrt(1 - pow(-2 * t + 2, 2.0f)) + 1) / 2;
    // The subtracted square pulls the curve below 0 at first: t = 0.5 gives 0.3377 - 0.4254 =
    // -0.0877.
    case Type::BackIn: return c3 * t * t * t - c1 * t * t;
    case Type::BackOut: return 1 + c3 * pow(t - 1, 3.0f) + c1 * pow(t - 1, 2.0f);
    case Type::BackInOut:
      return t < 0.5f ? (pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                      : (pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case Type::ElasticIn:
      if (t == 0 || t == 1) return t;
      return -pow(2.0f, 10 * t - 10) * sin((t * 10 - 10.75f) * c4);
    case Type::ElasticOut:
      if (t == 0 || t == 1) return t;
      // The sine swings around 1 with a period of 0.3 in t while the power shrinks it: t = 0.15
      // gives 0.354 + 1 = 1.354.
      return pow(2.0f, -10 * t) * sin((t * 10 - 0.75f) * c4) + 1;
    case Type::ElasticInOut:
      if (t == 0 || t == 1) return t;
      return t < 0.5f ? -(pow(2.0f, 20 * t - 10) * sin((20 * t - 11.125f) * c5)) / 2
                      : (pow(2.0f, -20 * t + 10) * sin((20 * t - 11.125f) * c5)) / 2 + 1;
    case Type::BounceIn: return 1 - BounceOut(1 - t);
    case Type::BounceOut: return BounceOut(t);
    case Type::BounceInOut: return t < 0.5f ? (1 - BounceOut(1 - 2 * t)) / 2 : (1 + BounceOut(2 * t - 1)) / 2;
  }
  return t;
}

bool Ease::Parse(const std::string& name, Type& out) {
  std::string key = Simplify(name);
  for (size_t i = 0; i < std::size(kEaseNames); ++i) {
    if (Simplify(kEaseNames[i]) == key) {
      out = static_cast<Type>(i);
      return true;
    }
  }
  out = Type::Linear;
  return false;
}

const char* Ease::Name(Type type) {
  auto i = static_cast<size_t>(type);
  return i < std::size(kEaseNames) ? kEaseNames[i] : "Linear";
}

// Names must match exactly here, unlike in Parse(). Replacing in place keeps ids already handed
// out valid.
int Ease::RegisterCustom(const std::string& name, Function fn) {
  auto& r = Registry();
  for (size_t i = 0; i < r.entries.size(); ++i) {
    if (r.entries[i].first == name) {
      r.entries[i].second = std::move(fn);
      return static_cast<int>(i);
    }
  }
  r.entries.emplace_back(name, std::move(fn));
  return static_cast<int>(r.entries.size() - 1);
}

// The pointer leads into the list, so a later registration or ClearCustom() can invalidate it;
// keep the id and look it up again.
const Ease::Function* Ease::Custom(int id) {
  auto& r = Registry();
  if (id < 0 || id >= static_cast<int>(r.entries.size())) return nullptr;
  return &r.entries[id].second;
}

int Ease::FindCustom(const std::string& name) {
  auto& r = Registry();
  for (size_t i = 0; i < r.entries.size(); ++i)
    if (r.entries[i].first == name) return static_cast<int>(i);
  return -1;
}

// Ids start from 0 again afterwards, so an older id may find nothing or a different function.
void Ease::ClearCustom() { Registry().entries.clear(); }

}  // namespace engine
