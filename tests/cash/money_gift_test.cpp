/*
 * Plays the money gift page and the big money award through a real game with tiny levels, checking
 * that each reward is paid exactly once. The fixture starts the game, installs a fake video
 * service that counts its calls, and offers short ways to the page, the saved account and the
 * buttons. A test usually sets the saved counters, wins a level, waits for a stage and then
 * compares balance, counters and open boxes with a snapshot taken before the tap. The counters
 * must be set before the action that reads them, since they choose the stage that follows. Rewards
 * are random, so expected amounts are read from what the page shows.
 */
#include <gtest/gtest.h>

#include <string>

#include "ads/ads_manager.h"
#include "cash_rewards/platform_account.h"
#include "cash_rewards/ui_big_money_award.h"
#include "cash_rewards/ui_lucky_gift_item.h"
#include "cash_rewards/ui_money_gift.h"
#include "economy/currency_controller.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/level_controller.h"
#include "screens/controller/ui_controller.h"
#include "screens/end/ui_complete.h"
#include "screens/menu/ui_main_menu.h"
#include "tests/support/board_fixtures.h"
#include "tests/support/game_harness.h"
#include "tests/support/save_fixtures.h"
#include "tests/support/ui_taps.h"

using namespace engine;
using testing_support::ButtonUsable;
using testing_support::GameHarness;
using testing_support::StageBuilder;

namespace {
// Four levels with one plank each, differing only in horizontal position, so destroying a single
// plank wins any of them.
std::shared_ptr<LevelDatabase> GiftLevels() {
  auto one = [](float x) {
    StageBuilder b;
    b.Hole(x, 0, true).Hole(x + 3, 0).Plank(PlankType::Custom_shape_Dot, 0, {x, 0}, 0, {{0, 0}});
    return b.Build();
  };
  return testing_support::MakeDatabase({{one(0)}, {one(1)}, {one(-1)}, {one(2)}});
}

// Only removes the active planks; the game reacts on later frames, so each caller follows with a
// StepUntil.
void WinLevel() {
  for (PlankBehavior* p : LevelController::GetStageLoader()->Planks)
    if (p->gameObject()->ActiveSelf()) p->DestroyPlank();
}

// The money a box showed ("+$12.5"), or -1 for a coin box.
float ShownMoney(const UILuckyGiftItem* box) {
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. For "+$12.5" the number is parsed from "12.5". A money amount is not negative, so -1
  // cannot be mistaken for one.
  const std::string& t = box->NumberLabel()->text();
  return t.rfind("+$", 0) == 0 ? std::stof(t.substr(2)) : -1;
}

// Shared state for the gift tests. The fake video service holds a pointer to this fixture and
// reads the answer flags on each call, so a test can change them in the middle of a game.
struct MoneyGift : ::testing::Test {
  std::unique_ptr<GameHarness> game;
  int videos = 0;
  bool answerVideos = true;
  // A faulty ad layer calls back twice.
  bool answerTwice = false;

  // A new player lands on level 1; a returning one on the home page.
  void Start(const std::string& dataDir = "", bool newPlayer = true) {
    // The old game is destroyed before the new one is built; otherwise make_unique would construct
    // the second while the first still ran. The restart test depends on this, as both use the same
    // data directory.
    game.reset();
    videos = 0;
    game = std::make_unique<GameHarness>(testing_support::GameHarnessOptions{.database = GiftLevels(), .dataDir = dataDir});
    ASSERT_TRUE(game->Ok());
    if (newPlayer)
      ASSERT_TRUE(game->WaitForBoard());
    else
      ASSERT_TRUE(game->StepUntil([] { return UIController::IsDisplayed<UIMainMenu>(); }, 600));
    AdsManager::SetRewardedService([this](AdsManager::BoolCallback done) {
      ++videos;
      // Answers before the service call returns, so the video count and its outcome are known as
      // soon as the tap has been handled.
      done(answerVideos);
      if (answerTwice) done(answerVideos);
    });
  }
  // The service captured this fixture, so it is removed here; the destructor body runs before the
  // game member is destroyed.
  ~MoneyGift() override { AdsManager::SetRewardedService(nullptr); }
  UIMoneyGift* Gift() { return UIController::GetPage<UIMoneyGift>(); }
  PlatformAccountSave* Account() { return PlatformAccountController::Save(); }
  bool Tap(Button* b) { return testing_support::TapWhenUsable(*game, b, 1200); }
  // Until the free box of the lucky stage has paid and the other boxes wait for videos.
  bool WaitForLuckyChoice() {
    // Box 0 is the free one, so box 1 is the first that takes a video, and its button becomes
    // usable only after the free box is done.
    return game->StepUntil([&] { return ButtonUsable(Gift()->Box(1)->AdButton()); }, 900);
  }
};
}  // namespace

