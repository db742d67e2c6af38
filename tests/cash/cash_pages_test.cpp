/*
 * Plays the payout pages through taps and typed text in a whole game, starting from the main
 * menu's money button. Without a saved account that button leads through platform choice, account
 * entry and a last confirm; with one it opens the withdrawal page directly. Pages, save data and
 * currency are reached through static controllers, so each test begins with StartOnMenu, which
 * brings up the game behind them. A page change can take several frames, so a test steps the game
 * until the new page is displayed before reading from it.
 */
#include <gtest/gtest.h>

#include "cash_rewards/platform_account.h"
#include "cash_rewards/ui_chooes_platform.h"
#include "cash_rewards/ui_withdraw.h"
#include "economy/currency_controller.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/level_controller.h"
#include "screens/controller/overlay.h"
#include "screens/controller/ui_controller.h"
#include "screens/end/ui_complete.h"
#include "screens/menu/ui_main_menu.h"
#include "tests/support/board_fixtures.h"
#include "tests/support/game_harness.h"
#include "tests/support/save_fixtures.h"
#include "tests/support/ui_taps.h"

using namespace engine;
using testing_support::GameHarness;
using testing_support::TapWhenUsable;

namespace {
// One screw holds a dot and one hole is free, so a single move wins the level. The second level is
// there to follow the one a new player wins on the way to the menu.
std::shared_ptr<LevelDatabase> OnePlankLevels() {
  testing_support::StageBuilder b;
  b.Hole(0, 0, true).Hole(3, 0).Plank(PlankType::Custom_shape_Dot, 0, {0, 0}, 0, {{0, 0}});
  StageData stage = b.Build();
  return testing_support::MakeDatabase({{stage}, {stage}});
}

struct CashPagesTest : ::testing::Test {
  std::unique_ptr<GameHarness> game;

  // A returning player on the home page (a new one wins level 1 and goes home).
  void StartOnMenu(const std::string& dataDir = "") {
    // The old game has to be gone before the new one is built; assignment alone would construct
    // the second while the first still existed. Called again with the same data directory, this
    // acts as a restart.
    game.reset();
    game = std::make_unique<GameHarness>(testing_support::GameHarnessOptions{.database = OnePlankLevels(), .dataDir = dataDir});
    ASSERT_TRUE(game->Ok());
    ASSERT_TRUE(testing_support::ReachMainMenu(*game));
  }
  // Looked up on every call, so the page belongs to the current game even after StartOnMenu has
  // replaced it.
  UIChooesPlatform* Platform() { return UIController::GetPage<UIChooesPlatform>(); }
  UIWithdraw* Withdraw() { return UIController::GetPage<UIWithdraw>(); }
  bool Tap(Button* b) { return TapWhenUsable(*game, b); }
  // A tap on the field, then the keyboard's text and erase presses as the platform sends them.
  void Type(InputField* field, const std::string& text, int erases = 0) {
    game->Tap(testing_support::ScreenCenter(field->gameObject()));
    game->Step(2);
    // Erases are queued ahead of the text, so they remove characters left from earlier calls and
    // not the ones typed now. On an empty field an erase takes nothing away, as in the first
    // account entry below.
    for (int i = 0; i < erases; ++i) InputSystem::Instance()->QueueTextErase();
    InputSystem::Instance()->QueueText(text);
    game->Step(2);
  }
};
}  // namespace

