#pragma once
// Easing functions: the standard families in, out and in-out, plus registered custom functions.

#include <functional>
#include <string>

namespace engine {

class Ease {
 public:
  enum class Type {
    Linear,
    SineIn, SineOut, SineInOut,
    QuadIn, QuadOut, QuadInOut,
    CubicIn, CubicOut, CubicInOut,
    QuartIn, QuartOut, QuartInOut,
    QuintIn, QuintOut, QuintInOut,
    ExpoIn, ExpoOut, ExpoInOut,
    CircIn, CircOut, CircInOut,
    BackIn, BackOut, BackInOut,
    ElasticIn, ElasticOut, ElasticInOut,
    BounceIn, BounceOut, BounceInOut,
  };
  using Function = std::function<float(float)>;

  // Maps progress t in [0, 1] to eased progress (back and elastic overshoot the range on purpose).
  static float Evaluate(Type type, float t);
  // Parses names such as "SineInOut" or "sine_in_out"; unknown names give Linear and false.
  static bool Parse(const std::string& name, Type& out);
  static const char* Name(Type type);

  // Registers a named custom function for the tween kit; a later registration under a name replaces it.
  static int RegisterCustom(const std::string& name, Function fn);
  static const Function* Custom(int id);
  static int FindCustom(const std::string& name);
  static void ClearCustom();
};

}  // namespace engine