TEST_F(MoneyGift, AFirstWinFillsTheBarOpensTheFreeBoxAndLeadsToLevelComplete) {
  Start();
  // Both balances are noted before the win because the free box may pay either money or coins.
  float before = CurrencyController::GetMoneyAmount();
  int coins = CurrencyController::Get(CurrencyType::Coins);
  WinLevel();
  ASSERT_TRUE(game->StepUntil([&] { return UIController::IsDisplayed<UIMoneyGift>(); }, 300));
  EXPECT_FALSE(UIController::IsDisplayed<UIComplete>()) << "the gift comes before level complete";
  ASSERT_TRUE(game->StepUntil([&] { return Gift()->CurrentStage() == UIMoneyGift::Stage::Lucky; }, 300));
  // A new player's first win fills the whole bar at once, whereas later wins add a single step.
  EXPECT_EQ(Gift()->AwardText()->text(), "8/8");
  ASSERT_TRUE(WaitForLuckyChoice());
  EXPECT_EQ(videos, 0) << "the first box is free";
  EXPECT_FALSE(Account()->IsNewAwardSpin);
  EXPECT_EQ(Account()->AwardExp, 0) << "the bar starts over in the lucky stage";
  EXPECT_EQ(Account()->LuckyRewardExp, 0) << "the free box does not count";
  float shown = ShownMoney(Gift()->Box(0));
  if (shown >= 0) {
    EXPECT_NEAR(CurrencyController::GetMoneyAmount(), before + shown, 0.005);
    // Dropping "+$" from the box label and putting "$" back gives the balance text, for example
    // "+$12.5" and "$12.5". This matches only because a new player has no money before the gift.
    EXPECT_EQ(Gift()->MoneyText()->text(), "$" + Gift()->Box(0)->NumberLabel()->text().substr(2));
  } else {
    EXPECT_EQ(CurrencyController::Get(CurrencyType::Coins), coins + 200);
  }
  ASSERT_TRUE(Tap(Gift()->LeaveButton()));
  ASSERT_TRUE(game->StepUntil([&] { return UIController::IsDisplayed<UIComplete>(); }, 120));
  EXPECT_FALSE(UIController::IsDisplayed<UIMoneyGift>());
}

TEST_F(MoneyGift, HammeredBoxesAndOpenAnotherPayEachRewardedBoxExactlyOnce) {
  Start();
  WinLevel();
  ASSERT_TRUE(game->StepUntil([&] { return UIController::IsDisplayed<UIMoneyGift>(); }, 300));
  ASSERT_TRUE(WaitForLuckyChoice());
  // Taken after the free box has paid, so the sums below cover the video boxes alone.
  float startMoney = CurrencyController::GetMoneyAmount();
  int startCoins = CurrencyController::Get(CurrencyType::Coins);
  // Every box and the open-another button, tapped over and over through the openings.
  int frames = 0;
  ASSERT_TRUE(game->StepUntil(
      [&] {
        if (UIController::IsDisplayed<UIComplete>()) return true;
        // One target per poll, in a cycle: the indexes below LUCKY_BOXES are the boxes, and the
        // one equal to it is the open-another button.
        int target = frames++ % (UIMoneyGift::LUCKY_BOXES + 1);
        Button* b = target == UIMoneyGift::LUCKY_BOXES ? Gift()->OpenAnotherButton() : Gift()->Box(target)->AdButton();
        // Taps the spot directly instead of waiting for the button to be usable, so that many taps
        // land during openings and on boxes already open.
        game->Tap(testing_support::ButtonCenter(b));
        return false;
      },
      6000))
      << "opening every box leads on to level complete";
  float money = 0;
  int coinBoxes = 0;
  // Starts at 1 because box 0 was paid before the snapshot.
  for (int i = 1; i < UIMoneyGift::LUCKY_BOXES; ++i) {
    ASSERT_TRUE(Gift()->Box(i)->IsOpen());
    float m = ShownMoney(Gift()->Box(i));
    if (m < 0)
      ++coinBoxes;
    else
      money += m;
  }
  EXPECT_EQ(videos, UIMoneyGift::LUCKY_BOXES - 1) << "one video per box, however many taps";
  EXPECT_EQ(Account()->LuckyRewardExp, UIMoneyGift::LUCKY_BOXES - 1);
  EXPECT_NEAR(CurrencyController::GetMoneyAmount(), startMoney + money, 0.01);
  // Level complete has not credited its own coins yet at this moment: it counts up first.
  EXPECT_EQ(CurrencyController::Get(CurrencyType::Coins), startCoins + 200 * coinBoxes);
}

