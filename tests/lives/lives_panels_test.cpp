/*
 * Checks the home page's lives indicator and the add-lives page in a running game, by tapping
 * their buttons and reading their texts. The fixture starts the game on a manual wall clock and
 * returns from the board to the menu; each test then sets the number of lives through LivesSystem.
 * A change reaches the screen only when frames are stepped, so each change is followed by steps
 * before anything is read. Rewarded videos are replaced by a callback that answers at once.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "ads/ads_manager.h"
#include "engine/core/game_object.h"
#include "engine/time/clock.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "lives/lives_system.h"
#include "lives/ui/lives_indicator.h"
#include "lives/ui/ui_add_lives_panel.h"
#include "puzzle/flow/game_controller.h"
#include "screens/controller/ui_controller.h"
#include "screens/menu/ui_main_menu.h"
#include "tests/support/game_harness.h"
#include "tests/support/panel_taps.h"

using namespace engine;
using namespace std::chrono;
using testing_support::GameHarness;

namespace {

// The home page on a wall clock the test moves.
struct LivesPanels : ::testing::Test {
  std::unique_ptr<GameHarness> game;
  // Not owned: the runtime holds the clock, so this pointer is good only while the game lives.
  ManualWallClock* clock = nullptr;
  void SetUp() override {
    testing_support::GameHarnessOptions o;
    o.beforeStart = [this](App& app) {
      auto c = std::make_unique<ManualWallClock>(system_clock::time_point(milliseconds(1'780'000'000'000)));
      // The raw pointer has to be taken before the move, which leaves c null.
      clock = c.get();
      app.runtime().SetWallClock(std::move(c));
    };
    game = std::make_unique<GameHarness>(o);
    ASSERT_TRUE(game->Ok());
    ASSERT_TRUE(game->WaitForBoard());
    GameController::ReturnToMenu();
    ASSERT_TRUE(game->StepUntil([] { return UIController::IsDisplayed<UIMainMenu>(); }, 300));
    // Gives back the life held for the board without charging it, so that tests start from 5
    // lives.
    LivesSystem::UnlockLife(false);
  }
  // The service is static and may hold a lambda over a test's locals, so it must not outlast the
  // test.
  ~LivesPanels() override { AdsManager::SetRewardedService(nullptr); }
  LivesIndicator* Indicator() {
    return UIController::GetPage<UIMainMenu>()->gameObject()->GetComponentInChildren<LivesIndicator>();
  }
  UIAddLivesPanel* AddLives() { return UIController::GetPage<UIAddLivesPanel>(); }
  void Pass(milliseconds d) {
    clock->Advance(d);
    game->Step(20);
  }
  bool Shown(GameObject* g) { return g->ActiveInHierarchy(); }
};

}  // namespace

TEST_F(LivesPanels, TheIndicatorShowsFullTheWaitOrTheInfiniteTime) {
  LivesIndicator* l = Indicator();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->livesCountText->text(), "5");
  EXPECT_EQ(l->durationText->text(), "FULL!");
  EXPECT_FALSE(Shown(l->addButton->gameObject())) << "no + at full lives";

  LivesSystem::TakeLife(1);
  game->Step(2);
  EXPECT_EQ(l->livesCountText->text(), "4");
  EXPECT_EQ(l->durationText->text(), "20:00");
  EXPECT_TRUE(Shown(l->addButton->gameObject()));
  // 20:00 less 19:58 leaves 00:02, and the two seconds after it land exactly on the moment the
  // life is due.
  Pass(minutes(19) + seconds(58));
  EXPECT_EQ(l->durationText->text(), "00:02");
  Pass(seconds(2));
  EXPECT_EQ(l->livesCountText->text(), "5");
  EXPECT_EQ(l->durationText->text(), "FULL!") << "switches at the moment the life arrives";
  EXPECT_FALSE(Shown(l->addButton->gameObject()));

  // 3600 + 1200 seconds is 1 h 20 min; from an hour up the text gains an hours field.
  LivesSystem::EnableInfiniteMode(3600 + 20 * 60);
  game->Step(2);
  EXPECT_EQ(l->durationText->text(), "01:20:00");
  EXPECT_FALSE(Shown(l->livesCountText->gameObject()));
  EXPECT_TRUE(Shown(l->infinityImage->gameObject()));
  EXPECT_FALSE(Shown(l->addButton->gameObject()));
}

TEST_F(LivesPanels, TheAddLivesPageGivesALifeForAWatchedVideoOnly) {
  struct Case {
    const char* name;
    int livesBefore;
    bool watched;
    int livesAfter;
    int answers;  // how often the opener heard back
  };
  const Case cases[] = {
      {"watched one short", 4, true, 5, 1},
      {"watched at full: beyond the maximum", 5, true, 6, 1},
      {"video failed", 4, false, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The difference can be negative: the third case goes from 6 lives to 4. The next line takes
    // whatever is still above the target, and the assert confirms the start.
    LivesSystem::AddLife(c.livesBefore - LivesSystem::Lives(), true);
    if (LivesSystem::Lives() > c.livesBefore) LivesSystem::TakeLife(LivesSystem::Lives() - c.livesBefore);
    ASSERT_EQ(LivesSystem::Lives(), c.livesBefore);
    AdsManager::SetRewardedService([&](AdsManager::BoolCallback done) { done(c.watched); });
    int answers = 0;
    bool received = false;
    // The callback writes to this round's locals, so the page has to be closed before the round
    // ends. After a failed video it is not called, and received keeps its false.
    UIAddLivesPanel::Show([&](bool got) {
      ++answers;
      received = got;
    });
    ASSERT_TRUE(testing_support::TapWhenUsable(*game, AddLives()->button));
    EXPECT_EQ(AddLives()->livesAmountText->text(), std::to_string(c.livesAfter));
    ASSERT_TRUE(game->StepUntil([&] { return !UIController::IsDisplayed<UIAddLivesPanel>(); }, 60)) << "closed either way";
    EXPECT_EQ(LivesSystem::Lives(), c.livesAfter);
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(received, c.watched);
    EXPECT_FALSE(UIController::IsPopupOpened());
  }
  // The indicator's +, one life short, opens the page; closing it answers nothing to anyone.
  game->Step(2);
  ASSERT_TRUE(testing_support::TapWhenUsable(*game, Indicator()->addButton));
  ASSERT_TRUE(game->StepUntil([&] { return testing_support::ButtonUsable(AddLives()->closeButton); }, 60));
  // The last case left 4 of 5 lives, so the page shows the wait and not its full state.
  EXPECT_TRUE(Shown(AddLives()->timerPart));
  EXPECT_FALSE(Shown(AddLives()->fullPart));
  ASSERT_TRUE(testing_support::TapWhenUsable(*game, AddLives()->closeButton));
  EXPECT_TRUE(game->StepUntil([&] { return !UIController::IsDisplayed<UIAddLivesPanel>(); }, 60));
}

TEST_F(LivesPanels, RapidTapsOnPlayAndCloseWithoutALifeLeaveTheHomePageUsable) {
  LivesSystem::TakeLife(LivesSystem::Lives());
  Button* play = UIController::GetPage<UIMainMenu>()->Play();
  for (int f = 0; f < 60; ++f) {
    // Even rounds tap Play and odd ones the close button, without waiting for either to be usable.
    // The gaps of 1 to 4 steps make taps fall at different moments of the page's opening and
    // closing.
    game->Tap(testing_support::ButtonCenter(f % 2 ? AddLives()->closeButton : play));
    game->Step(1 + f % 4);
  }
  game->Step(40);
  // Where the last tap fell decides whether the page is still open, so both outcomes are accepted
  // here.
  if (UIController::IsDisplayed<UIAddLivesPanel>()) {
    ASSERT_TRUE(testing_support::TapWhenUsable(*game, AddLives()->closeButton));
  }
  ASSERT_TRUE(game->StepUntil([] { return !UIController::IsDisplayed<UIAddLivesPanel>(); }, 60));
  EXPECT_FALSE(UIController::IsPopupOpened());
  EXPECT_TRUE(UIController::IsDisplayed<UIMainMenu>());
  EXPECT_FALSE(GameController::IsGameActive()) << "no level without a life";
  AdsManager::SetRewardedService([](AdsManager::BoolCallback done) { done(true); });
  // With no lives Play opens the add-lives page, and the life from the video then leads straight
  // on to a board.
  ASSERT_TRUE(testing_support::TapWhenUsable(*game, play));
  ASSERT_TRUE(testing_support::TapWhenUsable(*game, AddLives()->button));
  EXPECT_TRUE(game->WaitForBoard());
}
