/*
 * Plays small hand-built boards in the running game and checks what becomes of the screws, holes,
 * planks and physics bodies. A test describes its stage with StageBuilder, Play starts a game on
 * it and waits for the board, and Tap then presses a point of the board and steps frames so that
 * selection, moves and physics can follow. Holes and planks are later addressed by index, in the
 * order the builder was given them. The loader and the selected screw are reached through static
 * calls, so one game runs at a time, and a test that loops lets go of the old one before it plays
 * the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/render/cutout_builder.h"
#include "engine/render/sprite_renderer.h"
#include "puzzle/board/base_hole_behavior.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/plank_hole_behavior.h"
#include "puzzle/board/screw_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/flow/level_save.h"
#include "puzzle/level/plank_shapes.h"
#include "screens/game_screens.h"
#include "tests/support/board_fixtures.h"
#include "tests/support/game_harness.h"
#include "tests/support/screens_spy.h"

using namespace engine;
using testing_support::GameHarness;
using testing_support::MakeDatabase;
using testing_support::StageBuilder;
using PT = PlankType;

namespace {

// Asks the level controller at each call and dereferences the answer unchecked, so a game must
// have been started with Play first.
StageLoader& Board() { return *LevelController::GetStageLoader(); }
// The index follows the order of the Hole calls in the stage, so putting a hole in the middle of a
// stage renumbers the taps of its test.
Vec3 HoleAt(int i) { return Board().BaseHoles[i]->Position(); }

// Holds the one game of a test, with helpers that act on it as a player would.
struct BoardTest : ::testing::Test {
  std::unique_ptr<GameHarness> game;
  // A failed ASSERT here leaves only Play, and the test that called it runs on. The new harness is
  // also built before the assignment lets the old one go, which is why tests that play several
  // boards call game.reset() in between.
  void Play(std::shared_ptr<LevelDatabase> db) {
    game = std::make_unique<GameHarness>(testing_support::GameHarnessOptions{.database = db});
    ASSERT_TRUE(game->Ok());
    ASSERT_TRUE(game->WaitForBoard());
  }
  // The frames are stepped after the press. Three are enough to see a selection change, but a
  // moving screw is still on its way then, so tests that need it to have arrived pass 30.
  void Tap(Vec3 world, int frames = 3) {
    game->TapWorld(world);
    game->Step(frames);
  }
  // Compares in the plane only, since a screw and its hole may differ in depth, and gives null
  // when no screw stands within 0.05 of the hole. Tests fetch the pointer before they move the
  // screw, because afterwards the old hole no longer finds it.
  ScrewBehavior* ScrewAt(int hole) {
    for (ScrewBehavior* s : Board().Screws)
      if (Vec2::Distance(s->Position().xy(), HoleAt(hole).xy()) < 0.05f) return s;
    return nullptr;
  }
};

// A bar held at both ends, with a third hole in its middle at the origin.
StageData HeldBar() {
  // Holes 0 and 1 carry the screws, as the true flag says. Holes 2 and 3 lie clear of the bar, so
  // a screw can move to either without having to match a hole of the plank.
  return StageBuilder()
      .Hole(-2, 0, true)
      .Hole(2, 0, true)
      .Hole(0.09f, 3)
      .Hole(-2, -4)
      .Plank(PT::Normal_size_4, 0, {0, 0}, 0, {{-2, 0}, {2, 0}, {0, 0}})
      .Build();
}

}  // namespace

TEST_F(BoardTest, TappingScrewsSelectsDeselectsAndMovesTheSelection) {
  Play(MakeDatabase({{HeldBar()}}));
  ScrewBehavior* left = ScrewAt(0);
  ScrewBehavior* right = ScrewAt(1);
  Tap(HoleAt(0));
  EXPECT_EQ(ScrewBehavior::SelectedScrew(), left);
  // One press on another screw moves the selection straight over, with no need to deselect the
  // first.
  Tap(HoleAt(1));
  EXPECT_EQ(ScrewBehavior::SelectedScrew(), right);
  Tap(HoleAt(1));
  EXPECT_EQ(ScrewBehavior::SelectedScrew(), nullptr);
}

TEST_F(BoardTest, HoleMatchingNeedsEveryPlankOverTheSpotToBringItsHoleWithinATenth) {
  // The bar's middle hole sits at the origin; free holes near it, and one the bar covers without a hole.
  struct Case {
    // The x of board hole 2. As the bar's middle hole is at 0, it is also the distance between the
    // two holes.
    float offset;
    bool accepted;
  };
  // The two offsets lie just either side of the limit of 0.1, so a small change of the tolerance
  // makes one of them fail.
  for (Case c : {Case{0.09f, true}, Case{0.11f, false}}) {
    Play(MakeDatabase({{StageBuilder()
                            .Hole(-2, 0, true)
                            .Hole(2, 0, true)
                            .Hole(c.offset, 0)
                            .Hole(1, 0)
                            .Hole(0, 4)
                            .Plank(PT::Normal_size_4, 0, {0, 0}, 0, {{-2, 0}, {2, 0}, {0, 0}})
                            .Build()}}));
    ScrewBehavior* right = ScrewAt(1);
    // Selects the right screw. It has to stay selected through the refused press that follows,
    // since the press on hole 2 moves whichever screw is selected.
    Tap(HoleAt(1));
    Tap(HoleAt(3));  // covered by the bar, no hole of it there: nothing happens
    EXPECT_EQ(ScrewBehavior::SelectedScrew(), right);
    EXPECT_NEAR(right->Position().x, 2, 1e-4);
    Tap(HoleAt(2), 30);
    // An accepted move ends on the board hole at 0.09 and not on the plank's hole at 0. A refused
    // one leaves the screw at 2.
    EXPECT_NEAR(right->Position().x, c.accepted ? c.offset : 2.0f, 1e-4) << c.offset;
    // A base hole is active while a screw sits in it, so a move turns the target on and the source
    // off, and a refusal leaves both as they were.
    EXPECT_EQ(Board().BaseHoles[2]->IsActive(), c.accepted) << c.offset;
    EXPECT_EQ(Board().BaseHoles[1]->IsActive(), !c.accepted) << c.offset;
    if (c.accepted) {
      // The two are the board's hole and the bar's middle hole.
      EXPECT_EQ(right->ConnectedHoles().size(), 2u);
    }
    game.reset();
  }
}

TEST_F(BoardTest, AScrewGoesThroughTwoPlanksWhoseHolesLineUp) {
  // The second bar lies a layer higher and is turned by 90 degrees, so its end holes fall on board
  // holes 2 and 3, and the middle holes of both bars meet over hole 4 at the origin.
  Play(MakeDatabase({{StageBuilder()
                          .Hole(-2, 0, true)
                          .Hole(2, 0, true)
                          .Hole(0, -2, true)
                          .Hole(0, 2, true)
                          .Hole(0, 0)
                          .Hole(4, 4)
                          .Plank(PT::Normal_size_4, 0, {0, 0}, 0, {{-2, 0}, {2, 0}, {0, 0}})
                          .Plank(PT::Normal_size_4, 1, {0, 0}, 90, {{-2, 0}, {2, 0}, {0, 0}})
                          .Build()}}));
  ScrewBehavior* left = ScrewAt(0);
  Tap(HoleAt(0));
  Tap(HoleAt(4), 30);
  EXPECT_NEAR(left->Position().x, 0, 1e-4);
  // ConnectedHoles mixes the board's hole with those of the planks, so the cast picks out the
  // plank holes, one from each bar.
  int plankHoles = 0;
  for (HoleBehavior* h : left->ConnectedHoles()) plankHoles += dynamic_cast<PlankHoleBehavior*>(h) != nullptr;
  EXPECT_EQ(plankHoles, 2);
}

TEST_F(BoardTest, ThreeScrewsHoldOneSwingsNoneFallsAndTheCatcherCountsOnce) {
  // Both stages belong to one level. The second is there so that clearing the first has somewhere
  // to lead, which the test sees as stage id 1.
  Play(MakeDatabase({{StageBuilder()
                          .Hole(-2, 0, true)
                          .Hole(0, 0, true)
                          .Hole(2, 0, true)
                          .Hole(-4, 5)
                          .Hole(0, 5)
                          .Hole(4, 5)
                          .Plank(PT::Normal_size_4, 0, {0, 0}, 0, {{-2, 0}, {0, 0}, {2, 0}})
                          .Build(),
                      HeldBar()}}));
  PlankBehavior* bar = Board().Planks[0];
  Rigidbody2D* rb = bar->Rigidbody();
  // Takes out the middle screw. The two at the ends still pin the bar, so its body must stay
  // kinematic and level.
  Tap(HoleAt(1));
  Tap(HoleAt(4), 30);
  EXPECT_EQ(rb->BodyType(), RigidbodyType2D::Kinematic);
  EXPECT_NEAR(bar->transform()->EulerAngles().z, 0, 0.5f);
  Tap(HoleAt(2));
  // Steps only four frames, so that the swing is measured just after the release and not after it
  // has died down.
  Tap(HoleAt(5), 4);
  EXPECT_EQ(rb->BodyType(), RigidbodyType2D::Dynamic);
  EXPECT_GT(std::fabs(rb->AngularVelocity()), 1.0f) << "the release pushes it to swing";
  game->WaitForRest(1500);
  // At rest it hangs straight below its last screw, at (-2, 0).
  EXPECT_NEAR(bar->transform()->Position().x, -2, 0.1f);
  EXPECT_NEAR(bar->transform()->Position().y, -2, 0.1f);
  // Moves the last screw away. With nothing pinning it the bar counts as flying and drops towards
  // the catcher.
  Tap(HoleAt(0));
  Tap(HoleAt(3), 2);
  EXPECT_TRUE(bar->IsFlying());
  ASSERT_TRUE(game->StepUntil([] { return LevelController::StageId() == 1; }, 300));
  // The catcher hears the plank enter and leave; it is counted once.
  game->Step(10);
  EXPECT_EQ(LevelController::DestroyedPlanksCounter(), 1);
}

TEST_F(BoardTest, TheLastButOneReleaseKicksAPlankThatHangsBalancedOnItsPivot) {
  // Hanging from its centre, gravity alone leaves the bar still: only the kick turns it.
  Play(MakeDatabase({{StageBuilder()
                          .Hole(-2, 0, true)
                          .Hole(0, 0, true)
                          .Hole(2, 0, true)
                          .Hole(-4, 5)
                          .Hole(4, 5)
                          .Plank(PT::Normal_size_4, 0, {0, 0}, 0, {{-2, 0}, {0, 0}, {2, 0}})
                          .Build()}}));
  Rigidbody2D* rb = Board().Planks[0]->Rigidbody();
  // The left screw goes first, which leaves the centre and the right one. With two pins the bar
  // may not turn at all.
  Tap(HoleAt(0));
  Tap(HoleAt(3), 30);
  EXPECT_NEAR(rb->AngularVelocity(), 0, 1e-3f) << "two pins hold it";
  // Now only the centre screw is left, directly at the bar's centre of mass, where gravity has no
  // lever to turn it.
  Tap(HoleAt(2));
  Tap(HoleAt(4), 4);
  EXPECT_EQ(rb->BodyType(), RigidbodyType2D::Dynamic);
  EXPECT_GT(std::fabs(rb->AngularVelocity()), 5.0f) << "the release pushes it to swing";
}

TEST_F(BoardTest, ScrewsStandInTheWayOfPlanksOfEveryLayer) {
  // Released at its right end, the bar swings down about (-2, 0) onto a screw 1.5 below the pivot.
  for (int layer : {0, 3}) {
    // The screw in hole 2 goes through no plank and is there purely as an obstacle. Layers 0 and 3
    // run the same scene, so a collision rule that depended on the layer would fail one of them.
    Play(MakeDatabase({{StageBuilder()
                            .Hole(-2, 0, true)
                            .Hole(2, 0, true)
                            .Hole(-2, -1.5f, true)
                            .Hole(4, 5)
                            .Plank(PT::Normal_size_4, layer, {0, 0}, 0, {{-2, 0}, {2, 0}})
                            .Build()}}));
    PlankBehavior* bar = Board().Planks[0];
    Tap(HoleAt(1));
    Tap(HoleAt(3), 4);
    game->WaitForRest(1500);
    // Hanging freely it would point straight down (-90 degrees); the screw holds it a quarter of
    // that off.
    float deg = bar->transform()->Rotation().ZDegrees();
    // The remainder folds the angle into -180 to 180, so it does not matter how the rotation is
    // expressed: 290 and -70 degrees both come out as 20 off straight down.
    EXPECT_GT(std::fabs(std::remainder(deg + 90.0f, 360.0f)), 15.0f) << "layer " << layer << ": " << deg;
    // The obstacle must stop the bar without pushing its pinned hole off the pivot.
    EXPECT_LT(Vec2::Distance(bar->Holes()[0]->Position().xy(), {-2, 0}), 0.05f);
    game.reset();
  }
}

TEST_F(BoardTest, APlankIgnoresTheScrewThatPinsItAndMeetsItAgainOnceReleased) {
  // The dot's only screw moves straight below it; the dot falls onto that very screw and stays.
  Play(MakeDatabase({{StageBuilder()
                          .Hole(0, 2, true)
                          .Hole(0, -1)
                          .Plank(PT::Custom_shape_Dot, 0, {0, 2}, 0, {{0, 0}})
                          .Build()}}));
  PlankBehavior* dot = Board().Planks[0];
  Tap(HoleAt(0));
  Tap(HoleAt(1), 4);
  EXPECT_TRUE(dot->IsFlying());
  // Three seconds at sixty steps a second, time enough to fall the three units to the screw and
  // settle, or to drop past it.
  game->Step(180);
  EXPECT_TRUE(dot->gameObject()->ActiveSelf()) << "it was caught by the screw, not by the catcher";
  EXPECT_NEAR(dot->transform()->Position().x, 0, 0.05f);
  // The dot must rest above the screw's centre at -1 and yet have clearly fallen from 2.
  EXPECT_GT(dot->transform()->Position().y, -1.0f);
  EXPECT_LT(dot->transform()->Position().y, 0.5f);
}

TEST_F(BoardTest, AScrewLeftInAPlankWhenTheLevelIsLeftStopsNoPlankOfTheNextLevel) {
  // The first level is left with its screw still in the dot. The next level takes the same dot and
  // the same screw from the pools, the screw now standing free below the dot; the dot, let go by its
  // own screw, falls onto it and stays.
  StageData left = StageBuilder()
                       .Hole(0, 2, true)
                       .Hole(3, 5)
                       .Plank(PT::Custom_shape_Dot, 0, {0, 2}, 0, {{0, 0}})
                       .Build();
  StageData next = StageBuilder()
                       .Hole(0, -1, true)
                       .Hole(0, 2, true)
                       .Hole(3, 5)
                       .Plank(PT::Custom_shape_Dot, 0, {0, 2}, 0, {{0, 0}})
                       .Build();
  Play(MakeDatabase({{left}, {next}}));
  PlankBehavior* firstDot = Board().Planks[0];
  ScrewBehavior* firstScrew = Board().Screws[0];
  // Leaves the first level without touching its screw, so the pairing of screw and dot that keeps
  // them from colliding is still in force at that moment.
  GameController::LoadLevel(1, nullptr);
  ASSERT_TRUE(game->WaitForBoard());
  game->WaitForRest();
  PlankBehavior* dot = Board().Planks[0];
  // These two are preconditions and not the behaviour under test: with a fresh dot or screw,
  // nothing could be left over from the first level and the rest would prove nothing.
  ASSERT_EQ(dot, firstDot) << "the pools hand the dot out again";
  ASSERT_EQ(ScrewAt(0), firstScrew) << "and the screw, now below the dot";
  Tap(HoleAt(1));
  Tap(HoleAt(2), 4);
  EXPECT_TRUE(dot->IsFlying());
  game->Step(180);
  EXPECT_TRUE(dot->gameObject()->ActiveSelf()) << "it fell through the screw below it";
  EXPECT_GT(dot->transform()->Position().y, -1.0f);
}

TEST_F(BoardTest, AHoleThatCannotTakeTheScrewShakesItAndChangesNothing) {
  // Hole 2 is covered by the bar without a hole of it there; hole 3 is free.
  Play(MakeDatabase({{StageBuilder()
                          .Hole(-2, 0, true)
                          .Hole(2, 0, true)
                          .Hole(1, 0)
                          .Hole(0, 4)
                          .Plank(PT::Normal_size_4, 0, {0, 0}, 0, {{-2, 0}, {2, 0}})
                          .Build()}}));
  ScrewBehavior* right = ScrewAt(1);
  Tap(HoleAt(1), 20);
  // Taken after 20 frames, when the rise on selection is over, so that it can serve as the resting
  // position the shake must return to.
  Vec3 lifted = right->visuals->Position();
  Tap(HoleAt(2), 3);
  EXPECT_TRUE(right->IsShaking());
  EXPECT_GT(Vec2::Distance(right->visuals->Position().xy(), lifted.xy()), 0.02f) << "it visibly shakes";
  EXPECT_EQ(ScrewBehavior::SelectedScrew(), right);
  // The flags must still show the screw in its old hole and the refused hole empty.
  EXPECT_TRUE(Board().BaseHoles[1]->IsActive());
  EXPECT_FALSE(Board().BaseHoles[2]->IsActive());
  game->Step(30);
  EXPECT_FALSE(right->IsShaking());
  EXPECT_LT(Vec3::Distance(right->visuals->Position(), lifted), 1e-4f) << "back where it was";
  Tap(HoleAt(3), 30);
  EXPECT_NEAR(right->Position().y, 4, 1e-4) << "the refusal left the screw free to move";
}

TEST_F(BoardTest, AScrewRetargetedDuringItsMoveCarriesOnFromWhereItShows) {
  Play(MakeDatabase({{HeldBar()}}));
  ScrewBehavior* left = ScrewAt(0);
  Tap(HoleAt(0));
  Tap(HoleAt(2), 3);
  // The retarget below only means something while the screw is under way, so an arrival this early
  // has to stop the test.
  ASSERT_TRUE(left->IsMoving());
  Vec3 shown = left->visuals->Position();
  // Called directly, because a press during the move would be ignored by the screw.
  left->ChangeHoles({Board().BaseHoles[3]});
  EXPECT_LT(Vec3::Distance(left->visuals->Position(), shown), 1e-4f) << "no jump";
  // The screw's own position is on the new hole at once, while its visuals are still travelling
  // there. Code that asks where a screw stands must choose between the two.
  EXPECT_NEAR(left->Position().y, -4, 1e-4);
  game->Step(20);
  EXPECT_FALSE(left->IsMoving());
  EXPECT_LT(Vec2::Distance(left->visuals->Position().xy(), HoleAt(3).xy()), 1e-3f) << "it ends on its new hole";
}

TEST_F(BoardTest, PressesAreIgnoredBeforePhysicsStartsWhilePickingIsOffOrACardIsOpen) {
  Play(MakeDatabase({{HeldBar()}, {HeldBar()}}));
  // Turns picking off on a board that is otherwise ready, so nothing else can be what stops the
  // press.
  LevelController::SetRaycastEnabled(false);
  Tap(HoleAt(0));
  EXPECT_EQ(ScrewBehavior::SelectedScrew(), nullptr);
  LevelController::SetRaycastEnabled(true);
  // A level loaded again: its screws cannot be tapped in its first 0.2 s. (Level 2 would open with
  // the announcement of the power-up it unlocks.)
  GameController::LoadLevel(0, nullptr);
  // Two steps here and one in the tap make about 0.05 s at sixty a second, well inside the 0.2 s.
  // The 12 steps after that bring the total to about 0.25 s.
  game->Step(2);
  Tap(HoleAt(0), 1);
  EXPECT_EQ(ScrewBehavior::SelectedScrew(), nullptr);
  game->Step(12);
  Tap(HoleAt(0));
  EXPECT_NE(ScrewBehavior::SelectedScrew(), nullptr);
  // Clears the selection again, so that a null at the end shows that the press under the open page
  // selected nothing.
  Tap(HoleAt(0));
  GameController::OnLevelFailed();  // opens the game-over page
  game->Step(5);
  Tap(HoleAt(0));
  EXPECT_EQ(ScrewBehavior::SelectedScrew(), nullptr);
}

TEST_F(BoardTest, TapsDuringTheMoveAreIgnoredByThatScrew) {
  Play(MakeDatabase({{HeldBar()}}));
  ScrewBehavior* left = ScrewAt(0);
  Tap(HoleAt(0));
  Tap(HoleAt(3), 2);
  EXPECT_TRUE(left->IsMoving());
  // Presses the place the screw is heading for. Were the press not ignored, it could toggle the
  // selection or start the move again.
  Tap(HoleAt(3), 1);
  EXPECT_TRUE(left->IsMoving());
  // A screw stays the selected one for the whole of its move and is released only when it arrives.
  EXPECT_EQ(ScrewBehavior::SelectedScrew(), left) << "still the one moving, not toggled";
  game->Step(20);
  EXPECT_FALSE(left->IsMoving());
  EXPECT_EQ(ScrewBehavior::SelectedScrew(), nullptr) << "the end of the move screws it in";
}

TEST_F(BoardTest, PinningASwingingPlankTurnsItAboutItsPivotUntilTheHoleLinesUp) {
  Play(MakeDatabase({{StageBuilder()
                          .Hole(-2, 0, true)
                          .Hole(2, 0, true)
                          .Hole(4, 5)
                          .Plank(PT::Normal_size_4, 0, {0, 0}, 0, {{-2, 0}, {2, 0}})
                          .Build()}}));
  PlankBehavior* bar = Board().Planks[0];
  Tap(HoleAt(1));
  Tap(HoleAt(2), 4);
  game->WaitForRest(1500);
  // Hanging from (-2, 0), its free hole is near (-2, -4); pin it 0.3 to the side of that.
  PlankHoleBehavior* free = bar->Holes()[1];
  // The target is about 4.01 from the pivot, the square root of 4 squared plus 0.3 squared, while
  // the hole can only travel on a circle of radius 4. The turn therefore ends about 0.01 short,
  // which the tolerance of 0.05 below allows.
  Vec3 target = free->Position() + Vec3{0.3f, 0, 0};
  // No screw is passed, so the joint is made at the given point by itself.
  free->ActivateJoint(nullptr, target);
  EXPECT_LT(Vec2::Distance(free->Position().xy(), target.xy()), 0.05f);
  EXPECT_LT(Vec2::Distance(bar->Holes()[0]->Position().xy(), {-2, 0}), 1e-3f) << "it turned about the pivot";
  EXPECT_EQ(bar->EngagedHoles(), 2);
}

TEST_F(BoardTest, NoMoreMovesHintShowsAtAboutThreeSecondsAndOnlyOnce) {
  // Both free holes are covered by the bar, which has no holes there.
  Play(MakeDatabase({{StageBuilder()
                          .Hole(-2, 0, true)
                          .Hole(2, 0, true)
                          .Hole(-1, 0)
                          .Hole(1, 0)
                          .Plank(PT::Normal_size_4, 0, {0, 0}, 0, {{-2, 0}, {2, 0}})
                          .Build()}}));
  auto* screens = dynamic_cast<GameScreens*>(GameController::Screens());
  ASSERT_NE(screens, nullptr);
  auto spy = testing_support::ScreensSpy::Install();
  // Counted from the moment the board is ready, so the time spent loading is not part of the three
  // seconds.
  float start = static_cast<float>(Time::TimeSinceStart());
  ASSERT_TRUE(game->StepUntil([&] { return screens->NoMoreMovesShown(); }, 400));
  float shownAfter = static_cast<float>(Time::TimeSinceStart()) - start;
  EXPECT_NEAR(shownAfter, 3.0f, 0.55f);
  // The board stays stuck for ten more seconds: the watch keeps checking but asks only once.
  game->Step(600);
  EXPECT_TRUE(screens->NoMoreMovesShown());
  EXPECT_EQ(spy->noMoreMovesShown, 1);
}

TEST_F(BoardTest, ASecondLoadBeforePhysicsStartsKeepsTheOriginalStep) {
  Play(MakeDatabase({{HeldBar()}, {HeldBar()}}));
  // Read while the board is at rest, as the loader raises the step above a second while it
  // assembles a level, to hold physics back.
  float step = Time::FixedDeltaTime();
  GameController::LoadLevel(1, nullptr);
  game->Step(3);
  // Loads again while the raised step is in force. If this load took the current value for the
  // normal one, physics would stay slowed after the board was ready.
  GameController::LoadLevel(0, nullptr);
  game->Step(3);
  EXPECT_GT(Time::FixedDeltaTime(), 1.0f);  // still assembling
  // 20 more frames, about a third of a second, take it past the 0.2 s in which the board is
  // assembled.
  game->Step(20);
  EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), step);
}

TEST_F(BoardTest, AStretchedBarCollidesAndIsDrawnWithTheOutlineItsShapeGives) {
  // Bars scaled more along than across keep round caps: the physics and the picture must both
  // show the outline the level tools and the validator work with.
  struct Case {
    PlankType type;
    float degrees;
    Vec2 scale;
  };
  for (Case c : {Case{PT::Normal_size_4, 90, {2.0f, 1.4f}}, Case{PT::Normal_size_2, 45, {2.4f, 1.4f}},
                 Case{PT::Normal_size_3, 0, {1.4f, 1.4f}}}) {
    const PlankShape& shape = ShapeOf(c.type);
    // The plank's holes are given in its own frame but with the scale already applied, hence the
    // product: a last site at x 2 under a scale of 2 puts them at -4 and 4. The board holes are
    // the same points turned by the plank's angle.
    const float end = shape.holeSites.back().x * c.scale.x;
    StageData stage = StageBuilder()
                          .Hole(Vec2{-end, 0}.Rotated(c.degrees).x, Vec2{-end, 0}.Rotated(c.degrees).y, true)
                          .Hole(Vec2{end, 0}.Rotated(c.degrees).x, Vec2{end, 0}.Rotated(c.degrees).y, true)
                          .Hole(4, 6.5f)
                          .Plank(c.type, 0, {0, 0}, c.degrees, {{-end, 0}, {end, 0}})
                          .Build();
    // The builder's Plank call takes no scale, so it is set on the finished data before the game
    // loads it.
    stage.planksData[0].scale = {c.scale.x, c.scale.y, 1};
    game.reset();  // one game at a time
    Play(MakeDatabase({{stage}}));
    game->Step(10);
    PlankBehavior* plank = Board().Planks[0];
    // Position and angle are read from the live plank, but the scale comes from the case: the
    // transform's own scale is the same on both axes, as is checked further down, and would
    // describe another outline.
    const PlankPose pose{plank->transform()->Position().xy(), plank->transform()->Rotation().ZDegrees(), c.scale};
    // True when one of eight points around p, at the given margin, falls on the other side of the
    // outline. Such points are left out because small differences are allowed there: 0.01 outside
    // a straight edge with a margin of 0.03, a neighbour lies inside and the point is skipped.
    auto near = [&](Vec2 p, float margin) {
      bool in = ShapeContains(shape, pose, p);
      for (int i = 0; i < 8; ++i)
        if (ShapeContains(shape, pose, p + Vec2{margin, 0}.Rotated(45.0f * i)) != in) return true;
      return false;
    };
    // The picture is cut open at both holes, while ShapeContains knows the plain outline without
    // them, so pixels there cannot be compared.
    auto onHole = [&](Vec2 p) {
      return Vec2::Distance(p, HoleAt(0).xy()) < 0.35f || Vec2::Distance(p, HoleAt(1).xy()) < 0.35f;
    };
    const std::string name = std::string(PlankTypeName(c.type)) + " at " + std::to_string(c.scale.x);
    for (float x = -6; x <= 6; x += 0.07f)
      for (float y = -6; y <= 6; y += 0.07f) {
        Vec2 p{x, y};
        if (near(p, 0.03f)) continue;
        ASSERT_EQ(plank->DoesPointOverlapsCollider(p), ShapeContains(shape, pose, p)) << name << " collider at " << x << ", " << y;
      }
    // The picture as drawn (the cut-out copy the renderer draws, at the drawn size), pixel by pixel:
    // opaque inside the outline, clear beyond its outline and shadow.
    SpriteRenderer* sr = plank->SpriteRenderer();
    // Without cutouts the copy fetched below would not be the one with the holes in it.
    ASSERT_FALSE(sr->Cutouts().empty()) << name;
    TexturePtr drawn = CutoutBuilder::Get(sr->sprite(), sr->Size(), sr->FlipX(), sr->FlipY(), sr->Cutouts());
    const Texture* tex = drawn.get();
    ASSERT_TRUE(tex) << name;
    const Vec2 size = sr->Size(), pivot = sr->sprite()->pivot();
    const float drawnScale = plank->transform()->LossyScale().x;
    EXPECT_NEAR(plank->transform()->LossyScale().y, drawnScale, 1e-5f) << name << ": the picture is not squashed";
    int wrong = 0;
    std::string first;
    for (int py = 0; py < tex->Height(); py += 2)
      for (int px = 0; px < tex->Width(); px += 2) {
        // Takes the middle of the pixel, as a fraction of the texture, relative to the pivot. The
        // y is turned over because rows count down from the top: row 0 of 100 gives 0.995, which
        // is 0.495 of the height above a pivot at 0.5.
        Vec2 local{((px + 0.5f) / tex->Width() - pivot.x) * size.x, (1 - (py + 0.5f) / tex->Height() - pivot.y) * size.y};
        // Scales, then turns, then shifts, the order in which a transform places a local point on
        // the board.
        Vec2 p = pose.position + (local * drawnScale).Rotated(pose.rotationDeg);
        // More than half opaque counts as drawn, so a fainter shadow passes as clear. Only a pixel
        // that disagrees with the outline gets past this line.
        if (near(p, 0.05f) || onHole(p) || (tex->GetPixel(px, py).a > 127) == ShapeContains(shape, pose, p)) continue;
        // Keeps the place of the first mismatch and goes on counting, so a bad picture gives one
        // message and not thousands.
        if (wrong++ == 0) first = std::to_string(p.x) + ", " + std::to_string(p.y);
      }
    EXPECT_EQ(wrong, 0) << name << ": drawn unlike the outline, first at " << first;
  }
}