TEST_F(MoneyGift, AVideoAnsweredTwiceOpensOneBoxAndStepsTheBarOnce) {
  Start();
  // Set after Start, which works because the service reads the flag when a video is asked for.
  answerTwice = true;
  WinLevel();
  ASSERT_TRUE(game->StepUntil([&] { return UIController::IsDisplayed<UIMoneyGift>(); }, 300));
  ASSERT_TRUE(WaitForLuckyChoice());
  float money = CurrencyController::GetMoneyAmount();
  int coins = CurrencyController::Get(CurrencyType::Coins);
  ASSERT_TRUE(Tap(Gift()->Box(5)->AdButton()));
  ASSERT_TRUE(game->StepUntil([&] { return ButtonUsable(Gift()->LeaveButton()); }, 900));
  // Leaves time for a second opening or payment to show up if the repeated answer had started one.
  game->Step(120);
  EXPECT_EQ(Account()->LuckyRewardExp, 1);
  int open = 0;
  // IsOpen adds as 0 or 1, so the sum is the number of open video boxes.
  for (int i = 1; i < UIMoneyGift::LUCKY_BOXES; ++i) open += Gift()->Box(i)->IsOpen();
  EXPECT_EQ(open, 1);
  float shown = ShownMoney(Gift()->Box(5));
  if (shown >= 0)
    EXPECT_NEAR(CurrencyController::GetMoneyAmount(), money + shown, 0.005);
  else
    EXPECT_EQ(CurrencyController::Get(CurrencyType::Coins), coins + 200);
}

TEST_F(MoneyGift, ARefusedVideoPaysNothingAndLeavesTheBoxesUsable) {
  Start();
  WinLevel();
  ASSERT_TRUE(game->StepUntil([&] { return UIController::IsDisplayed<UIMoneyGift>(); }, 300));
  ASSERT_TRUE(WaitForLuckyChoice());
  float money = CurrencyController::GetMoneyAmount();
  // The free box has already paid by now, so the refusal affects only the tap below.
  answerVideos = false;
  ASSERT_TRUE(Tap(Gift()->Box(2)->AdButton()));
  game->Step(120);
  EXPECT_EQ(videos, 1);
  EXPECT_FALSE(Gift()->Box(2)->IsOpen());
  EXPECT_FLOAT_EQ(CurrencyController::GetMoneyAmount(), money);
  EXPECT_TRUE(ButtonUsable(Gift()->Box(2)->AdButton()));
  EXPECT_TRUE(ButtonUsable(Gift()->LeaveButton()));
  answerVideos = true;
  // The refused box 2 keeps no claim on the next video: the button goes to box 1, the first one
  // still closed.
  ASSERT_TRUE(Tap(Gift()->OpenAnotherButton()));
  ASSERT_TRUE(game->StepUntil([&] { return Account()->LuckyRewardExp == 1; }, 600));
  EXPECT_TRUE(Gift()->Box(1)->IsOpen()) << "open-another takes the first closed box";
}