TEST_F(CashPagesTest, WithoutAnAccountTheMoneyButtonOpensThePayoutPageAndItsChecksRefuseEmptyFields) {
  StartOnMenu();
  ASSERT_TRUE(Tap(UIController::GetPage<UIMainMenu>()->Cash()));
  ASSERT_TRUE(game->StepUntil([] { return UIController::IsDisplayed<UIChooesPlatform>(); }, 120));
  EXPECT_FALSE(CashPages::OpenFromMainMenu()) << "a second press while the page is shown does nothing";
  EXPECT_EQ(Platform()->Selected(), PlatformType::PayPal);

  ASSERT_TRUE(Tap(Platform()->Item(PlatformType::VISA)->Button()));
  // Checks every platform, so the PayPal selected at first must have been cleared as well.
  for (int t = 0; t < PLATFORM_TYPE_COUNT; ++t)
    EXPECT_EQ(Platform()->Item(static_cast<PlatformType>(t))->IsSelected(), t == static_cast<int>(PlatformType::VISA));
  ASSERT_TRUE(Tap(Platform()->PlatformConfirmButton()));
  ASSERT_EQ(Platform()->CurrentStep(), UIChooesPlatform::Step::Entry);

  // The first empty field in order is the one reported.
  struct Case {
    const char *account, *first, *last, *message;
  };
  const Case cases[] = {
      {"", "", "", "Phone Number Cannot Be Empty!"},
      {"", "Jane", "Doe", "Phone Number Cannot Be Empty!"},
      {"555", "", "", "First Name Cannot Be Empty!"},
      {"555", "Jane", "", "Last Name Cannot Be Empty!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // All three fields are set each round, so no value carries over from the case before.
    Platform()->AccountInput()->SetValue(c.account);
    Platform()->FirstNameInput()->SetValue(c.first);
    Platform()->LastNameInput()->SetValue(c.last);
    ASSERT_TRUE(Tap(Platform()->EntryConfirmButton()));
    EXPECT_TRUE(Platform()->Message().IsShown());
    EXPECT_EQ(Platform()->Message().Text(), c.message);
    EXPECT_EQ(Platform()->CurrentStep(), UIChooesPlatform::Step::Entry);
  }
  EXPECT_EQ(PlatformAccountController::Save()->Address, "");
}

TEST_F(CashPagesTest, ATypedAccountIsKeptAsInertLocalTextAndLeadsToTheWithdrawalPage) {
  save_fixtures::TempDir dir;
  StartOnMenu(dir.path());
  ASSERT_TRUE(Tap(UIController::GetPage<UIMainMenu>()->Cash()));
  ASSERT_TRUE(Tap(Platform()->Item(PlatformType::CashApp)->Button()));
  ASSERT_TRUE(Tap(Platform()->PlatformConfirmButton()));
  // Line breaks, escapes and markup arrive as typed; the field keeps printable text only.
  Type(Platform()->AccountInput(), "+1 555\n\x1b[0m<b>0100</b>x", 1);
  Type(Platform()->FirstNameInput(), "Jane");
  Type(Platform()->LastNameInput(), "Doe\t");
  // The newline and the escape byte are dropped, while the [0m after it and the tags are printable
  // and stay.
  EXPECT_EQ(Platform()->AccountInput()->Value(), "+1 555[0m<b>0100</b>x");
  Type(Platform()->AccountInput(), "", 1);
  EXPECT_EQ(Platform()->AccountInput()->Value(), "+1 555[0m<b>0100</b>");
  // Typed after the Jane already there; the limit counts code points of the whole value, and the
  // same number of erases then empties the field.
  Type(Platform()->FirstNameInput(), std::string(200, 'a'));
  EXPECT_EQ(InputField::CodePoints(Platform()->FirstNameInput()->Value()), UIChooesPlatform::NAME_LIMIT);
  Type(Platform()->FirstNameInput(), "", UIChooesPlatform::NAME_LIMIT);
  Type(Platform()->FirstNameInput(), "J\xc3\xa9");  // a two-byte letter, erased whole below
  Type(Platform()->FirstNameInput(), "", 1);
  Type(Platform()->FirstNameInput(), "ane");
  // One erase took both UTF-8 bytes of the accented letter and left J, to which ane was added.
  EXPECT_EQ(Platform()->FirstNameInput()->Value(), "Jane");

  ASSERT_TRUE(Tap(Platform()->EntryConfirmButton()));
  ASSERT_TRUE(game->StepUntil([&] { return Platform()->CurrentStep() == UIChooesPlatform::Step::Info; }, 600));
  EXPECT_EQ(Platform()->Hint()->text(), "You can redeem cash to the following\nCashApp account");
  EXPECT_EQ(Platform()->NameText()->text(), "JaneDoe") << "no space between the names";
  EXPECT_EQ(Platform()->AddressText()->text(), "+1 555[0m<b>0100</b>");
  EXPECT_FALSE(Platform()->AddressText()->RichTextEnabled());
  EXPECT_EQ(PlatformAccountController::Save()->Address, "") << "nothing is kept before the last confirm";
  ASSERT_TRUE(Tap(Platform()->InfoConfirmButton()));
  ASSERT_TRUE(game->StepUntil([] { return UIController::IsDisplayed<UIWithdraw>(); }, 120));
  EXPECT_EQ(Withdraw()->Address()->text(), "+1 555[0m<b>0100</b>");

  // Kept over a restart: the money button now leads to the withdrawal page.
  StartOnMenu(dir.path());
  // Fetched after the restart, so it shows what was read back from the data directory.
  const PlatformAccountSave* save = PlatformAccountController::Save();
  EXPECT_EQ(save->Address, "+1 555[0m<b>0100</b>");
  EXPECT_EQ(save->Name, "JaneDoe");
  EXPECT_EQ(save->Platform(), PlatformType::CashApp);
  ASSERT_TRUE(Tap(UIController::GetPage<UIMainMenu>()->Cash()));
  ASSERT_TRUE(game->StepUntil([] { return UIController::IsDisplayed<UIWithdraw>(); }, 120));
  EXPECT_FALSE(UIController::IsDisplayed<UIChooesPlatform>());
}

TEST_F(CashPagesTest, TheWithdrawalPageRefusesEveryRedeemWhateverTheBalance) {
  StartOnMenu();
  // Filling the save directly skips the payout page: a saved address and platform are enough for
  // the money button to open the withdrawal page.
  PlatformAccountSave* save = PlatformAccountController::Save();
  save->Address = "555 0100";
  save->Type = static_cast<int>(PlatformType::Amazon);
  // Adds the difference, so the balance becomes 2000.5 whatever it was before.
  CurrencyController::AddMoney(CurrencyType::Money, 2000.5f - CurrencyController::GetMoneyAmount());
  ASSERT_TRUE(Tap(UIController::GetPage<UIMainMenu>()->Cash()));
  ASSERT_TRUE(game->StepUntil([] { return UIController::IsDisplayed<UIWithdraw>(); }, 120));
  EXPECT_EQ(Withdraw()->Balance()->text(), "2000.5");
  EXPECT_EQ(Withdraw()->Reach()->text(), "Reach $ 100, redeem");
  EXPECT_FLOAT_EQ(Withdraw()->Item(0)->Progress(), 20.005f) << "the bar's value passes 1 above the amount";
  EXPECT_EQ(Withdraw()->Item(3)->ProgressText()->text(), "2000.5/1000");
  for (int press = 0; press < 3; ++press) {
    ASSERT_TRUE(Tap(Withdraw()->ConfirmButton()));
    // The balance covers the selected 100 many times over, and the answer is the same on each
    // press.
    EXPECT_EQ(Withdraw()->Message().Text(), "The Accumulated Amount is Insufficient!");
  }
  ASSERT_TRUE(Tap(Withdraw()->Item(2)->Button()));
  EXPECT_FLOAT_EQ(Withdraw()->SelectNumber(), 500);
  EXPECT_EQ(Withdraw()->Reach()->text(), "Reach $ 500, redeem");
  EXPECT_TRUE(Withdraw()->Item(2)->IsSelected());
  EXPECT_FALSE(Withdraw()->Item(0)->IsSelected());
  EXPECT_NEAR(CurrencyController::GetMoneyAmount(), 2000.5, 0.001) << "nothing is paid out";

  ASSERT_TRUE(Tap(Withdraw()->ReviseButton()));
  ASSERT_TRUE(game->StepUntil([] { return UIController::IsDisplayed<UIChooesPlatform>(); }, 120));
  // The page opens on the saved platform, not on PayPal as it does without an account.
  EXPECT_EQ(Platform()->Selected(), PlatformType::Amazon);
  ASSERT_TRUE(Tap(Platform()->LaterButton()));
  ASSERT_TRUE(game->StepUntil([] { return UIController::IsDisplayed<UIMainMenu>(); }, 120));
}
