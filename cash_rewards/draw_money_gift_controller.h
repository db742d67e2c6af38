#pragma once
// The amounts of the cash rewards, drawn from the current money balance: the richer the player, the
// smaller the draw, down to a cent from 900 on. Draws use the gameplay random source, so a seeded
// run pays the same amounts.

#include <functional>
#include <variant>

#include "economy/currency.h"

class DrawMoneyGiftController {
 public:
  static constexpr int COINS_AWARD = 200;

  struct Band {
    float upTo;  // the band holds balances below this
    int coinsWhenAtMost;  // r in 0..99 at or below this gives coins (-1: never)
    float low, high;
  };
  // A lucky gift box's result: money (a float) or coins (always COINS_AWARD).
  using Award = std::variant<float, int>;

  static void GetMoneyOrCoinAward(const std::function<void(CurrencyType, Award)>& callback);
  static void GetMoneyAward(const std::function<void(float)>& callback);

  // The same draws for a given balance (tools and tests).
  static std::pair<CurrencyType, Award> DrawMoneyOrCoins(float balance);
  static float DrawMoney(float balance);
  // The band a balance falls in.
  static const Band& GiftBoxBand(float balance);
  static const Band& BigAwardBand(float balance);
  // Uniform in [low, high], rounded to cents with halves to even.
  static float DrawCents(float low, float high);
};
