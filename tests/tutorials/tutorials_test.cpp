/*
 * Plays the tutorials in a headless game and checks what a player would see: the bubble's text and
 * place, the pointing hand, the dimming and the buttons lifted above it. Apart from the text
 * formatting test, each one starts a harness with tutorials on, waits for the board, taps and
 * steps frames, then reads the tutorial canvas and the tutorials' state. The power-up tests share
 * one simple board, BarLevels. Board positions go through ScreenPoint before they're compared with
 * screen rectangles.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/platform/screen.h"
#include "engine/render/graphics.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "powerups/pu_behavior.h"
#include "powerups/pu_controller.h"
#include "powerups/pu_settings.h"
#include "puzzle/board/base_hole_behavior.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/screw_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/timer/gameplay_timer.h"
#include "screens/controller/ui_controller.h"
#include "screens/end/ui_complete.h"
#include "screens/menu/ui_main_menu.h"
#include "screens/ui/game_texts.h"
#include "startup/loading/loading_graphics.h"
#include "startup/save/save_controller.h"
#include "puzzle/flow/level_save.h"
#include "tests/support/board_fixtures.h"
#include "engine/ui/text.h"
#include "powerups/ui/pu_ui_controller.h"
#include "screens/game/ui_game.h"
#include "tests/support/game_harness.h"
#include "tests/support/ui_taps.h"
#include "tests/support/render_fixtures.h"
#include "tutorials/first_level_tutorial.h"
#include "tutorials/pu_tutorial.h"
#include "tutorials/tutorial_canvas.h"
#include "tutorials/tutorial_controller.h"

using namespace engine;
using testing_support::GameHarness;

namespace {

struct TutorialWindow {
  int width, height;
  const char* name;
};
// One tall window of 9:16 and one wider of 3:4, so placement is checked at two board scales.
constexpr TutorialWindow kTutorialWindows[] = {{720, 1280, "phone"}, {900, 1200, "tablet"}};

// Looked up on every call, so the helpers follow whichever harness is running now.
TutorialCanvasController& TutorialLayer() { return *TutorialCanvasController::Instance(); }

Vec2 RectCentre(const RectTransform* rt) {
  Rect r = rt->ScreenRect();
  return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}
// Screen y grows downwards, so a rectangle's y is its top edge.
Vec2 TopMiddle(const RectTransform* rt) {
  Rect r = rt->ScreenRect();
  return {r.x + r.width * 0.5f, r.y};
}

// The hand's loop brings the fingertip down onto its spot; true once it lands within a pixel.
bool PointerLandsOn(GameHarness& game, Vec2 spot) {
  // One loop of the hand takes about 70 frames, so 90 are enough to see it land wherever in the
  // loop the wait begins.
  return game.StepUntil([&] { return Vec2::Distance(TutorialLayer().PointerScreenPoint(), spot) < 1.0f; }, 90);
}

// Below the hand the bubble may sit lower than its board height: a board drawn small leaves less room
// than the hand, which keeps its size, hangs down from its fingertip.
void ExpectBubbleBelowHand(GameHarness& game, float worldY) {
  Rect bubble = TutorialLayer().MessageScreenRect(), hand = TutorialLayer().PointerScreenRect();
  // Larger y is lower on the screen: the bubble's centre may sink below the point for worldY, but
  // may rise above it by no more than a pixel.
  EXPECT_GE(bubble.y + bubble.height * 0.5f, game.ScreenPoint({0, worldY, 0}).y - 1.0f);
  EXPECT_GT(bubble.y, hand.y + hand.height) << "the hand covers the bubble's text";
  EXPECT_NEAR(bubble.x + bubble.width * 0.5f, static_cast<float>(Screen::Width()) * 0.5f, 1.0f);
}

// The strict form, for a bubble the hand doesn't push down: its centre has to be within a pixel of
// the given board height and of the window's middle.
void ExpectBubbleAt(GameHarness& game, float worldY) {
  Vec2 centre = TutorialLayer().MessageScreenCentre();
  EXPECT_NEAR(centre.y, game.ScreenPoint({0, worldY, 0}).y, 1.0f);
  EXPECT_NEAR(centre.x, static_cast<float>(Screen::Width()) * 0.5f, 1.0f);
}

// The expected text comes from the same formatter the tutorials use, so comparing with it checks
// the text's id and colour; the formatting has a test of its own.
std::string Red(const char* id) { return TutorialMessage(GameText(id), {1, 0, 0, 1}); }

// Eight levels of one board: a bar held at both ends (free board just above it) and a dot on one screw.
std::shared_ptr<LevelDatabase> BarLevels() {
  // The tests tap this board by coordinates: (0, 0) is the middle of the bar, (-2, 0) its left
  // screw and (0, 0.9) free board. The level is repeated so that later indices can be loaded too.
  auto db = testing_support::MakeDatabase({{testing_support::StageBuilder()
                                                .Hole(-2, 0, true)
                                                .Hole(2, 0, true)
                                                .Hole(-3, 4, true)
                                                .Hole(3, -4)
                                                .Plank(PlankType::Normal_size_4, 0, {0, 0}, 0, {{-2, 0}, {2, 0}})
                                                .Plank(PlankType::Custom_shape_Dot, 1, {-3, 4}, 0, {{0, 0}})
                                                .Build()}});
  while (db->AmountOfLevels() < 8) db->levels.push_back(db->levels.front());
  return db;
}

// Past the first lesson and the other power-ups' ones, playing the level where a power-up first unlocks.
void PlayUnlockLevel(GameHarness& game, PUType type, TutorialID id) {
  // With the other lessons finished, only the one under test can take the canvas.
  for (TutorialID other : {TutorialID::FirstLevel, TutorialID::PURemovePlank, TutorialID::PUExtraHole, TutorialID::PURemoveScrew, TutorialID::PUTimer})
    if (other != id) TutorialController::GetTutorial(other)->FinishTutorial();
  // Level 1's lesson was already on screen when the board came up, so its highlights and bubble
  // are cleared before the next level loads.
  TutorialCanvasController::ResetTutorialCanvas();
  TutorialCanvasController::HideMessage();
  // requiredLevel counts from 1 and level indices from 0: a power-up required at level 4 is played
  // at index 3.
  int level = PUController::GetPowerUpBehavior(type)->settings->requiredLevel - 1;
  // Saved progress moves along, so the level loaded is also the highest one reached.
  LevelController::Save()->MaxReachedLevelIndex = level;
  GameController::LoadLevel(level, nullptr);
  // A fatal assertion in a helper returns from the helper only; the calling test runs on.
  ASSERT_TRUE(game.WaitForBoard());
}

}  // namespace

TEST(Tutorials, TheHighlightColourIsWrittenAsHex) {
  // The channels are cut, not rounded: 0.5 * 255 = 127.5 becomes 7F. Values outside 0 to 1 are
  // clamped, so 1.2 gives FF and -1 gives 00. Alpha isn't written, as the 0.1 in the last case
  // shows.
  struct Case {
    Color colour;
    const char* hex;
  } cases[] = {{{1, 0, 0, 1}, "#FF0000"}, {{0.5f, 1.2f, -1, 1}, "#7FFF00"}, {{0.2f, 0.4f, 0.6f, 0.1f}, "#336699"}};
  for (const Case& c : cases) EXPECT_EQ(TutorialColourHex(c.colour), c.hex);
  // The {0} takes the colour, and <br> becomes a real line break.
  EXPECT_EQ(TutorialMessage("<color={0}>Tap</color> here<br>now", {1, 0, 0, 1}), "<color=#FF0000>Tap</color> here\nnow");
}

TEST(Tutorials, TheFirstLevelTeachesTheMoveWithTheHandAndBubbleOnTheHoles) {
  for (TutorialWindow w : kTutorialWindows) {
    SCOPED_TRACE(w.name);
    GameHarness game({.width = w.width, .height = w.height, .tutorials = true});
    ASSERT_TRUE(game.WaitForBoard());
    auto* tutorial = dynamic_cast<FirstLevelTutorial*>(TutorialController::GetTutorial(TutorialID::FirstLevel));
    ASSERT_NE(tutorial, nullptr);
    ASSERT_NE(tutorial->Screw(), nullptr);
    // The lesson holds the timer, so a new player can't run out of time while reading.
    EXPECT_FALSE(LevelController::GetGameplayTimer()->IsActive()) << "no count-down while the move is taught";
    const Vec3 lower = tutorial->BottomHole()->Position(), upper = tutorial->TopHole()->Position();
    // Past the loading screen's fade, so the pictures show what the player then sees.
    ASSERT_TRUE(game.StepUntil([&] { return !game.runtime().FindObjectOfType<LoadingGraphics>(); }, 600));
    auto shot = [&](const char* step) {
      EXPECT_TRUE(game.SaveScreenshot(testing_support::OutputPath(std::string("tutorial_first_") + step + "_" + w.name + ".png")));
    };

    // Step 1: the hand taps the screw in the lower hole, the bubble sits below it.
    EXPECT_EQ(TutorialLayer().MessageText(), Red("tutorial_unscrew"));
    // The comparison above would also pass if both sides had lost the colour, so the red is looked
    // for by its literal value.
    EXPECT_NE(TutorialLayer().MessageText().find("#FF0000"), std::string::npos);
    // The bubble is measured with the fingertip on its spot, because the hand's rectangle moves
    // during the loop and the gap below it with it.
    ASSERT_TRUE(PointerLandsOn(game, game.ScreenPoint(lower)));
    ExpectBubbleBelowHand(game, lower.y + FirstLevelTutorial::FIRST_MESSAGE_OFFSET);
    shot("1_unscrew");

    // Step 2: the screw is up; the hand and bubble move to the upper hole.
    game.TapWorld(tutorial->Screw()->Position());
    game.Step(2);
    EXPECT_EQ(TutorialLayer().MessageText(), Red("tutorial_place_screw"));
    ASSERT_TRUE(PointerLandsOn(game, game.ScreenPoint(upper)));
    // At the upper hole the bubble has to be exactly at its offset; the allowance for the hand
    // applies to the first step only.
    ExpectBubbleAt(game, upper.y + FirstLevelTutorial::SECOND_MESSAGE_OFFSET);
    shot("2_place");

    // Dropped back into the lower hole: the guidance goes back to it, and nothing is finished.
    game.TapWorld(lower);
    game.Step(30);
    // Putting the screw back undoes the first step, so the lesson has to follow the board and not
    // just count taps.
    EXPECT_EQ(TutorialLayer().MessageText(), Red("tutorial_unscrew"));
    ASSERT_TRUE(PointerLandsOn(game, game.ScreenPoint(lower)));
    EXPECT_FALSE(tutorial->IsFinished());

    // The move: lifted and placed in the upper hole.
    game.TapWorld(tutorial->Screw()->Position());
    game.Step(2);
    // The lesson ends when the screw goes into the upper hole, with no further tap to confirm.
    game.TapWorld(upper);
    game.Step(2);
    EXPECT_TRUE(tutorial->IsFinished());
    EXPECT_FALSE(TutorialLayer().IsMessageShown());
    EXPECT_FALSE(TutorialLayer().IsPointerShown());
    // Read through the save controller, to show that finishing reaches the saved record and not
    // only the tutorial object.
    auto* record = SaveController::GetSaveObject<TutorialBaseSave>("TUTORIAL:FirstLevel");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->isFinished);
    game.Step(20);
    shot("3_done");
  }
}

TEST(Tutorials, ReplayingLevelOneBeforeTheMoveStartsTheLessonOver) {
  GameHarness game({.tutorials = true});
  ASSERT_TRUE(game.WaitForBoard());
  auto* tutorial = dynamic_cast<FirstLevelTutorial*>(TutorialController::GetTutorial(TutorialID::FirstLevel));
  // Lifting the screw leaves the lesson at its second step, which a replay has to take back.
  game.TapWorld(tutorial->Screw()->Position());
  game.Step(2);
  ASSERT_EQ(TutorialLayer().MessageText(), Red("tutorial_place_screw"));
  GameController::ReplayLevel();
  ASSERT_TRUE(game.StepUntil([] { return LevelController::IsLevelLoaded() && GameController::IsGameActive(); }, 600));
  game.Step(10);
  // Replaying loads the board again, so the screw and hole are asked of the tutorial anew and not
  // kept from before.
  ASSERT_NE(tutorial->Screw(), nullptr);
  EXPECT_EQ(TutorialLayer().MessageText(), Red("tutorial_unscrew"));
  EXPECT_TRUE(PointerLandsOn(game, game.ScreenPoint(tutorial->BottomHole()->Position())));
  EXPECT_FALSE(tutorial->IsFinished());
}

TEST(Tutorials, AFinishedFirstLevelTutorialDoesNotRunAgainAfterARestart) {
  std::string dir;
  {
    GameHarness first({.tutorials = true});
    ASSERT_TRUE(first.WaitForBoard());
    // Finished directly, without the move, so the level stays unbeaten and only the saved flag can
    // keep the lesson from starting again.
    TutorialController::GetTutorial(TutorialID::FirstLevel)->FinishTutorial();
    // Still on level 1, unbeaten.
    first.app().runtime().NotifyQuit();
    // The quit notice comes before the copy, so that progress written on quitting is in the
    // folder. The second game runs on the copy, which doesn't depend on the first harness's own
    // directory.
    dir = first.DataDir() + "-kept";
    std::filesystem::copy(first.DataDir(), dir, std::filesystem::copy_options::recursive);
  }
  GameHarness second({.dataDir = dir, .tutorials = true});
  ASSERT_TRUE(second.WaitForBoard());
  // Still the first level, where an unfinished lesson would be due.
  EXPECT_EQ(LevelController::DisplayedLevelIndex(), 0);
  second.Step(30);
  EXPECT_TRUE(TutorialController::GetTutorial(TutorialID::FirstLevel)->IsFinished());
  EXPECT_FALSE(TutorialLayer().IsMessageShown());
  EXPECT_FALSE(TutorialLayer().IsPointerShown());
  // A running count-down is further proof, since the lesson would hold it.
  EXPECT_TRUE(LevelController::GetGameplayTimer()->IsActive());
  // The copy belongs to the test, not to a harness, so it's removed here.
  std::filesystem::remove_all(dir);
}

TEST(Tutorials, ResettingTheCanvasPutsLiftedElementsBackExactly) {
  GameHarness game({.tutorials = true});
  ASSERT_TRUE(game.WaitForBoard());
  GameController::ReturnToMenu();
  ASSERT_TRUE(game.StepUntil([] { return UIController::IsDisplayed<UIMainMenu>(); }, 300));
  // The menu gets a second to settle, so the rectangles recorded below are those of buttons at
  // rest.
  game.Step(60);
  auto* menu = UIController::GetPage<UIMainMenu>();
  // What lifting a button may change: its parent, its slot among the siblings, its layout values
  // and its place on the screen.
  struct Before {
    RectTransform* rt;
    GameObject* parent;
    int sibling;
    Vec2 anchored, size;
    Rect screen;
  };
  std::vector<Before> before;
  // Both buttons are recorded before either is lifted, so one lift can't affect the other's
  // record.
  for (Button* b : {menu->Play(), menu->Shop()}) {
    auto* rt = b->GetComponent<RectTransform>();
    before.push_back({rt, rt->gameObject()->Parent(), rt->gameObject()->SiblingIndex(), rt->AnchoredPosition(), rt->SizeDelta(), rt->ScreenRect()});
  }
  for (const Before& b : before) TutorialCanvasController::ActivateTutorialCanvas(b.rt, true, true);
  game.Step(20);
  EXPECT_TRUE(TutorialLayer().IsDimmed());
  for (const Before& b : before) {
    // A lifted button hangs under another parent, which is how it gets above the dimming.
    EXPECT_NE(b.rt->gameObject()->Parent(), b.parent);
    // Lifted in place, and a placeholder holds its slot.
    EXPECT_NEAR(b.rt->ScreenRect().x, b.screen.x, 0.5f);
    EXPECT_NEAR(b.rt->ScreenRect().y, b.screen.y, 0.5f);
    EXPECT_NEAR(b.rt->ScreenRect().width, b.screen.width, 0.5f);
    EXPECT_EQ(b.parent->GetChild(b.sibling)->Name(), "[TUTORIAL DUMMY]");
  }
  TutorialCanvasController::ResetTutorialCanvas();
  game.Step(2);
  EXPECT_FALSE(TutorialLayer().IsDimmed());
  for (const Before& b : before) {
    EXPECT_EQ(b.rt->gameObject()->Parent(), b.parent);
    // The old index comes back only if the placeholder gave up its slot.
    EXPECT_EQ(b.rt->gameObject()->SiblingIndex(), b.sibling);
    // Compared exactly, unlike the lifted rectangles: putting a button back has to restore the
    // stored values and leave no rounding behind.
    EXPECT_EQ(b.rt->AnchoredPosition(), b.anchored);
    EXPECT_EQ(b.rt->SizeDelta(), b.size);
    EXPECT_EQ(b.parent->FindChild("[TUTORIAL DUMMY]"), nullptr);
  }
}

TEST(Tutorials, EachPowerUpTutorialRunsOnceWithAFreeChargeAndEndsOnUse) {
  struct Case {
    PUType type;
    TutorialID id;
    const char* first;
    const char* second;  // null: no target step
  } cases[] = {
      {PUType::AddExtraHole, TutorialID::PUExtraHole, "tutorial_pu_extra_hole", "tutorial_pu_extra_hole_target"},
      {PUType::DestroyPlank, TutorialID::PURemovePlank, "tutorial_pu_remove_plank", "tutorial_pu_remove_plank_target"},
      {PUType::RemoveScrew, TutorialID::PURemoveScrew, "tutorial_pu_remove_screw", "tutorial_pu_remove_screw_target"},
      {PUType::Timer, TutorialID::PUTimer, "tutorial_pu_timer", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    // Each case has a new game, so finished lessons and charges don't carry over to the next.
    GameHarness game({.database = BarLevels(), .tutorials = true});
    ASSERT_TRUE(game.WaitForBoard());
    // Taken from the bar itself: level 1's lesson keeps the bar out of sight.
    PUUIBehavior* panel = PUUIController::Instance()->GetPanel(c.type);
    ASSERT_NE(panel, nullptr);
    RectTransform* button = panel->button->GetComponent<RectTransform>();
    // The row is noted before the lesson starts, because the button is moved out of it while
    // highlighted.
    GameObject* row = button->gameObject()->Parent();
    PlayUnlockLevel(game, c.type, c.id);
    EXPECT_EQ(PUTutorial::ButtonOf(c.type), button);
    auto* tutorial = dynamic_cast<PUTutorial*>(TutorialController::GetTutorial(c.id));
    ASSERT_NE(tutorial, nullptr);
    game.Step(60);
    EXPECT_EQ(PUController::Amount(c.type), 1) << "one free charge";
    EXPECT_TRUE(TutorialLayer().IsDimmed());
    EXPECT_EQ(TutorialLayer().MessageText(), Red(c.first));
    EXPECT_NE(button->gameObject()->Parent(), row) << "the button stands out over the dimming";
    // Lifted in place: its placeholder in the row stands exactly under it.
    GameObject* dummy = row->FindChild("[TUTORIAL DUMMY]");
    ASSERT_NE(dummy, nullptr);
    // Compared with the placeholder and not with an earlier position, since the row was still
    // hidden when the button was looked up.
    EXPECT_NEAR(button->ScreenRect().x, dummy->GetComponent<RectTransform>()->ScreenRect().x, 0.5f);
    EXPECT_NEAR(button->ScreenRect().y, dummy->GetComponent<RectTransform>()->ScreenRect().y, 0.5f);
    ASSERT_TRUE(PointerLandsOn(game, TopMiddle(button))) << "the hand points down onto the button";
    // True just for the timer power-up, the one case without a target step.
    EXPECT_EQ(LevelController::GetGameplayTimer()->IsActive(), c.second == nullptr)
        << "the timer's own lesson lets the clock run";
    EXPECT_TRUE(game.SaveScreenshot(testing_support::OutputPath(std::string("tutorial_pu_") + std::to_string(static_cast<int>(c.type)) + "_1.png")));

    if (c.second) {
      // The first round selects the power-up and deselects it again; the second selects it and
      // stops there, leaving it ready for use on the board.
      for (int round = 0; round < 2; ++round) {
        game.Tap(RectCentre(button));
        game.Step(3);
        EXPECT_FALSE(TutorialLayer().IsDimmed());
        EXPECT_EQ(TutorialLayer().MessageText(), Red(c.second));
        // Once a target is wanted the dimming goes and the button returns to its row, which leaves
        // the board free to tap.
        EXPECT_EQ(button->gameObject()->Parent(), row);
        ExpectBubbleAt(game, PUTutorial::TARGET_MESSAGE_HEIGHT);
        if (round == 1) break;
        // Deselected without a use: the first message again, and not finished.
        game.Tap(RectCentre(button));
        game.Step(3);
        EXPECT_EQ(TutorialLayer().MessageText(), Red(c.first));
        EXPECT_TRUE(TutorialLayer().IsDimmed());
        EXPECT_FALSE(tutorial->IsFinished());
      }
      game.Step(30);  // the bubble's pop-in
      EXPECT_TRUE(game.SaveScreenshot(testing_support::OutputPath(std::string("tutorial_pu_") + std::to_string(static_cast<int>(c.type)) + "_2.png")));
      // Each power-up gets a fitting target: the bar's middle for removing a plank, its left screw
      // for removing a screw, and free board just above it for an extra hole.
      if (c.type == PUType::DestroyPlank) game.TapWorld({0, 0, 0});
      if (c.type == PUType::RemoveScrew) game.TapWorld({-2, 0, 0});
      if (c.type == PUType::AddExtraHole) game.TapWorld({0, 0.9f, 0});
    } else {
      // With no target to choose, the tap on the button is itself the use.
      game.Tap(RectCentre(button));
    }
    game.Step(3);
    EXPECT_TRUE(tutorial->IsFinished());
    // The use spends the free charge, which leaves the configured default amount.
    EXPECT_EQ(PUController::Amount(c.type), PUController::GetPowerUpBehavior(c.type)->settings->defaultAmount);
    EXPECT_FALSE(TutorialLayer().IsDimmed());
    EXPECT_FALSE(TutorialLayer().IsMessageShown());
    EXPECT_EQ(button->gameObject()->Parent(), row);
  }
}

TEST(Tutorials, LeavingTheLevelEndsAPowerUpTutorialAndKeepsTheCharge) {
  GameHarness game({.database = BarLevels(), .tutorials = true});
  ASSERT_TRUE(game.WaitForBoard());
  PlayUnlockLevel(game, PUType::AddExtraHole, TutorialID::PUExtraHole);
  game.Step(60);
  ASSERT_TRUE(TutorialLayer().IsDimmed());
  GameController::ReturnToMenu();
  game.Step(10);
  // Leaving counts as finishing, though the power-up was never used.
  EXPECT_TRUE(TutorialController::GetTutorial(TutorialID::PUExtraHole)->IsFinished());
  // The charge was given for the lesson but stays with the player.
  EXPECT_EQ(PUController::Amount(PUType::AddExtraHole), 1);
  EXPECT_FALSE(TutorialLayer().IsDimmed());
  EXPECT_FALSE(TutorialLayer().IsMessageShown());
  // Its level played again: nothing starts.
  GameController::LoadLevel(1, nullptr);
  ASSERT_TRUE(game.WaitForBoard());
  game.Step(60);
  // The same 60 frames were enough for the lesson to appear the first time, so a quiet screen now
  // means that it didn't start.
  EXPECT_FALSE(TutorialLayer().IsDimmed());
}

TEST(Tutorials, TwoPowerUpsUnlockedOnOneLevelAreTaughtOneAfterTheOther) {
  GameHarness game({.database = BarLevels(), .tutorials = true});
  ASSERT_TRUE(game.WaitForBoard());
  // Only the first lesson is finished here, not the other power-ups' ones as in PlayUnlockLevel,
  // because two of them have to be due at once.
  TutorialController::GetTutorial(TutorialID::FirstLevel)->FinishTutorial();
  TutorialCanvasController::ResetTutorialCanvas();
  TutorialCanvasController::HideMessage();
  // Both unlock on level 4, announced together: the bar's first one is taught first.
  PUController::GetPowerUpBehavior(PUType::AddExtraHole)->settings->requiredLevel = 4;
  PUController::GetPowerUpBehavior(PUType::DestroyPlank)->settings->requiredLevel = 4;
  // Index 3 is level 4, the level both power-ups now require.
  LevelController::Save()->MaxReachedLevelIndex = 3;
  GameController::LoadLevel(3, nullptr);
  ASSERT_TRUE(game.WaitForBoard());
  game.Step(60);
  EXPECT_EQ(TutorialLayer().MessageText(), Red("tutorial_pu_remove_plank"));
  EXPECT_FALSE(TutorialController::GetTutorial(TutorialID::PUExtraHole)->IsFinished());
  // Moving on closes the lesson that was showing, even unused, and lets the waiting one start. It
  // appears at index 4, past the level that unlocked it, so a lesson isn't lost when its own level
  // has gone by.
  GameController::LoadLevel(4, nullptr);
  ASSERT_TRUE(game.WaitForBoard());
  game.Step(60);
  EXPECT_TRUE(TutorialController::GetTutorial(TutorialID::PURemovePlank)->IsFinished());
  EXPECT_EQ(TutorialLayer().MessageText(), Red("tutorial_pu_extra_hole"));
  EXPECT_TRUE(TutorialLayer().IsDimmed());
}

TEST(Tutorials, ANewPlayersFirstMinuteRunsFromTheLessonToLevelTwo) {
  GameHarness game({.tutorials = true});
  ASSERT_TRUE(game.WaitForBoard());
  // The loading screen has to be gone first, as a player could not tap the board through it.
  ASSERT_TRUE(game.StepUntil([] { return !LoadingGraphics::IsShowing(); }, 300));
  auto* tutorial = dynamic_cast<FirstLevelTutorial*>(TutorialController::GetTutorial(TutorialID::FirstLevel));
  ASSERT_TRUE(tutorial && tutorial->Screw());
  EXPECT_EQ(LevelController::DisplayedLevelIndex(), 0);
  UIGame* page = UIController::GetPage<UIGame>();
  // The lesson shows only the board.
  for (Button* b : {page->Pause(), page->ReplayButton()}) EXPECT_FALSE(b->gameObject()->ActiveInHierarchy());
  EXPECT_FALSE(page->LevelText()->gameObject()->ActiveInHierarchy());
  // The taught move, where the hand shows it.
  ASSERT_TRUE(PointerLandsOn(game, game.ScreenPoint(tutorial->BottomHole()->Position())));
  // The tap goes where the hand points, not where the hole is known to be, so a hand in the wrong
  // place would fail the test.
  game.Tap(TutorialLayer().PointerScreenPoint());
  game.Step(2);
  ASSERT_TRUE(PointerLandsOn(game, game.ScreenPoint(tutorial->TopHole()->Position())));
  game.Tap(TutorialLayer().PointerScreenPoint());
  game.Step(2);
  EXPECT_TRUE(tutorial->IsFinished());
  // The taught move alone wins the level, so the pages after a win follow without another tap on
  // the board.
  ASSERT_TRUE(testing_support::PassMoneyGift(game));
  Button* next = UIController::GetPage<UIComplete>()->NextButton();
  // The scale is part of the condition because the button pops in: it can be active and
  // interactable while still too small to hit.
  ASSERT_TRUE(game.StepUntil([&] { return next->IsInteractable() && next->gameObject()->ActiveInHierarchy() && next->gameObject()->transform().LocalScale().x > 0.99f; }, 900));
  game.Tap(RectCentre(next->GetComponent<RectTransform>()));
  // The index alone could change before the new board exists, so a loaded level is required with
  // it.
  ASSERT_TRUE(game.StepUntil([] { return LevelController::DisplayedLevelIndex() == 1 && LevelController::IsLevelLoaded(); }, 900));
  ASSERT_TRUE(game.WaitForBoard());
  EXPECT_EQ(LevelController::MaxReachedLevelIndex(), 1);
  // Level 2 has its controls back.
  EXPECT_TRUE(testing_support::TapWhenUsable(game, page->Pause()));
  // Looked at after the tap on pause, which has already shown that a real tap reaches that button.
  EXPECT_TRUE(page->ReplayButton()->gameObject()->ActiveInHierarchy());
  EXPECT_TRUE(page->LevelText()->gameObject()->ActiveInHierarchy());
}

// Compares the runtime's forecast of the next change with what the hand then does, frame by frame.
// A forecast that is too long would let an idle window sleep through a movement, and one that is
// always short would never let it sleep.
TEST(Tutorials, AWindowAtRestNeverSleepsThroughAMoveOfTheHand) {
  GameHarness game({.drawEveryFrame = true, .tutorials = true});
  ASSERT_TRUE(game.WaitForBoard());
  ASSERT_TRUE(game.StepUntil([] { return TutorialLayer().IsPointerShown(); }, 300));
  // The bubble's pop and the board's entrance are over within a second.
  game.Step(60);
  const double frame = game.runtime().clock().VirtualFrameTime();
  Graphics* graphics = game.runtime().GetService<Graphics>();
  int rests = 0, moves = 0, pacedMoves = 0;
  bool movedLast = false;
  Rect before = TutorialLayer().PointerScreenRect();
  // Two loops of the tap: the pause on the spot, then the hand drawing back and coming again.
  for (int f = 0; f < 140; ++f) {
    // Has to be read before the step: it's the forecast for the frame about to run.
    double wake = game.runtime().SecondsUntilChange();
    game.Step();
    Rect now = TutorialLayer().PointerScreenRect();
    bool moved = now.x != before.x || now.y != before.y;
    if (moved) {
      // The hand moved in this frame, so the forecast may be one frame at most; the small margin
      // absorbs rounding.
      EXPECT_LE(wake, frame + 1e-6) << "frame " << f;
      // At 60 frames a second a 30 Hz hand moves in every other frame at most, so two moves in a
      // row mean it steps too often.
      EXPECT_FALSE(movedLast) << "the hand steps at 30 Hz, frame " << f;
      ++moves;
      if (graphics->LastFramePaced()) ++pacedMoves;
    } else if (wake > 3 * frame) {
      // A forecast of more than three frames, about 50 ms, counts as a rest worth sleeping for.
      ++rests;
    }
    movedLast = moved;
    before = now;
  }
  EXPECT_GT(rests, 6) << "the pause on the spot lets a window sleep";
  // At 30 Hz, 140 frames have room for 70 moves; the pauses on the spot take up part of them.
  EXPECT_GT(moves, 40) << "the hand still moves smoothly";
  // Only the count-down's label changes besides, once a second.
  EXPECT_GE(pacedMoves, moves - 3) << "the hand's steps let a window rest between them";
}
