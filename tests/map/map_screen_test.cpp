/*
 * Plays the level map in a full game at phone and tablet window sizes: where it opens, what a tap,
 * drag, fling or wheel turn does, and how many chunk objects and pictures it makes. Most tests
 * build a MapGame, which starts on a board, writes the player's progress and only then returns to
 * the menu, so that the map opens at that progress. Input is queued and takes effect when the game
 * is stepped. Positions are shares of the window height measured from the bottom, while pointer
 * positions are pixels measured from the top.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input_system.h"
#include "engine/platform/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "lives/lives_system.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/flow/level_save.h"
#include "screens/controller/overlay.h"
#include "screens/controller/ui_controller.h"
#include "screens/end/ui_complete.h"
#include "screens/map/map_behavior.h"
#include "screens/menu/ui_main_menu.h"
#include "startup/settings/game_data.h"
#include "tests/support/board_fixtures.h"
#include "lives/ui/ui_add_lives_panel.h"
#include "tests/support/game_harness.h"
#include "tests/support/ui_taps.h"
#include "tests/support/render_fixtures.h"

using namespace engine;
using testing_support::GameHarness;
using testing_support::GameHarnessOptions;

namespace {

struct WindowSize {
  int width, height;
  const char* name;
};
// The phone is exactly 9:16. The tablet is 3:4, wider than that, so there the map is a column
// narrower than the window.
constexpr WindowSize kPhone{720, 1280, "phone"};
constexpr WindowSize kTablet{900, 1200, "tablet"};

Vec2 MapScreenCentre(const RectTransform* rt) {
  Rect r = rt->ScreenRect();
  return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// Height of a screen point as a share of the window, 0 at the bottom.
float ShareOfHeight(Vec2 screen) {
  // Screen y grows downward: in a window 1280 high, y = 768 gives 1 - 0.6 = 0.4.
  return 1 - screen.y / static_cast<float>(Screen::Height());
}

// Builds a database of identical levels with a single plank each, so a test can choose the number
// of levels freely and win one by destroying its plank. A count below 1 still gives one level.
std::shared_ptr<LevelDatabase> OnePlankLevels(int count) {
  auto db = testing_support::MakeDatabase({{testing_support::StageBuilder()
                                                .Hole(0, 0, true)
                                                .Hole(3, 0)
                                                .Plank(PlankType::Custom_shape_Dot, 0, {0, 0}, 0, {{0, 0}})
                                                .Build()}});
  while (db->AmountOfLevels() < count) db->levels.push_back(db->levels.front());
  return db;
}

// The game on the map with the given progress, as a returning player sees it.
struct MapGame {
  std::unique_ptr<GameHarness> game;
  // Checks here are EXPECT and not ASSERT, because a fatal assertion returns from the function and
  // cannot be used in a constructor.
  MapGame(int maxReached, WindowSize size = kPhone, std::shared_ptr<LevelDatabase> db = nullptr, bool finite = false) {
    GameHarnessOptions o;
    o.width = size.width;
    o.height = size.height;
    o.database = db;
    game = std::make_unique<GameHarness>(o);
    EXPECT_TRUE(game->WaitForBoard());
    if (finite) {
      // The settings are copied and the controller is pointed at the copy, so the original object
      // stays as it was. With infiniteLevels off, the map ends where the database does.
      auto data = std::make_shared<GameData>(GameController::Data());
      data->infiniteLevels = false;
      GameController::Instance()->data = data;
    }
    // Level indices count from 0: a value of 3 means four levels can be played. Both have to be
    // set before the return to the menu, since the map picks its opening place from them.
    LevelController::Save()->MaxReachedLevelIndex = maxReached;
    LevelController::Save()->DisplayLevelIndex = maxReached;
    GameController::ReturnToMenu();
    // The menu can be displayed while the overlay still covers it, so both are waited for before
    // any tap.
    EXPECT_TRUE(game->StepUntil([] { return UIController::IsDisplayed<UIMainMenu>() && !Overlay::IsShown(); }, 300));
    game->Step(30);
  }
  MapBehavior* Map() const { return MapBehavior::Instance(); }
  Vec2 LevelPoint(int level) const {
    // A level is found only while its chunk is loaded. The point (-1, -1) marks one that is not,
    // and a test should check for it before tapping.
    MapLevelBehavior* b = Map()->FindLevel(level);
    return b ? MapScreenCentre(b->GetComponent<RectTransform>()) : Vec2{-1, -1};
  }
  // A finger drag over the map by a share of the window height (positive: up), over some frames,
  // held still for a frame before lifting so that nothing flings.
  void Drag(float share, int frames, bool holdBeforeRelease = true) {
    InputSystem& input = *InputSystem::Instance();
    const float h = static_cast<float>(Screen::Height());
    Vec2 start{static_cast<float>(Screen::Width()) * 0.2f, h * 0.5f};
    input.QueuePointerMove(start);
    input.QueuePointerDown(start);
    game->Step();
    for (int f = 1; f <= frames; ++f) {
      // An upward drag lowers y. A share of 0.3 over 10 frames in a window 1280 high moves the
      // finger 38.4 pixels a frame.
      input.QueuePointerMove({start.x, start.y - share * h * static_cast<float>(f) / static_cast<float>(frames)});
      game->Step();
    }
    // A frame without movement brings the finger's speed to zero; without it the release would
    // fling the map.
    if (holdBeforeRelease) game->Step();
    input.QueuePointerUp({start.x, start.y - share * h});
    game->Step();
  }
  void Wheel(float steps) {
    InputSystem& input = *InputSystem::Instance();
    // The pointer is placed over the map before the scroll is queued, and one step handles both.
    input.QueuePointerMove({static_cast<float>(Screen::Width()) * 0.2f,
                            static_cast<float>(Screen::Height()) * 0.5f});
    input.QueueScroll(steps);
    game->Step();
  }
};

}  // namespace

TEST(LevelMap, OpensWithTheCurrentLevelInView) {
  struct Case {
    int maxReached;
    const char* shot;
  } cases[] = {{0, "start"}, {14, "early"}, {60, "mid"}, {160, "past_end"}};
  for (WindowSize size : {kPhone, kTablet}) {
    for (const Case& c : cases) {
      MapGame m(c.maxReached, size);
      SCOPED_TRACE(std::string(size.name) + " " + c.shot);
      ASSERT_TRUE(m.Map()->IsShown());
      MapLevelBehavior* current = m.Map()->FindLevel(c.maxReached);
      ASSERT_NE(current, nullptr);
      EXPECT_TRUE(current->IsCurrent());
      float at = ShareOfHeight(m.LevelPoint(c.maxReached));
      // Elsewhere the map opens with the current level at 0.4. At level 0 that would lift the
      // first chunk's bottom edge above its limit, so the level sits lower.
      if (c.maxReached == 0) {
        // The first chunk's bottom edge stays at 0.2 of the screen at most, with its ground below.
        EXPECT_LE(m.Map()->ScrollPosition(), 0.2f + 1e-4f);
        EXPECT_LT(at, 0.4f);
      } else {
        EXPECT_NEAR(at, 0.4f, 0.01f);
      }
      if (c.maxReached > 0) {
        EXPECT_TRUE(m.Map()->FindLevel(c.maxReached - 1)->IsOpen());
      }
      // The next level may lie in a chunk that is not loaded, so it is checked only when found.
      if (MapLevelBehavior* next = m.Map()->FindLevel(c.maxReached + 1)) {
        EXPECT_FALSE(next->IsOpen() || next->IsCurrent());
        EXPECT_FALSE(next->GetButton()->IsInteractable());
      }
      EXPECT_TRUE(m.game->SaveScreenshot(testing_support::OutputPath(std::string("map_") + c.shot + "_" + size.name + ".png")));
    }
  }
}

TEST(LevelMap, PlayWithNoLivesLeftOffersALifeFromTheButtonAndTheMap) {
  MapGame m(3);
  LivesSystem::TakeLife(LivesSystem::Lives());
  m.game->Step(2);
  auto* menu = UIController::GetPage<UIMainMenu>();
  auto* addLives = UIController::GetPage<UIAddLivesPanel>();
  for (bool fromMap : {false, true}) {
    SCOPED_TRACE(fromMap ? "map level" : "play button");
    // Level 1 is already reached at progress 3, so only the missing life can keep it from
    // starting.
    m.game->Tap(fromMap ? m.LevelPoint(1) : MapScreenCentre(menu->Play()->GetComponent<RectTransform>()));
    ASSERT_TRUE(m.game->StepUntil([&] { return testing_support::ButtonUsable(addLives->closeButton); }, 300));
    EXPECT_FALSE(LevelController::IsLevelLoaded());
    ASSERT_TRUE(testing_support::TapWhenUsable(*m.game, addLives->closeButton));
    // These steps give a level that was wrongly started time to load before the check.
    m.game->Step(60);
    EXPECT_FALSE(LevelController::IsLevelLoaded());
    EXPECT_TRUE(UIController::IsDisplayed<UIMainMenu>());
    EXPECT_TRUE(m.Map()->IsShown());
  }
}

TEST(LevelMap, TappingALevelPlaysThatLevelAndOnlyReachedOnesPlay) {
  // With progress 7, level 4 is an earlier one, 7 is the current one and 8 is the first still
  // locked.
  struct Case {
    int tapped;
    bool plays;
  } cases[] = {{4, true}, {7, true}, {8, false}};
  for (const Case& c : cases) {
    MapGame m(7);
    SCOPED_TRACE(c.tapped);
    Vec2 at = m.LevelPoint(c.tapped);
    // Fails here if the level is not loaded, as a tap at (-1, -1) would make the locked case pass
    // for nothing.
    ASSERT_GE(at.y, 0.0f);
    m.game->Tap(at);
    m.game->Step(60);
    EXPECT_EQ(LevelController::IsLevelLoaded(), c.plays);
    if (c.plays) {
      EXPECT_EQ(LevelController::DisplayedLevelIndex(), c.tapped);
      EXPECT_FALSE(m.Map()->IsShown()) << "the map hides when a level loads";
    }
  }
}

TEST(LevelMap, AfterAWinTheMapShowsTheNextLevelAsCurrent) {
  // Uses the harness directly and not MapGame, as this test needs the first level's board and
  // progress earned by a real win.
  GameHarness game({.database = OnePlankLevels(10)});
  ASSERT_TRUE(game.WaitForBoard());
  for (PlankBehavior* p : LevelController::GetStageLoader()->Planks)
    if (p->gameObject()->ActiveSelf()) p->DestroyPlank();
  ASSERT_TRUE(testing_support::PassMoneyGift(game));
  Button* home = UIController::GetPage<UIComplete>()->Home();
  // The button can be active before it accepts taps, so both conditions are needed.
  ASSERT_TRUE(game.StepUntil([&] { return home->IsInteractable() && home->gameObject()->ActiveInHierarchy(); }, 600));
  game.Step(90);
  game.Tap(MapScreenCentre(home->GetComponent<RectTransform>()));
  ASSERT_TRUE(game.StepUntil([] { return UIController::IsDisplayed<UIMainMenu>() && !Overlay::IsShown(); }, 600));
  MapBehavior* map = MapBehavior::Instance();
  ASSERT_TRUE(map->IsShown());
  ASSERT_NE(map->FindLevel(1), nullptr);
  EXPECT_TRUE(map->FindLevel(1)->IsCurrent());
  EXPECT_TRUE(map->FindLevel(0)->IsOpen());
  // The play button now names level 2 and plays it.
  game.Tap(MapScreenCentre(UIController::GetPage<UIMainMenu>()->Play()->GetComponent<RectTransform>()));
  ASSERT_TRUE(game.WaitForBoard());
  EXPECT_EQ(LevelController::DisplayedLevelIndex(), 1);
}

TEST(LevelMap, DragMovesTheMapAndTheLimitsSpringBack) {
  struct Case {
    int maxReached;
    float drag;
    bool finite;
    float expectFrom, expectTo;  // where the map settles, relative to where it opened (NAN: the limit)
  } cases[] = {
      // Mid-map, a drag moves it by as much as the finger, with nothing springing back.
      {40, 0.3f, false, 0.3f, 0.3f},
      {40, -0.25f, false, -0.25f, -0.25f},
  };
  for (const Case& c : cases) {
    MapGame m(c.maxReached);
    float opened = m.Map()->ScrollPosition();
    // The drag ends with a still frame, so what is measured after 60 steps is the drag alone: 0.3
    // of finger travel gives 0.3 of scroll.
    m.Drag(c.drag, 10);
    m.game->Step(60);
    EXPECT_NEAR(m.Map()->ScrollPosition() - opened, c.expectFrom, 0.01f) << c.drag;
    EXPECT_FALSE(m.Map()->IsMoving());
  }
  // At the first chunk a pull upward stretches at most a tenth of the screen, then springs back.
  MapGame m(0);
  const float limit = m.Map()->Data().firstChunkMaxLevelVerticalOffset;
  InputSystem& input = *InputSystem::Instance();
  Vec2 start{static_cast<float>(Screen::Width()) * 0.2f, static_cast<float>(Screen::Height()) * 0.6f};
  input.QueuePointerMove(start);
  input.QueuePointerDown(start);
  m.game->Step();
  for (int f = 1; f <= 10; ++f) {
    // Each step adds 0.05 of the height, 0.5 in all. Starting at 0.6 from the top, the finger ends
    // at 0.1 and never leaves the window, while the map may follow by only 0.1 past its limit.
    input.QueuePointerMove({start.x, start.y - 0.05f * static_cast<float>(f * Screen::Height())});
    m.game->Step();
    EXPECT_LE(m.Map()->ScrollPosition(), limit + 0.1f + 1e-4f);
  }
  EXPECT_GT(m.Map()->ScrollPosition(), limit + 0.02f) << "the pull stretches the map a little";
  // Holds the finger still for a frame, so the release starts the spring back and not a fling.
  m.game->Step();
  input.QueuePointerUp({start.x, start.y - 0.5f * static_cast<float>(Screen::Height())});
  m.game->Step(24);  // 0.4 s
  EXPECT_NEAR(m.Map()->ScrollPosition(), limit, 1e-4f);
}

TEST(LevelMap, TheEndOfAFiniteDatabaseHoldsTheMapAtItsLastLevel) {
  // Twenty levels have indices 0 to 19, so progress 19 puts the player on the last one.
  MapGame m(19, kPhone, OnePlankLevels(20), true);
  m.game->Step(30);
  // Level 21's place is empty, and the map keeps it at 0.7 of the screen or above.
  EXPECT_EQ(m.Map()->FindLevel(20), nullptr);
  ASSERT_NE(m.Map()->FindLevel(19), nullptr);
  auto firstDisabled = [&] {
    for (MapChunkBehavior* c : m.Map()->LoadedChunks())
      if (c->HasDisabledLevels()) return c->FirstDisabledLevelPostion();
    // No loaded chunk has an empty place. The -1 fails every check below, so a map that lost its
    // end is not taken for one within its limit.
    return -1.0f;
  };
  EXPECT_GE(firstDisabled(), 0.7f - 1e-4f);
  // A downward drag brings the levels above into view, lowering the first empty place from 0.7
  // towards 0.6.
  m.Drag(-0.6f, 10);
  EXPECT_GE(firstDisabled(), 0.6f - 1e-4f) << "dragging past the end stretches a tenth at most";
  m.game->Step(30);
  EXPECT_NEAR(firstDisabled(), 0.7f, 1e-3f);
  for (int i = 0; i < 20; ++i) m.Wheel(3);
  EXPECT_NEAR(firstDisabled(), 0.7f, 1e-3f) << "the wheel stops at the limit";
  EXPECT_TRUE(m.game->SaveScreenshot(testing_support::OutputPath("map_end_of_levels_phone.png")));
}

TEST(LevelMap, AFlingCoastsAndTheWheelScrollsWithinTheLimits) {
  MapGame m(60);
  float opened = m.Map()->ScrollPosition();
  // Released without the still frame, at 0.05 of the height per frame, so the map keeps that
  // speed.
  m.Drag(0.2f, 4, false);
  EXPECT_TRUE(m.Map()->IsMoving()) << "released while moving: it coasts";
  // Taken at release, so the growth checked below comes from coasting and not from the finger.
  float released = m.Map()->ScrollPosition();
  ASSERT_TRUE(m.game->StepUntil([&] { return !m.Map()->IsMoving(); }, 120));
  EXPECT_GT(m.Map()->ScrollPosition(), released + 0.01f);
  EXPECT_GT(m.Map()->ScrollPosition() - opened, 0.2f);

  float before = m.Map()->ScrollPosition();
  m.Wheel(2);
  // A positive wheel step lowers the scroll position, the opposite sign to an upward drag.
  EXPECT_NEAR(m.Map()->ScrollPosition(), before - 2 * MapBehavior::WHEEL_STEP, 1e-4f) << "rolling away shows the levels above";
  m.Wheel(-2);
  EXPECT_NEAR(m.Map()->ScrollPosition(), before, 1e-4f);
  // All the way down: the wheel stops at the first chunk's limit.
  for (int i = 0; i < 200; ++i) m.Wheel(-5);
  EXPECT_NEAR(m.Map()->ScrollPosition(), m.Map()->Data().firstChunkMaxLevelVerticalOffset, 1e-4f);
  ASSERT_NE(m.Map()->FindLevel(0), nullptr);
}

TEST(LevelMap, AThousandLevelsHoldNoMoreChunkObjectsThanFifty) {
  // Scrolls through a whole database and counts the chunk objects that exist afterwards. The
  // database is finite and the start is its last level, so both wheel loops have an end to reach.
  auto chunksAfterScrollingThrough = [](int levels) {
    MapGame m(levels - 1, kPhone, OnePlankLevels(levels), true);
    // From the last level down to the first, and back up.
    while (m.Map()->FindLevel(0) == nullptr) m.Wheel(-4);
    while (m.Map()->FindLevel(levels - 1) == nullptr) m.Wheel(4);
    return m.Map()->ChunkObjectCount();
  };
  int fifty = chunksAfterScrollingThrough(50);
  // Equal counts show that objects are reused: one object per chunk passed would make the count
  // grow with the number of levels.
  EXPECT_EQ(chunksAfterScrollingThrough(1000), fifty);
}

TEST(LevelMap, ItsPicturesArePaintedWhenItFirstShowsNotForANewPlayersFirstLevel) {
  GameHarness game;
  ASSERT_TRUE(game.WaitForBoard());
  game.Step(30);
  // A new player goes straight to a board, so the map has not been shown and must not have spent
  // time on pictures.
  EXPECT_EQ(MapBehavior::Instance()->PaintedChunkPictures(), 0);
  GameController::ReturnToMenu();
  ASSERT_TRUE(game.StepUntil([] { return MapBehavior::Instance()->IsShown(); }, 300));
  game.Step(5);
  EXPECT_GT(MapBehavior::Instance()->PaintedChunkPictures(), 0);
  EXPECT_GT(MapBehavior::Instance()->LoadedChunks().size(), 0u);
}

TEST(LevelMap, APopupOpenedDuringADragDropsIt) {
  // Declared before the game, so it is destroyed after it and the controller's pointer to it stays
  // good throughout.
  struct StandInPopup : IPopupWindow {
    bool IsOpened() const override { return true; }
  } popup;
  MapGame m(40);
  InputSystem& input = *InputSystem::Instance();
  Vec2 start{static_cast<float>(Screen::Width()) * 0.2f, static_cast<float>(Screen::Height()) * 0.5f};
  input.QueuePointerMove(start);
  input.QueuePointerDown(start);
  m.game->Step();
  input.QueuePointerMove({start.x, start.y - 100});
  m.game->Step();
  // Without a drag under way, the check after the popup opens would prove nothing.
  ASSERT_TRUE(m.Map()->IsDragging());
  UIController::OnPopupWindowOpened(&popup);
  m.game->Step();
  EXPECT_FALSE(m.Map()->IsDragging());
  float held = m.Map()->ScrollPosition();
  // The finger moves 200 pixels further while still down; a drag that was merely paused would show
  // up as a changed position.
  input.QueuePointerMove({start.x, start.y - 300});
  m.game->Step();
  EXPECT_EQ(m.Map()->ScrollPosition(), held) << "the finger no longer moves the map";
  input.QueuePointerUp({start.x, start.y - 300});
  m.game->Step(30);
  EXPECT_EQ(m.Map()->ScrollPosition(), held) << "and nothing flings";
  // The controller is told of the close while the popup still exists, so no open popup is carried
  // into later tests.
  UIController::OnPopupWindowClosed(&popup);
}

TEST(LevelMap, RapidTapsOnPlayAndTheMapLoadOneLevelOnce) {
  MapGame m(5);
  auto* menu = UIController::GetPage<UIMainMenu>();
  int loads = 0;
  // The handler counts into a local, so it is removed by its id before the test returns.
  auto id = LevelController::LevelLoaded().Add([&] { ++loads; });
  const Vec2 play = MapScreenCentre(menu->Play()->GetComponent<RectTransform>());
  // Both points are read before the first tap, because the map and the menu go away once a level
  // loads.
  const Vec2 level = m.LevelPoint(2);
  for (int f = 0; f < 40; ++f) {
    // Round 0 taps the map at level 2, and Play would start level 5, so the displayed level tells
    // which tap was taken.
    m.game->Tap(f % 2 ? play : level);
    m.game->Step();
  }
  ASSERT_TRUE(m.game->WaitForBoard());
  m.game->Step(60);
  LevelController::LevelLoaded().Remove(id);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(LevelController::DisplayedLevelIndex(), 2) << "the first tap wins";
  EXPECT_FALSE(Overlay::IsShown());
  EXPECT_FALSE(UIController::IsDisplayed<UIMainMenu>());
  EXPECT_FALSE(m.Map()->IsShown());
}

TEST(LevelMap, ChunkPicturesArePaintedAtTheScreensSizeAndAgainWhenTheWindowGrows) {
  MapGame m(3, kPhone);
  // Looks up the first chunk anew on each call, since a resize may change the loaded chunks.
  // Without a picture it gives 0, which fails the comparison.
  auto pictureWidth = [&] {
    Image* ground = m.Map()->LoadedChunks().front()->gameObject()->GetComponentInChildren<Image>();
    return ground && ground->sprite() ? ground->sprite()->texture()->Width() : 0;
  };
  auto columnPixels = [&] {
    return m.Map()->LoadedChunks().front()->GetComponent<RectTransform>()->ScreenRect().width;
  };
  // Both helpers take the front of this list, which is not allowed on an empty one; hence the same
  // check after the resize.
  ASSERT_FALSE(m.Map()->LoadedChunks().empty());
  // A 720-pixel window needs no 1080-wide picture (2.25 times the pixels).
  EXPECT_NEAR(pictureWidth(), columnPixels(), 2.0f);
  EXPECT_LT(pictureWidth(), 1000);
  // 1080 by 1920 is 9:16 again, so the column still fills the window's width and its pictures have
  // to grow from about 720 to about 1080 pixels.
  Screen::SetResolution(1080, 1920);
  m.game->Step(3);
  ASSERT_FALSE(m.Map()->LoadedChunks().empty());
  EXPECT_NEAR(pictureWidth(), columnPixels(), 2.0f) << "a picture painted for the smaller window would show blurred";
  EXPECT_GT(pictureWidth(), 1000);
}
