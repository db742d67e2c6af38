/*
 * Checks the power-ups in play: selecting and applying them on the board, freezing the timer,
 * buying them, earning them and unlocking them. Each test calls Play to start a harness on its own
 * levels, then acts through PUController or through taps and compares the amounts, the board and
 * the selection. Destroying all planks is the short way to clear a stage. PUController can select
 * a power-up whose button is still locked, so most tests run on the first level.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "economy/currency_controller.h"
#include "engine/core/runtime.h"
#include "powerups/pu_behavior.h"
#include "powerups/pu_controller.h"
#include "powerups/ui/pu_ui_controller.h"
#include "powerups/ui/pu_ui_unlock_panel.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "puzzle/board/base_hole_behavior.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/screw_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/timer/gameplay_timer.h"
#include "screens/controller/ui_controller.h"
#include "screens/game/ui_game.h"
#include "screens/store/ui_store.h"
#include "startup/save/save_controller.h"
#include "tests/support/board_fixtures.h"
#include "tests/support/game_harness.h"
#include "tests/support/panel_taps.h"
#include "tests/support/save_fixtures.h"

using namespace engine;
using testing_support::GameHarness;
using testing_support::MakeDatabase;
using testing_support::StageBuilder;
using PT = PlankType;

namespace {

// Dereferences the current loader without a check, so it may be called only while a level is
// loaded.
StageLoader& Board() { return *LevelController::GetStageLoader(); }

// A bar along y = 0 from x = -2 to 2 (0.8 thick), held at both ends; a lone dot held by one screw.
StageData BarAndDot() {
  // A plank's own holes are given relative to its centre: the bar at {0, 0} has them at x = -2 and
  // 2, right over the board holes, and the dot's {0, 0} lies over {-3, 4}.
  return StageBuilder()
      .Hole(-2, 0, true)
      .Hole(2, 0, true)
      .Hole(-3, 4, true)
      .Hole(3, -4)
      .Plank(PT::Normal_size_4, 0, {0, 0}, 0, {{-2, 0}, {2, 0}})
      .Plank(PT::Custom_shape_Dot, 1, {-3, 4}, 0, {{0, 0}})
      .Build();
}

// The bar and a short one above it, both held at their ends.
StageData TwoBars() {
  // The short bar's holes work out as {-3, 4} + {-1, 0} = {-4, 4} and {-3, 4} + {1, 0} = {-2, 4},
  // matching the board holes above.
  return StageBuilder()
      .Hole(-2, 0, true)
      .Hole(2, 0, true)
      .Hole(-4, 4, true)
      .Hole(-2, 4, true)
      .Hole(3, -4)
      .Plank(PT::Normal_size_4, 0, {0, 0}, 0, {{-2, 0}, {2, 0}})
      .Plank(PT::Normal_size_2, 1, {-3, 4}, 0, {{-1, 0}, {1, 0}})
      .Build();
}

// Finds an active screw within 0.05 of the point, or null. A removed screw is no longer found, so
// tests that follow one keep its pointer from before.
ScrewBehavior* ScrewAt(Vec2 at) {
  for (ScrewBehavior* s : Board().Screws)
    if (s->gameObject()->ActiveSelf() && Vec2::Distance(s->Position().xy(), at) < 0.05f) return s;
  return nullptr;
}

Vec2 Center(Button* b) {
  Rect r = b->GetComponent<RectTransform>()->ScreenRect();
  return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}
// Holds no state: each call looks the panel up in the current controller, so it stays valid when a
// test starts a new game.
struct RowView {
  Button* ButtonOf(PUType type) const { return PUUIController::Instance()->GetPanel(type)->button; }
  bool IsLocked(PUType type) const { return PUUIController::Instance()->GetPanel(type)->IsLocked(); }
};
// Null while there is no button row, which tests can assert before they use it.
const RowView* Buttons() { static const RowView row; return PUUIController::Instance() ? &row : nullptr; }

int ActivePlanks() {
  int n = 0;
  for (PlankBehavior* p : Board().Planks) n += p->gameObject()->ActiveSelf() ? 1 : 0;
  return n;
}

struct PowerUps : ::testing::Test {
  std::unique_ptr<GameHarness> game;
  // A failed ASSERT here leaves only this method, not the test that called it. The data directory
  // matters to tests that start the game twice on the same save.
  void Play(std::shared_ptr<LevelDatabase> db, std::string dataDir = {}) {
    game = std::make_unique<GameHarness>(testing_support::GameHarnessOptions{.database = db, .dataDir = dataDir});
    ASSERT_TRUE(game->Ok());
    ASSERT_TRUE(game->WaitForBoard());
    game->Step(20);  // physics started
  }
  // Taps a point of the board, not of the screen, and steps a few frames so that the game handles
  // it.
  void Tap(Vec2 world, int frames = 3) {
    game->TapWorld({world.x, world.y, 0});
    game->Step(frames);
  }
};

}  // namespace

TEST_F(PowerUps, DestroyPlankTakesATappedPlankAndATapOnAScrewOnlyEndsTheSelection) {
  Play(MakeDatabase({{TwoBars(), BarAndDot()}}));
  ASSERT_EQ(PUController::Amount(PUType::DestroyPlank), 2) << "first start gives the default amount";
  ASSERT_TRUE(PUController::SelectPowerUp(PUType::DestroyPlank));
  // The short bar's left screw is here. Ending the selection this way costs nothing.
  Tap({-4, 4});  // a screw: nothing there for the power-up
  EXPECT_EQ(PUController::SelectedPU(), nullptr);
  EXPECT_EQ(PUController::Amount(PUType::DestroyPlank), 2);
  EXPECT_EQ(ScrewBehavior::SelectedScrew(), nullptr) << "the tap went to the power-up, not the screw";

  ASSERT_TRUE(PUController::SelectPowerUp(PUType::DestroyPlank));
  // False means that nothing is selected now, not that the power-up was refused.
  EXPECT_FALSE(PUController::SelectPowerUp(PUType::DestroyPlank)) << "a second press deselects";
  EXPECT_EQ(PUController::SelectedPU(), nullptr);

  ASSERT_TRUE(PUController::SelectPowerUp(PUType::DestroyPlank));
  // On the bar, midway between its centre and its right screw at x = 2.
  Tap({1, 0});
  EXPECT_EQ(PUController::Amount(PUType::DestroyPlank), 1);
  EXPECT_EQ(ActivePlanks(), 1);
  EXPECT_EQ(LevelController::DestroyedPlanksCounter(), 1);

  // The last plank of the stage: the stage completes as after a fall.
  ASSERT_TRUE(PUController::SelectPowerUp(PUType::DestroyPlank));
  Tap({-3, 4});
  EXPECT_EQ(PUController::Amount(PUType::DestroyPlank), 0);
  // Waits for both conditions, since the next stage has its number before it is necessarily ready
  // to play.
  ASSERT_TRUE(game->StepUntil([] { return LevelController::StageId() == 1 && Board().StageLoaded(); }, 300));
}

TEST_F(PowerUps, ExtraHoleNeedsFreeBoardAndThenTakesAScrew) {
  Play(MakeDatabase({{BarAndDot()}}));
  size_t holes = Board().BaseHoles.size();
  ASSERT_TRUE(PUController::SelectPowerUp(PUType::AddExtraHole));
  // The bar is 0.8 thick, so its edge is at y = 0.4. The refused tap ends the selection but spends
  // nothing.
  Tap({0, 0.7f});  // 0.3 from the bar's edge
  EXPECT_EQ(Board().BaseHoles.size(), holes);
  EXPECT_EQ(PUController::Amount(PUType::AddExtraHole), 2);
  EXPECT_EQ(PUController::SelectedPU(), nullptr);

  ASSERT_TRUE(PUController::SelectPowerUp(PUType::AddExtraHole));
  // 0.9 - 0.4 = 0.5 from the edge is enough room, so the limit lies between 0.3 and 0.5.
  Tap({0, 0.9f});
  ASSERT_EQ(Board().BaseHoles.size(), holes + 1);
  EXPECT_EQ(PUController::Amount(PUType::AddExtraHole), 1);

  // The dot's screw moves into the new hole like into any free one.
  Tap({-3, 4});
  ASSERT_NE(ScrewBehavior::SelectedScrew(), nullptr);
  // A longer wait than the usual three frames, because the screw has to travel to its new hole.
  Tap({0, 0.9f}, 40);
  EXPECT_NE(ScrewAt({0, 0.9f}), nullptr);
}

TEST_F(PowerUps, RemoveScrewHighlightsAllAndTheFreedPlankFalls) {
  Play(MakeDatabase({{BarAndDot(), BarAndDot()}}));
  ASSERT_TRUE(PUController::SelectPowerUp(PUType::RemoveScrew));
  for (ScrewBehavior* s : Board().Screws) EXPECT_TRUE(s->IsHighlighted());
  // Selecting a different power-up returns true and clears the first one's highlights, unlike
  // pressing the same one twice.
  ASSERT_TRUE(PUController::SelectPowerUp(PUType::DestroyPlank)) << "another power-up takes over the selection";
  for (ScrewBehavior* s : Board().Screws) EXPECT_FALSE(s->IsHighlighted());

  ASSERT_TRUE(PUController::SelectPowerUp(PUType::RemoveScrew));
  // Looked up before the tap, because ScrewAt skips inactive screws.
  ScrewBehavior* dotScrew = ScrewAt({-3, 4});
  ASSERT_NE(dotScrew, nullptr);
  // One frame is enough for the amount and the highlights; the screw's own removal takes longer
  // and is waited for below.
  Tap({-3, 4}, 1);
  EXPECT_EQ(PUController::Amount(PUType::RemoveScrew), 1);
  for (ScrewBehavior* s : Board().Screws) EXPECT_FALSE(s->IsHighlighted());
  EXPECT_TRUE(game->StepUntil([&] { return !dotScrew->gameObject()->ActiveSelf(); }, 300));
  EXPECT_TRUE(game->StepUntil([] { return LevelController::DestroyedPlanksCounter() == 1; }, 300))
      << "the dot, held by that screw alone, falls";
}

TEST_F(PowerUps, TimerFreezeHoldsTheCountAndIsAbandonedWhenTheStageGoes) {
  // The freeze unlocks at level 8.
  Play(MakeDatabase({{BarAndDot()}, {BarAndDot()}, {BarAndDot()}, {BarAndDot()}, {BarAndDot()}, {BarAndDot()},
                     {BarAndDot()}, {StageBuilder(BarAndDot()).Timer(30).Build(), BarAndDot()}}));
  // Levels count from zero here, so 7 is level 8, the one whose first stage has a timer of 30
  // seconds.
  GameController::LoadLevel(7, nullptr);
  game->Step(2);
  ASSERT_TRUE(testing_support::DismissUnlockAnnouncement(*game));
  ASSERT_TRUE(game->WaitForBoard());
  GameplayTimer* timer = LevelController::GetGameplayTimer();
  // Going from 30 to 20 seconds takes about 600 frames, so 2000 is just an upper bound.
  game->StepUntil([&] { return timer->CurrentTime() <= 20.0f; }, 2000);
  float frozen = timer->CurrentTime();
  game->Tap(Center(Buttons()->ButtonOf(PUType::Timer)));
  game->Step(1);
  ASSERT_EQ(PUController::Amount(PUType::Timer), 1) << "used through its button";
  EXPECT_FALSE(PUController::UsePowerUp(PUType::Timer)) << "busy while it runs";
  PUBehavior* freeze = PUController::GetPowerUpBehavior(PUType::Timer);
  ASSERT_NE(freeze->GetTimer(), nullptr);
  UIGame* page = UIController::GetPage<UIGame>();
  // Half the freeze is left after 5 seconds, so it lasts 10.
  game->Step(300);  // 5 s
  EXPECT_NEAR(page->TimerFreezeFill(), 0.5f, 0.05f) << "the countdown shows the half left";
  game->Step(240);
  // 541 frames have passed since the tap, about 9 seconds: the count hasn't moved and one second
  // of the freeze remains.
  EXPECT_FLOAT_EQ(timer->CurrentTime(), frozen);
  EXPECT_EQ(freeze->GetTimer()->Seconds(), "1");
  // At 661 frames, about 11 seconds, the freeze has been over for about a second, which is why the
  // count must have dropped by more than 0.5.
  game->Step(120);
  EXPECT_FALSE(freeze->IsBusy());
  EXPECT_EQ(page->TimerFreezeFill(), 0);
  EXPECT_LT(timer->CurrentTime(), frozen - 0.5f) << "the count goes on after the freeze";

  // Frozen when the stage clears: the next stage's count is not touched by the old freeze.
  ASSERT_TRUE(PUController::UsePowerUp(PUType::Timer));
  // A copy of the list again, as in the other tests that clear a stage by hand.
  for (PlankBehavior* p : std::vector<PlankBehavior*>(Board().Planks))
    if (p->gameObject()->ActiveSelf()) p->DestroyPlank();
  // Checked without a step in between: destroying the last plank has to end the freeze and drop
  // its timer within the call.
  EXPECT_FALSE(freeze->IsBusy());
  EXPECT_EQ(freeze->GetTimer(), nullptr);
  ASSERT_TRUE(game->StepUntil([] { return LevelController::StageId() == 1 && Board().StageLoaded(); }, 300));
  game->Step(2);  // the screens hear of the new stage
  EXPECT_EQ(page->TimerFreezeFill(), 0) << "no freeze drawn over the next stage's count";
  game->Step(60);
  EXPECT_TRUE(timer->IsActive());
}

TEST_F(PowerUps, PurchaseTakesThePriceOrOpensTheShop) {
  Play(MakeDatabase({{BarAndDot()}}));
  PUBehavior* b = PUController::GetPowerUpBehavior(PUType::AddExtraHole);
  int price = b->settings->price;
  // One coin short: the purchase returns false, takes no coins and adds nothing, and the shop
  // opens instead.
  CurrencyController::Set(CurrencyType::Coins, price - 1);
  EXPECT_FALSE(PUController::PurchasePowerUp(PUType::AddExtraHole));
  EXPECT_EQ(CurrencyController::Get(CurrencyType::Coins), price - 1);
  EXPECT_EQ(PUController::Amount(PUType::AddExtraHole), 2);
  game->Step(30);
  EXPECT_TRUE(UIController::IsDisplayed<UIStore>());

  // Exactly the price is enough and leaves zero coins.
  CurrencyController::Set(CurrencyType::Coins, price);
  EXPECT_TRUE(PUController::PurchasePowerUp(PUType::AddExtraHole));
  EXPECT_EQ(CurrencyController::Get(CurrencyType::Coins), 0);
  EXPECT_EQ(PUController::Amount(PUType::AddExtraHole), 2 + b->settings->purchaseAmount);
}

TEST_F(PowerUps, FirstCompletionGrantsTheRewardAndCountsSurviveARestart) {
  auto db = MakeDatabase({{BarAndDot()}, {BarAndDot()}});
  db->levels[0].powerUpsReward = {{PUType::RemoveScrew, 3}};
  // One directory for both games, so the second reads what the first saved.
  save_fixtures::TempDir dir;
  Play(db, dir.path());
  // A count of zero is saved as well, to tell a used-up power-up from one that was never given its
  // default.
  PUController::SetPowerUpAmount(PUType::Timer, 0);
  for (PlankBehavior* p : std::vector<PlankBehavior*>(Board().Planks)) p->DestroyPlank();
  game->Step(2);
  // The default 2 plus the reward of 3.
  EXPECT_EQ(PUController::Amount(PUType::RemoveScrew), 5);
  // Played again: no second grant.
  GameController::LoadLevel(0, nullptr);
  ASSERT_TRUE(game->WaitForBoard());
  for (PlankBehavior* p : std::vector<PlankBehavior*>(Board().Planks)) p->DestroyPlank();
  game->Step(2);
  EXPECT_EQ(PUController::Amount(PUType::RemoveScrew), 5);

  // Saved before the game is torn down, since the second harness starts from these files.
  SaveController::Save(true, false);
  game.reset();
  game = std::make_unique<GameHarness>(testing_support::GameHarnessOptions{.database = db, .dataDir = dir.path()});
  // The counts are needed here but not the board, so waiting for the controller is enough.
  ASSERT_TRUE(game->StepUntil([] { return PUController::Instance() != nullptr; }, 600));
  EXPECT_EQ(PUController::Amount(PUType::RemoveScrew), 5);
  EXPECT_EQ(PUController::Amount(PUType::Timer), 0) << "a used-up count is not refilled to the default";
}


TEST_F(PowerUps, ButtonsAreLockedBelowTheUnlockLevelAndAnnounceTheUnlockOnce) {
  Play(MakeDatabase({{BarAndDot()}, {BarAndDot()}, {BarAndDot()}}));
  ASSERT_NE(Buttons(), nullptr);
  std::vector<PUType> unlocked;
  // Collects the unlock calls, which come when the announcement closes, not when the level loads.
  PUController::Unlocked().Add([&](PUType t) { unlocked.push_back(t); });
  Button* hole = Buttons()->ButtonOf(PUType::AddExtraHole);  // unlocks at level 2
  ASSERT_TRUE(Buttons()->IsLocked(PUType::AddExtraHole));
  game->Step(2);
  ASSERT_TRUE(hole->gameObject()->ActiveInHierarchy()) << "shown with its lock";
  game->Tap(Center(hole));
  game->Step(3);
  EXPECT_EQ(PUController::SelectedPU(), nullptr) << "a locked button ignores presses";

  // Index 1 is level 2, where the extra hole unlocks while DestroyPlank stays locked.
  GameController::LoadLevel(1, nullptr);
  game->Step(20);
  EXPECT_FALSE(Buttons()->IsLocked(PUType::AddExtraHole));
  EXPECT_TRUE(Buttons()->IsLocked(PUType::DestroyPlank));
  PUUIUnlockPanel* announce = PUUIController::Instance()->powerUpUnlockPanel;
  ASSERT_TRUE(announce->IsOpened());
  EXPECT_TRUE(unlocked.empty()) << "unlocked when its announcement is closed";
  game->Tap(Center(announce->closeButton));
  game->Step(3);
  EXPECT_FALSE(announce->IsOpened());
  EXPECT_EQ(unlocked, std::vector<PUType>{PUType::AddExtraHole});
  // The board takes touches again only after the announcement has gone, so the press and the tap
  // below have to wait for it.
  ASSERT_TRUE(game->WaitForBoard());
  game->Tap(Center(hole));
  game->Step(3);
  ASSERT_NE(PUController::SelectedPU(), nullptr);
  // The same free spot as in the extra hole test, 0.5 above the bar's edge.
  Tap({0, 0.9f});
  EXPECT_EQ(PUController::Amount(PUType::AddExtraHole), 1) << "pressed and applied through the screen";

  // Loading level 2 a second time must neither open the panel nor report another unlock.
  GameController::LoadLevel(1, nullptr);
  ASSERT_TRUE(game->WaitForBoard());
  EXPECT_FALSE(announce->IsOpened()) << "announced once";
  EXPECT_EQ(unlocked.size(), 1u);
}
