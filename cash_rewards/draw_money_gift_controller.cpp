/*
 * Picks a reward amount in two steps: the balance selects a band from a table, then a random draw
 * inside that band gives the amount. The gift box table also carries the odds of coins instead of
 * money, while the big award table pays money only. The callback functions read the current
 * balance and call back before they return; crediting the amount is left to the caller.
 */
#include "cash_rewards/draw_money_gift_controller.h"

#include <cmath>
#include <iterator>

#include "economy/currency_controller.h"
#include "engine/core/runtime.h"

namespace {
constexpr float kNoLimit = INFINITY;
// Ordered by rising limit, because Find takes the first match. With 100 values of r, 4 means that
// five of them, or 5%, give coins, and 34 means 35%.
const DrawMoneyGiftController::Band kGiftBands[] = {
    {350, 4, 25, 35},   {500, 9, 20, 30}, {650, 14, 15, 20},        {750, 19, 10, 15},
    {850, 24, 5, 10},   {900, 29, 0.5f, 1}, {kNoLimit, 34, 0.01f, 0.01f},
};
const DrawMoneyGiftController::Band kBigBands[] = {
    {400, -1, 25, 35}, {500, -1, 15, 25}, {600, -1, 5, 10},           {700, -1, 4, 8},
    {800, -1, 2, 4},   {900, -1, 0.5f, 1}, {kNoLimit, -1, 0.01f, 0.01f},
};

template <size_t N>
const DrawMoneyGiftController::Band& Find(const DrawMoneyGiftController::Band (&bands)[N], float balance) {
  // The limit is exclusive: a balance of 349.99 takes the first gift band and 350 the second.
  for (const auto& b : bands)
    if (balance < b.upTo) return b;
  return bands[N - 1];
}

engine::Random& Rng() { return engine::Runtime::Current().GameplayRandom(); }
}  // namespace

const DrawMoneyGiftController::Band& DrawMoneyGiftController::GiftBoxBand(float balance) {
  return Find(kGiftBands, balance);
}

const DrawMoneyGiftController::Band& DrawMoneyGiftController::BigAwardBand(float balance) {
  return Find(kBigBands, balance);
}

float DrawMoneyGiftController::DrawCents(float low, float high) {
  // Equal bounds skip the random source, so the last band yields 0.01 without advancing the seeded
  // sequence.
  float v = low < high ? Rng().Range(low, high) : low;
  // nearbyint rounds halves to even in the default rounding mode.
  return static_cast<float>(std::nearbyint(static_cast<double>(v) * 100.0) / 100.0);
}

std::pair<CurrencyType, DrawMoneyGiftController::Award> DrawMoneyGiftController::DrawMoneyOrCoins(float balance) {
  const Band& band = GiftBoxBand(balance);
  int r = Rng().Range(0, 100);
  if (r <= band.coinsWhenAtMost) return {CurrencyType::Coins, Award(COINS_AWARD)};
  return {CurrencyType::Money, Award(DrawCents(band.low, band.high))};
}

float DrawMoneyGiftController::DrawMoney(float balance) {
  const Band& band = BigAwardBand(balance);
  return DrawCents(band.low, band.high);
}

void DrawMoneyGiftController::GetMoneyOrCoinAward(const std::function<void(CurrencyType, Award)>& callback) {
  if (!callback) return;
  auto [type, amount] = DrawMoneyOrCoins(CurrencyController::GetMoneyAmount());
  callback(type, amount);
}

void DrawMoneyGiftController::GetMoneyAward(const std::function<void(float)>& callback) {
  if (!callback) return;
  callback(DrawMoney(CurrencyController::GetMoneyAmount()));
}
