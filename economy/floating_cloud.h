#pragma once
// The fly effect: a burst of coins that spreads around a spawn point and flies into a counter. The
// first element to land calls back once (that is when the coins are credited); each landing pulses
// the counter and plays the collect sound at a rising pitch.

#include <string>

#include "engine/core/inline_function.h"
#include "engine/render/sprite.h"

namespace engine {
class RectTransform;
}

class FloatingCloud {
 public:
  struct Case {
    std::string name;
    engine::SpritePtr element;
    float cloudRadius = 200;
    // Canvas units of one element.
    float elementSize = 96;
  };

  // Registers a case under its name (a later one of the same name replaces it).
  static void Register(Case c);
  // The currencies marked for the effect, under "Coins" and "Money".
  static void RegisterCurrencies();
  static bool IsRegistered(const std::string& name);
  static int Hash(const std::string& name);

  static void SpawnCurrency(const std::string& name, engine::RectTransform* from, engine::RectTransform* to,
                            int elementsAmount, engine::InlineFunction<void()> onCurrencyHittedTarget);
  static void SpawnCurrency(int nameHash, engine::RectTransform* from, engine::RectTransform* to, int elementsAmount,
                            engine::InlineFunction<void()> onCurrencyHittedTarget);
  // Animations still flying.
  static int RunningCount();
  static void Clear();
};
