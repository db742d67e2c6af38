/*
 * Checks how amounts are shortened for display and how balances behave across restarts, changes
 * and a faulty database. The fixture points the save path at a temporary folder and builds
 * Runtime, SaveController and CurrencyController in that order. The controllers are static, so a
 * test restarts the game by replacing the Runtime and initialising them again over the same
 * folder.
 */
#include <gtest/gtest.h>

#include <memory>

#include "economy/currency_controller.h"
#include "engine/core/log.h"
#include "engine/storage/paths.h"
#include "startup/save/save_controller.h"
#include "tests/support/save_fixtures.h"
#include "tests/support/test_runtime.h"

using namespace engine;

TEST(CurrencyFormat, ShortensThousandsToOneOrTwoDecimalsWithoutTrailingZeros) {
  // Extra digits are cut off, not rounded: 12345 becomes 12.3K and 999999 stays 999K instead of
  // turning into 1000K. From 1000 up, at most three digits are shown.
  const std::pair<int, const char*> cases[] = {
      {0, "0"},         {999, "999"},     {-5, "-5"},       {1000, "1K"},       {1050, "1.05K"},
      {1234, "1.23K"},  {1500, "1.5K"},   {10000, "10K"},   {10500, "10.5K"},   {12345, "12.3K"},
      {100000, "100K"}, {123456, "123K"}, {999999, "999K"}, {1000000, "1M"},    {2000000, "2M"},
      {1200000000, "1.2B"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(CurrencyHelper::Format(value), text) << value;
  EXPECT_EQ(CurrencyHelper::GetDigits(-1), "");
  EXPECT_EQ(CurrencyHelper::GetDigits(6), "");
}

struct CurrencyTest : ::testing::Test {
  CurrencyTest() {
    SetPersistentDataPath(dir.path());
    Start(100);
  }
  ~CurrencyTest() override {
    // The runtime goes first, while the path still points at the temporary folder.
    runtime.reset();
    SetPersistentDataPath("");
  }
  // Acts as a restart. A running game is saved and its pending writes awaited, so the next Init
  // reads finished files; on the first call there is no runtime and nothing to save.
  void Start(int defaultCoins) {
    if (runtime) {
      SaveController::Save(true, false);
      SaveController::WaitForPendingWrites();
    }
    // Needed before make_unique, which would otherwise build the new Runtime while the old one
    // still exists.
    runtime.reset();
    runtime = std::make_unique<Runtime>(testing_support::VirtualOptions());
    SaveController::Init(0, false);
    auto db = CurrencyDatabase::Default();
    db->currencies[0].defaultAmount = defaultCoins;
    db->currencies[1].defaultMoneyAmount = 1.5f;
    CurrencyController::Init(db);
  }
  save_fixtures::TempDir dir;
  std::unique_ptr<Runtime> runtime;
};

TEST_F(CurrencyTest, ANewPlayerStartsWithTheDefaultsAndASaveKeepsItsBalances) {
  EXPECT_EQ(CurrencyController::Get(CurrencyType::Coins), 100);
  EXPECT_FLOAT_EQ(CurrencyController::GetMoneyAmount(), 1.5f);
  CurrencyController::Add(CurrencyType::Coins, 40);
  CurrencyController::AddMoney(CurrencyType::Money, 0.25f);
  Start(500);  // new defaults do not touch an existing save
  // 100 + 40 from the saved balance; the new default of 500 would show if the save were ignored.
  EXPECT_EQ(CurrencyController::Get(CurrencyType::Coins), 140);
  EXPECT_FLOAT_EQ(CurrencyController::GetMoneyAmount(), 1.75f);
}

TEST_F(CurrencyTest, CoinChangesRaiseTheirEventAtOnceAndMoneyRaisesNone) {
  std::vector<int> seen;
  CurrencyController::SubscribeGlobalCallback([&](Currency&, int difference) { seen.push_back(difference); });
  CurrencyController::Add(CurrencyType::Coins, 0);
  CurrencyController::Substract(CurrencyType::Coins, 30);
  CurrencyController::Set(CurrencyType::Coins, 7);
  CurrencyController::AddMoney(CurrencyType::Money, 2);
  // Add(0) still raises the event, Substract reports a negative difference, and Set reports 0
  // although the balance goes from 70 to 7. AddMoney adds no entry.
  EXPECT_EQ(seen, (std::vector<int>{0, -30, 0}));
  EXPECT_FALSE(CurrencyController::HasAmount(CurrencyType::Coins, 8));
  CurrencyController::UnsubscribeGlobalCallback();
  CurrencyController::Add(CurrencyType::Coins, 1);
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(CurrencyTest, ATypeListedTwiceIsLoggedAndTheFirstEntryKept) {
  // Start always uses a clean database, so the restart is done by hand here, with the log capture
  // in place before Init reports the duplicate.
  runtime.reset();
  runtime = std::make_unique<Runtime>(testing_support::VirtualOptions());
  LogCapture logs;
  SaveController::Init(0, false);
  auto db = CurrencyDatabase::Default();
  db->currencies.push_back(db->currencies[0]);
  db->currencies.back().defaultAmount = 9;
  CurrencyController::Init(db);
  EXPECT_TRUE(logs.Contains("[Currency Syste]: Currency with type Coins added to database twice!"));
  EXPECT_EQ(CurrencyController::GetCurrency(CurrencyType::Coins), &(*CurrencyController::Currencies())[0]);
}
