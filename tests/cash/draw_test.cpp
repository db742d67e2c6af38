/*
 * Checks the random draws behind the cash rewards and the label that shows the balance. The gift
 * and big award draws are sampled many times per balance and held to their band's limits, while
 * the order of big award types is replayed over 200 seeds and from hand-made counts. Each test
 * builds a Runtime before it draws anything. The label test also needs a data path, the save
 * controller and the currencies, set up in that order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include "cash_rewards/cash_widgets.h"
#include "cash_rewards/draw_money_gift_controller.h"
#include "economy/currency_controller.h"
#include "engine/storage/paths.h"
#include "startup/save/save_controller.h"
#include "tests/support/save_fixtures.h"
#include "cash_rewards/ui_big_money_award.h"
#include "tests/support/test_runtime.h"

using namespace engine;

namespace {
// Scales to cents and measures the distance to the nearest integer: 12.345 gives 1234.5, which is
// off by 0.5 and fails. The tolerance is needed because most cent values are inexact as floats;
// draws reach 35, or 3500 cents, where floats lie about 0.00024 apart.
bool WholeCents(float v) { return std::fabs(v * 100 - std::nearbyint(v * 100)) < 1e-3f; }
}  // namespace

TEST(DrawMoneyGift, GiftBoxesPayLessAndCoinsMoreOftenAsTheBalanceGrows) {
  Runtime runtime(testing_support::VirtualOptions());
  struct Case {
    float balance;
    float low, high;
    int coinPercent;
  };
  // Pairs such as 349.99 and 350 pin the edge of a band: the edge value already belongs to the
  // next one. From 900 upwards the money is exactly one cent.
  const Case cases[] = {
      {0, 25, 35, 5},        {349.99f, 25, 35, 5},  {350, 20, 30, 10},  {499.99f, 20, 30, 10},
      {500, 15, 20, 15},     {650, 10, 15, 20},     {750, 5, 10, 25},   {850, 0.5f, 1, 30},
      {899.99f, 0.5f, 1, 30}, {900, 0.01f, 0.01f, 35}, {905, 0.01f, 0.01f, 35}, {100000, 0.01f, 0.01f, 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance);
    int coins = 0;
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) {
      auto [type, award] = DrawMoneyGiftController::DrawMoneyOrCoins(c.balance);
      if (type == CurrencyType::Coins) {
        ++coins;
        // The type decides which alternative is held, int for coins and float for money; std::get
        // throws if the two disagree.
        ASSERT_EQ(std::get<int>(award), 200);
        continue;
      }
      float m = std::get<float>(award);
      ASSERT_GE(m, c.low);
      ASSERT_LE(m, c.high);
      ASSERT_TRUE(WholeCents(m)) << m;
    }
    // At 35 percent, one standard deviation over 4000 draws is about 0.75 points, so 2.0 leaves
    // room for chance yet still separates bands that lie 5 points apart.
    EXPECT_NEAR(100.0 * coins / draws, c.coinPercent, 2.0);
  }
}

TEST(DrawMoneyGift, TheBigAwardPaysMoneyOnlyInItsOwnBands) {
  Runtime runtime(testing_support::VirtualOptions());
  // These edges differ from the gift box ones: 399.99 still pays 25 to 35 here, while a gift box
  // drops to 20 to 30 at 350.
  const std::tuple<float, float, float> cases[] = {
      {0, 25, 35},     {399.99f, 25, 35}, {400, 15, 25},   {500, 5, 10},        {600, 4, 8},
      {700, 2, 4},     {800, 0.5f, 1},    {899.99f, 0.5f, 1}, {900, 0.01f, 0.01f}, {950, 0.01f, 0.01f},
  };
  for (auto [balance, low, high] : cases) {
    SCOPED_TRACE(balance);
    for (int i = 0; i < 500; ++i) {
      float m = DrawMoneyGiftController::DrawMoney(balance);
      ASSERT_GE(m, low);
      ASSERT_LE(m, high);
      ASSERT_TRUE(WholeCents(m));
    }
  }
}

TEST(DrawMoneyGift, CentsRoundHalvesToEvenAndANullCallbackIsIgnored) {
  Runtime runtime(testing_support::VirtualOptions());
  // Equal limits leave a single possible value, and both numbers are exact in binary, so they are
  // true ties: 12.5 cents goes to 12 and 37.5 to 38. Rounding halves up would give 0.13 for the
  // first.
  EXPECT_FLOAT_EQ(DrawMoneyGiftController::DrawCents(0.125, 0.125), 0.12f);
  EXPECT_FLOAT_EQ(DrawMoneyGiftController::DrawCents(0.375, 0.375), 0.38f);
  DrawMoneyGiftController::GetMoneyAward(nullptr);
  DrawMoneyGiftController::GetMoneyOrCoinAward(nullptr);
}

TEST(BigMoneyAward, WhateverTheDrawsTheFirstGameEndsMiniAfterSevenAndTheSecondAfterTwo) {
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    Runtime runtime(testing_support::VirtualOptions(1.0f / 60, seed));
    std::map<BigMoneyAwardType, int> counts;
    int opened = 0;
    // Ends on the third MINI. With MAJOR and GRAND held to two each, that has to be box 2 + 2 + 3
    // = 7.
    while (counts[BigMoneyAwardType::MINI] <= 2) {
      BigMoneyAwardType t = UIBigMoneyAward::OnGetAwardType(counts);
      ++counts[t];
      ++opened;
      ASSERT_LE(counts[BigMoneyAwardType::MAJOR], 2);
      ASSERT_LE(counts[BigMoneyAwardType::GRAND], 2);
      ASSERT_LE(opened, 7);
    }
    ASSERT_EQ(opened, 7) << seed;
    // MAJOR and GRAND stay at two, so only MINI is left to draw, and two boxes take it from 1 to
    // 3.
    counts[BigMoneyAwardType::MINI] = 1;  // the second game
    EXPECT_EQ(UIBigMoneyAward::OnGetAwardType(counts), BigMoneyAwardType::MINI);
    ++counts[BigMoneyAwardType::MINI];
    EXPECT_EQ(UIBigMoneyAward::OnGetAwardType(counts), BigMoneyAwardType::MINI);
  }
}

TEST(BigMoneyAward, TwoEarlyMinisForceTheOtherTypesToTwoBeforeTheThird) {
  Runtime runtime(testing_support::VirtualOptions());
  using T = BigMoneyAwardType;
  // Each case gives the counts so far and the types that may come next. Types left out of a map
  // have not been drawn yet.
  const std::pair<std::map<T, int>, std::vector<T>> cases[] = {
      {{{T::MINI, 2}, {T::MAJOR, 2}}, {T::GRAND}},
      {{{T::MINI, 2}, {T::GRAND, 2}}, {T::MAJOR}},
      {{{T::MAJOR, 2}}, {T::GRAND}},
      {{{T::GRAND, 2}, {T::MINI, 1}}, {T::MAJOR}},
      {{{T::MAJOR, 2}, {T::GRAND, 2}}, {T::MINI}},
      {{{T::MINI, 2}}, {T::MAJOR, T::GRAND}},
  };
  for (const auto& [counts, allowed] : cases)
    for (int i = 0; i < 50; ++i) {
      T t = UIBigMoneyAward::OnGetAwardType(counts);
      EXPECT_NE(std::find(allowed.begin(), allowed.end(), t), allowed.end());
    }
}

TEST(MoneyLabel, ShowsTheBalanceInItsShortestFormRoundedToCents) {
  save_fixtures::TempDir dir;
  SetPersistentDataPath(dir.path());
  {
    // The inner scope destroys the runtime while the data path still points at the temporary
    // directory; the path is reset only afterwards.
    Runtime runtime(testing_support::VirtualOptions());
    SaveController::Init(0, false);
    CurrencyController::Init(CurrencyDatabase::Default());
    const std::pair<float, const char*> cases[] = {
        {0, "$0"}, {12.5f, "$12.5"}, {12, "$12"}, {12.345f, "$12.35"}, {905.01f, "$905.01"}, {0.1f + 0.2f, "$0.3"},
    };
    for (auto [balance, text] : cases) {
      CurrencyController::GetCurrency(CurrencyType::Money)->SetMoneyAmount(balance);
      EXPECT_EQ(cash_ui::MoneyText(), text) << balance;
    }
  }
  SetPersistentDataPath("");
}