TEST_F(MoneyGift, LaterWinsAddOneStepAndTheWheelAddsItsSegmentsGainCapped) {
  // The cases: the bar before the win, whether the wheel is spun.
  struct Case {
    int awardExp;
    bool spin;
  };
  for (Case c : {Case{0, false}, Case{2, true}, Case{6, true}}) {
    SCOPED_TRACE(c.awardExp);
    Start();
    // Clears the new player's free fill, so the win adds one step and leads to the wheel. Both
    // fields must be set before the level is won.
    Account()->IsNewAwardSpin = false;
    Account()->AwardExp = c.awardExp;
    WinLevel();
    ASSERT_TRUE(game->StepUntil([&] { return Gift()->CurrentStage() == UIMoneyGift::Stage::Wheel; }, 400));
    EXPECT_EQ(Account()->AwardExp, c.awardExp + 1);
    if (!c.spin) {
      ASSERT_TRUE(Tap(Gift()->NoThanksButton()));
      ASSERT_TRUE(game->StepUntil([&] { return UIController::IsDisplayed<UIComplete>(); }, 60));
      EXPECT_EQ(videos, 0);
      continue;
    }
    ASSERT_TRUE(Tap(Gift()->ClaimButton()));
    // More taps while the wheel turns; the video count below shows that they start no second spin.
    for (int i = 0; i < 20; ++i) {
      game->Tap(testing_support::ButtonCenter(Gift()->ClaimButton()));
      game->Step(1);
    }
    ASSERT_TRUE(game->StepUntil([&] { return Gift()->CurrentStage() != UIMoneyGift::Stage::Wheel; }, 900));
    int segment = Gift()->LastSegment();
    // Segments are numbered from 1, so this also guards the segment - 1 index into AddExp below.
    ASSERT_GE(segment, 1);
    // The bar holds 8 steps. Starting from 6, the win makes 7, and a gain of 3 would give 10,
    // which is cut to 8.
    int expected = std::min(8, c.awardExp + 1 + UIMoneyGift::AddExp[segment - 1]);
    // The gain is added during the award bar stage, so the saved value is compared only once that
    // stage is over.
    ASSERT_TRUE(game->StepUntil([&] { return Gift()->CurrentStage() != UIMoneyGift::Stage::AwardBar; }, 300));
    EXPECT_EQ(videos, 1);
    // A bar still short of full ends the gift and keeps its progress; a full one opens the lucky
    // stage and starts again from 0.
    if (expected < 8) {
      EXPECT_EQ(Account()->AwardExp, expected);
      ASSERT_TRUE(game->StepUntil([&] { return UIController::IsDisplayed<UIComplete>(); }, 60));
    } else {
      ASSERT_TRUE(game->StepUntil([&] { return Gift()->CurrentStage() == UIMoneyGift::Stage::Lucky; }, 120));
      EXPECT_EQ(Account()->AwardExp, 0);
    }
  }
}

TEST_F(MoneyGift, TheTenthVideoBoxOpensTheBigMoneyAward) {
  Start();
  // The free box leaves the counter alone, so two video boxes take it from 8 to 9 and then to 10,
  // where it returns to 0 and the award opens.
  Account()->LuckyRewardExp = 8;
  WinLevel();
  ASSERT_TRUE(game->StepUntil([&] { return UIController::IsDisplayed<UIMoneyGift>(); }, 300));
  ASSERT_TRUE(WaitForLuckyChoice());
  ASSERT_TRUE(Tap(Gift()->OpenAnotherButton()));
  ASSERT_TRUE(game->StepUntil([&] { return Account()->LuckyRewardExp == 9; }, 600));
  ASSERT_TRUE(Tap(Gift()->OpenAnotherButton()));
  ASSERT_TRUE(game->StepUntil([&] { return UIController::IsDisplayed<UIBigMoneyAward>(); }, 600));
  EXPECT_EQ(Account()->LuckyRewardExp, 0);
  EXPECT_FALSE(UIController::IsDisplayed<UIComplete>());
}

TEST_F(MoneyGift, TheBalanceAndTheGiftProgressSurviveARestart) {
  save_fixtures::TempDir dir;
  Start(dir.path());
  WinLevel();
  ASSERT_TRUE(game->StepUntil([&] { return UIController::IsDisplayed<UIMoneyGift>(); }, 300));
  ASSERT_TRUE(WaitForLuckyChoice());
  ASSERT_TRUE(Tap(Gift()->Box(3)->AdButton()));
  ASSERT_TRUE(game->StepUntil([&] { return Account()->LuckyRewardExp == 1; }, 600));
  float money = CurrencyController::GetMoneyAmount();
  int coins = CurrencyController::Get(CurrencyType::Coins);
  // Starts again on the same directory as a returning player, which means waiting for the home
  // page instead of a board.
  Start(dir.path(), false);
  EXPECT_FLOAT_EQ(CurrencyController::GetMoneyAmount(), money);
  EXPECT_EQ(CurrencyController::Get(CurrencyType::Coins), coins);
  EXPECT_FALSE(Account()->IsNewAwardSpin);
  EXPECT_EQ(Account()->LuckyRewardExp, 1);
}

TEST_F(MoneyGift, TheBigAwardPaysMiniAfterSevenBoxesAndAgainAfterTwoForOneVideo) {
  Start();
  // One short of ten, so the single video box opened below leads straight to the award.
  Account()->LuckyRewardExp = 9;
  WinLevel();
  ASSERT_TRUE(game->StepUntil([&] { return UIController::IsDisplayed<UIMoneyGift>(); }, 300));
  ASSERT_TRUE(WaitForLuckyChoice());
  ASSERT_TRUE(Tap(Gift()->OpenAnotherButton()));
  ASSERT_TRUE(game->StepUntil([&] { return UIController::IsDisplayed<UIBigMoneyAward>(); }, 600));
  auto* award = UIController::GetPage<UIBigMoneyAward>();
  using T = BigMoneyAwardType;
  // Counted after the video that opened the award, so that one is not charged to the first game.
  int before = videos;
  // Every box hammered in turn: each opens once, and the game stops at the win.
  for (int f = 0; f < 1200 && !award->IsPopupShown(); ++f) {
    // Moves to another box on each frame, whether or not it is open or ready. The frame limit
    // keeps a game that never reaches its win from looping forever.
    game->Tap(testing_support::ButtonCenter(award->Item(f % UIBigMoneyAward::BOXES)->Button()));
    game->Step(1);
  }
  ASSERT_TRUE(award->IsPopupShown());
  // The third MINI is the winning one, and 3 + 2 + 2 makes the seven boxes of a first game.
  EXPECT_EQ(award->Counts().at(T::MINI), 3);
  EXPECT_EQ(award->Counts().at(T::MAJOR), 2);
  EXPECT_EQ(award->Counts().at(T::GRAND), 2);
  EXPECT_EQ(award->ShownMarkers(T::MINI), 3);
  EXPECT_EQ(award->ShownMarkers(T::GRAND), 2);
  EXPECT_EQ(videos, before) << "the first game is free";
  float money = CurrencyController::GetMoneyAmount();
  float prize = award->AwardMoneyAmount();
  EXPECT_GE(prize, 0.01f);
  ASSERT_TRUE(Tap(award->ClaimButton()));
  // Further taps on the claim button while the popup closes; the balance check below would show a
  // second payment.
  for (int i = 0; i < 10; ++i) {
    game->Tap(testing_support::ButtonCenter(award->ClaimButton()));
    game->Step(1);
  }
  ASSERT_TRUE(game->StepUntil([&] { return !award->IsPopupShown(); }, 600));
  EXPECT_NEAR(CurrencyController::GetMoneyAmount(), money + prize, 0.005) << "claimed once";

  // A closed box now asks for a video, which unlocks the second game and opens that box.
  int closed = 0;
  while (award->Item(closed)->IsOpen()) ++closed;
  EXPECT_TRUE(award->Item(closed)->IsNeedAd());
  ASSERT_TRUE(Tap(award->Item(closed)->Button()));
  EXPECT_EQ(videos, before + 1);
  EXPECT_TRUE(award->IsAdComplete());
  // MINI is set back from 3 to 1, and the box opened by the video adds one. MAJOR and GRAND stay
  // full, so that box can only be MINI.
  ASSERT_TRUE(game->StepUntil([&] { return award->Counts().at(T::MINI) == 2; }, 300)) << "MINI went back to 1";
  // One more box brings MINI to 3 and wins the second game, so two boxes are enough this time and
  // no further video is asked for.
  for (int f = 0; f < 600 && !award->IsPopupShown(); ++f) {
    game->Tap(testing_support::ButtonCenter(award->Item(f % UIBigMoneyAward::BOXES)->Button()));
    game->Step(1);
  }
  ASSERT_TRUE(award->IsPopupShown());
  EXPECT_EQ(award->Counts().at(T::MINI), 3);
  EXPECT_EQ(videos, before + 1);
  money = CurrencyController::GetMoneyAmount();
  prize = award->AwardMoneyAmount();
  ASSERT_TRUE(Tap(award->ClaimButton()));
  // After the second claim the award offers no third game and gives way to level complete.
  ASSERT_TRUE(game->StepUntil([&] { return UIController::IsDisplayed<UIComplete>(); }, 600));
  EXPECT_NEAR(CurrencyController::GetMoneyAmount(), money + prize, 0.005);
}
