/*
 * Drives the skin store page through the whole game, mostly by tapping buttons at their screen
 * positions and stepping frames until something shows. The fixture starts a game on a save folder,
 * opens the store from the main menu and finds cells by product id. The tests follow a purchase
 * from the cell through currency, registry and save to the planks on the board. Others watch when
 * skin art and store pictures are freed and made again, at what size they are made, and whether
 * cells stay aligned while scrolling. Fixture fields such as the window size and data folder are
 * read by Start, so they must be set before it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ads/ads_manager.h"
#include "economy/currency_controller.h"
#include "economy/skins/skin_controller.h"
#include "economy/skins/skin_store_controller.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/platform/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/skins/default_skin.h"
#include "puzzle/skins/plank_skins_database.h"
#include "puzzle/skins/skin_preview.h"
#include "puzzle/skins/skins_manager.h"
#include "screens/controller/ui_controller.h"
#include "screens/menu/ui_main_menu.h"
#include "screens/store/ui_skin_store.h"
#include "tests/support/board_fixtures.h"
#include "tests/support/game_harness.h"
#include "tests/support/render_fixtures.h"
#include "tests/support/save_fixtures.h"

using namespace engine;
using testing_support::GameHarness;
using testing_support::GameHarnessOptions;

namespace {
// Taps go to a point on the screen instead of calling the button, so they pass through input and
// layout as a player's would.
Vec2 ButtonCentre(Button* b) {
  Rect r = b->GetComponent<RectTransform>()->ScreenRect();
  return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// The scale test leaves out a button that is still growing into place: it counts as shown only
// once it is practically at full size.
bool Shown(Button* b) {
  return b->gameObject()->ActiveInHierarchy() && b->GetComponent<RectTransform>()->GetCanvas()->IsVisible() &&
         b->gameObject()->transform().LocalScale().x > 0.99f;
}

struct SkinStore : ::testing::Test {
  save_fixtures::TempDir dir;
  std::unique_ptr<GameHarness> game;
  int width = 720, height = 1280;
  std::string dataDir;
  bool picturesAhead = false;

  // A test's service may refer to local variables of that test, which are gone by now, so it is
  // removed before the game is torn down with the members.
  ~SkinStore() override {
    if (game) AdsManager::SetRewardedService(nullptr);
  }
  // Also serves as a restart: a second call ends the running game and starts another on the same
  // folder, so progress has to come back from the save. It returns void because the ASSERT macros
  // leave the function without a value.
  void Start(std::shared_ptr<LevelDatabase> db = nullptr) {
    game.reset();
    GameHarnessOptions o;
    // Without a database of its own, a test plays on the largest shipped stage.
    o.database = db ? db : testing_support::LargestShippedStage();
    o.dataDir = dataDir.empty() ? dir.path() : dataDir;
    o.width = width;
    o.height = height;
    o.storePicturesAhead = picturesAhead;
    game = std::make_unique<GameHarness>(o);
    ASSERT_TRUE(game->Ok());
    ASSERT_TRUE(game->WaitForBoard());
  }
  UISkinStore* Page() { return UIController::GetPage<UISkinStore>(); }
  void OpenStore() {
    GameController::ReturnToMenu();
    auto* menu = UIController::GetPage<UIMainMenu>();
    ASSERT_TRUE(game->StepUntil([&] { return Shown(menu->Skins()) && menu->Skins()->IsInteractable(); }, 600));
    bool opened = false;
    // Hooked before the tap so that the event cannot be missed. Other pages may open as well, so
    // the handler only reacts to the store.
    int hook = UIController::PageOpened().Add([&](UIPage* page, std::type_index) { opened |= page == Page(); });
    game->Tap(ButtonCentre(menu->Skins()));
    ASSERT_TRUE(game->StepUntil([&] { return opened; }, 300)) << "the store reports itself open once its panel is in";
    UIController::PageOpened().Remove(hook);
  }
  // The cell of a product of the open tab.
  UISkinItem* Cell(const std::string& uniqueId) {
    // Takes a product's id, not a skin's, and sees only the open tab. It returns null for a
    // product of another tab, so tests switch tabs first and assert on the result.
    for (UISkinItem* c : Page()->Items())
      if (c->Data()->ProductData->uniqueId == uniqueId) return c;
    return nullptr;
  }
  // Taps whatever state the button is in, which allows a test to tap a disabled one. The three
  // frames give the tap time to take effect.
  void Tap(Button* b) {
    game->Tap(ButtonCentre(b));
    game->Step(3);
  }
  // Waits up to 600 frames for the button to be visible, full-sized and enabled, so a page still
  // animating in does not swallow the tap.
  void TapWhenUsable(Button* b) {
    ASSERT_TRUE(game->StepUntil([&] { return Shown(b) && b->IsInteractable(); }, 600));
    Tap(b);
  }
  const PlanksSkinData* BoardSkin() { return LevelController::GetSkinsManager()->Data(); }
  // The window size goes into the file name, for example skin_store_classic_720x1280.png, so runs
  // at different sizes do not overwrite each other.
  void Shot(const std::string& name) {
    game->Step(2);
    EXPECT_TRUE(game->SaveScreenshot(testing_support::OutputPath(name + "_" + std::to_string(width) + "x" +
                                                                 std::to_string(height) + ".png")));
  }
};
}  // namespace

TEST_F(SkinStore, CoinsBuyASkinOnlyWhenTheyCoverItAndTheBoardTakesItAtOnce) {
  Start();
  OpenStore();
  Shot("skin_store_classic");
  // 100 coins short of the wood skin's price of 300.
  CurrencyController::Set(CurrencyType::Coins, 200);
  UISkinItem* wood = Cell("planks_wood");
  ASSERT_TRUE(wood);
  Page()->InitStoreUI(false);  // the page follows the balance on its next rebuild
  EXPECT_FALSE(wood->button->IsInteractable());
  EXPECT_EQ(wood->costText->text(), "300");
  EXPECT_EQ(wood->costText->color(), wood->notAvailableCostColor);
  // Plain Tap on purpose: TapWhenUsable would wait for a button that stays disabled.
  Tap(wood->button);
  EXPECT_EQ(CurrencyController::Get(CurrencyType::Coins), 200) << "a tap on a skin the player cannot afford spends nothing";
  EXPECT_FALSE(SkinController::Instance()->IsSkinUnlocked("planks_wood"));

  // A video grants the store's coins; the price turns affordable and the cell clickable.
  AdsManager::SetRewardedService([](AdsManager::BoolCallback done) { done(true); });
  TapWhenUsable(Page()->CoinsForAds());
  // The video has to bring 100 coins, 200 + 100 = 300, which is exactly the price.
  ASSERT_TRUE(game->StepUntil([] { return CurrencyController::Get(CurrencyType::Coins) == 300; }, 300));
  game->Step(2);
  EXPECT_EQ(wood->costText->color(), wood->availableCostColor);
  TapWhenUsable(wood->button);
  EXPECT_EQ(CurrencyController::Get(CurrencyType::Coins), 0);
  EXPECT_TRUE(SkinController::Instance()->IsSkinSelected("planks_wood"));
  // Compares addresses: the board must use the very skin object that PlankSkinByStyle hands out,
  // not an equal copy.
  EXPECT_EQ(BoardSkin(), PlankSkinByStyle("wood").get()) << "selecting reloads the board's pools";
  EXPECT_TRUE(Cell("planks_wood")->IsSelected());
  EXPECT_FALSE(Cell("planks_wood")->costOutline->ActiveSelf());
  EXPECT_FALSE(Cell("planks_wood")->button->IsInteractable()) << "the selected cell does not react";

  // Back on the board, every plank shows the wood art.
  TapWhenUsable(Page()->Close());
  ASSERT_TRUE(game->StepUntil([] { return UIController::IsDisplayed<UIMainMenu>(); }, 300));
  TapWhenUsable(UIController::GetPage<UIMainMenu>()->Play());
  ASSERT_TRUE(game->WaitForBoard());
  const PlanksSkinData* woodArt = PlankSkinByStyle("wood").get();
  int planks = 0;
  for (PlankBehavior* p : LevelController::GetStageLoader()->Planks) {
    // Inactive planks are not in play and may carry any sprite. The count below proves that at
    // least one plank was checked.
    if (!p->gameObject()->ActiveSelf()) continue;
    ++planks;
    // A bar drawn longer than across shows the same picture sliced across its ends.
    const engine::SpritePtr art = woodArt->GetPlankSprite(p->plankSpriteType, p->Layer());
    ASSERT_TRUE(art && p->SpriteRenderer()->sprite());
    EXPECT_EQ(p->SpriteRenderer()->sprite()->texture(), art->texture());
  }
  EXPECT_GT(planks, 0);
}

TEST_F(SkinStore, ClosingItLetsTheOtherSkinsArtGoAndKeepsTheBoardsOwn) {
  Start();
  OpenStore();
  const PlanksSkinData* board = BoardSkin();
  ASSERT_EQ(board, DefaultPlankSkin().get());
  // Drawn for the store (it draws every skin ahead, to switch without a stall).
  std::weak_ptr<const PlanksSkinData> wood = PlankSkinByStyle("wood");
  ASSERT_FALSE(wood.expired());
  TapWhenUsable(Page()->Close());
  ASSERT_TRUE(game->StepUntil([] { return UIController::IsDisplayed<UIMainMenu>(); }, 300));
  EXPECT_TRUE(wood.expired()) << "a skin's art holds some 20 MB";
  EXPECT_EQ(DefaultPlankSkin().get(), board);
  EXPECT_EQ(BoardSkin(), board);
  // Asked for again (the store reopened), it is drawn anew.
  EXPECT_NE(PlankSkinByStyle("wood"), nullptr);
}

TEST_F(SkinStore, ThreeWatchedVideosUnlockASkinThatStaysSelectedAfterARestart) {
  Start();
  OpenStore();
  int played = 0;
  // played counts up with each video: 1 gives true, 2 gives false, 3 and 4 give true. The cell
  // therefore reads 1/3, 1/3, 2/3 and then becomes owned.
  AdsManager::SetRewardedService([&](AdsManager::BoolCallback done) { done(++played != 2); });  // the 2nd is skipped
  UISkinItem* candy = Cell("planks_candy_video");
  ASSERT_TRUE(candy);
  EXPECT_EQ(candy->costText->text(), "0/3");
  std::vector<std::string> seen;
  EXPECT_TRUE(Page()->ProductsScroll()->Enabled()) << "five products scroll";
  for (int i = 0; i < 4; ++i) {
    // Moves the list before the third tap so that the check after the loop can tell whether a
    // purchase resets the scroll position.
    if (i == 2) Page()->ProductsScroll()->SetHorizontalNormalizedPosition(0.3f);
    TapWhenUsable(candy->button);
    game->Step(3);
    // The price frame is hidden once the skin is owned, so its text is only read while the frame
    // is showing.
    seen.push_back(candy->costOutline->ActiveSelf() ? candy->costText->text() : "owned");
    if (i == 2) Shot("skin_store_video_progress");
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1/3", "1/3", "2/3", "owned"}));
  EXPECT_NEAR(Page()->ProductsScroll()->HorizontalNormalizedPosition(), 0.3f, 0.01f)
      << "a purchase redraws the cells where they were";
  EXPECT_TRUE(SkinController::Instance()->IsSkinSelected("planks_candy"));
  EXPECT_EQ(BoardSkin(), PlankSkinByStyle("candy").get());
  Shot("skin_store_unlocked");

  // The other tab sells candy for coins: it shows as owned there too.
  TapWhenUsable(Page()->Tabs()[1]->button);
  ASSERT_TRUE(Cell("planks_candy"));
  EXPECT_TRUE(Cell("planks_candy")->Data()->IsUnlocked());
  EXPECT_TRUE(Cell("planks_candy")->IsSelected());
  EXPECT_FALSE(Page()->ProductsScroll()->Enabled()) << "three products fit without scrolling";
  Shot("skin_store_bright");

  Start();  // quit and start again on the same save
  EXPECT_TRUE(SkinController::Instance()->IsSkinSelected("planks_candy"));
  EXPECT_EQ(BoardSkin(), PlankSkinByStyle("candy").get());
  // The video product is the fourth in the first tab. Its count must come back as 3 although one
  // of the four videos was skipped.
  EXPECT_EQ(SkinStoreController::Instance()->GetProducts(SkinStoreController::Instance()->GetTab(0))[3]
                ->ProductData->RewardedVideoWatchedAmount(),
            3);
}

TEST_F(SkinStore, EverySkinOnADenseStageAndTheStoreAtTwoWindowSizes) {
  for (auto [w, h] : {std::pair{720, 1280}, std::pair{900, 1200}}) {
    width = w;
    height = h;
    // Declared inside the loop, so the folder goes away at the end of each round. The game is
    // therefore reset at the bottom of the loop, while its folder still exists.
    save_fixtures::TempDir fresh;  // each size starts as a new player
    dataDir = fresh.path();
    Start();
    // The default comes last, so the store opens below with the default skin selected.
    for (const char* id : {"planks_wood", "planks_metal", "planks_candy", "planks_neon", "planks_clear_view",
                           "planks_default"}) {
      SkinController::Instance()->SelectSkin(id);
      ASSERT_TRUE(game->WaitForBoard());
      game->Step(30);
      Shot(std::string("skin_board_") + id);
    }
    AdsManager::SetRewardedService([](AdsManager::BoolCallback done) { done(true); });
    OpenStore();
    Shot("skin_store_classic");
    TapWhenUsable(Page()->Tabs()[1]->button);
    Shot("skin_store_bright");
    // Every video asked for completes, and after two taps neon has to be the selected skin.
    for (int i = 0; i < 2; ++i) TapWhenUsable(Cell("planks_neon")->button);
    game->Step(30);
    EXPECT_TRUE(SkinController::Instance()->IsSkinSelected("planks_neon"));
    Shot("skin_store_unlocked_neon");
    // Done by hand because the fixture's destructor only clears the service while a game exists,
    // and the next line ends it.
    AdsManager::SetRewardedService(nullptr);
    game.reset();
  }
}

TEST_F(SkinStore, CellsKeepTheirPlaceWithinAPixelWhileTheListIsDraggedAndCoasts) {
  // A finger moves by fractions of a pixel; the cells still land on the same sub-pixel phase on
  // every frame, so each of their pictures keeps its one on-screen size.
  Start();
  OpenStore();
  ScrollRect* scroll = Page()->ProductsScroll();
  // Collects the fractional part of the left and top edge of the cell, its picture and its price
  // background, six numbers per cell in a fixed order, so two snapshots can be compared entry by
  // entry.
  auto phases = [&] {
    std::vector<float> out;
    for (UISkinItem* c : Page()->Items())
      for (RectTransform* r : {c->GetComponent<RectTransform>(), c->productImage->GetComponent<RectTransform>(),
                               c->costBackground->GetComponent<RectTransform>()}) {
        Rect s = r->ScreenRect();
        out.push_back(s.x - std::floor(s.x));
        out.push_back(s.y - std::floor(s.y));
      }
    return out;
  };
  auto expectPhases = [&](const std::vector<float>& want, const std::string& when) {
    std::vector<float> now = phases();
    ASSERT_EQ(now.size(), want.size());
    for (size_t i = 0; i < now.size(); ++i) {
      // Phases wrap round at 1, so the shorter way round counts: 0.9995 and 0.0001 lie 0.9994
      // apart directly but only 0.0006 across the wrap, which is within the limit of 0.001.
      float d = std::fabs(now[i] - want[i]);
      EXPECT_LT(std::min(d, 1 - d), 1e-3f) << when << ", edge " << i;
    }
  };
  // Taken before any input, as the reference for every later frame.
  const std::vector<float> resting = phases();
  InputSystem& input = game->app().input();
  Rect view = scroll->GetComponent<RectTransform>()->ScreenRect();
  // Starts near the right edge to leave room for dragging left: 30 moves of 3.7 pixels add up to
  // 111.
  Vec2 at{view.xMax() - 60, view.y + view.height * 0.5f};
  input.QueuePointerMove(at);
  input.QueuePointerDown(at);
  game->Step();
  for (int i = 0; i < 30; ++i) {
    // A step that is not a whole number gives the pointer a different fraction from one frame to
    // the next, which would show up in the cells if they followed it exactly.
    at.x -= 3.7f;
    input.QueuePointerMove(at);
    game->Step();
    expectPhases(resting, "dragged " + std::to_string(i + 1) + " frames");
  }
  // Proves that the list really scrolled; cells that never moved would pass every phase check.
  EXPECT_GT(scroll->HorizontalNormalizedPosition(), 0.3f);
  // Let go while moving: it coasts to the end and springs back.
  input.QueuePointerUp(at);
  for (int i = 0; i < 60; ++i) {
    game->Step();
    expectPhases(resting, "coasting " + std::to_string(i + 1) + " frames");
  }
  // The wheel.
  input.QueueScroll(0.3f);
  game->Step();
  expectPhases(resting, "after a wheel step");
}

TEST_F(SkinStore, PlayLetsItsPicturesGoAndTheHomePageHasThemMadeAgain) {
  // Start copies this into the harness options, so setting it later would have no effect on the
  // running game.
  picturesAhead = true;
  Start();
  OpenStore();
  ASSERT_FALSE(Page()->Items().empty());
  // Weak pointers to the textures let the test see them freed without holding on to them.
  std::weak_ptr<const Texture> preview = Page()->PreviewImage()->sprite()->texture();
  std::weak_ptr<const Texture> cell = Page()->Items().front()->productImage->sprite()->texture();
  ASSERT_FALSE(preview.expired());
  TapWhenUsable(Page()->Close());
  ASSERT_TRUE(game->StepUntil([] { return UIController::IsDisplayed<UIMainMenu>(); }, 300));
  TapWhenUsable(UIController::GetPage<UIMainMenu>()->Play());
  ASSERT_TRUE(game->WaitForBoard());
  game->Step(2);
  EXPECT_TRUE(preview.expired()) << "the store's pictures hold some 12 MB in play";
  EXPECT_TRUE(cell.expired());

  // Back on the home page and into the store: every cell and the preview show a picture again.
  OpenStore();
  ASSERT_TRUE(Page()->PreviewImage()->sprite());
  EXPECT_GT(Page()->PreviewImage()->sprite()->texture()->Width(), 0);
  ASSERT_FALSE(Page()->Items().empty());
  for (UISkinItem* c : Page()->Items())
    if (c->Data()->SkinData) {
      // Only cells that sell a skin must have a picture; the condition above passes over the
      // others.
      EXPECT_TRUE(c->productImage->sprite()) << c->Data()->ProductData->uniqueId;
    }
}

TEST_F(SkinStore, ItsPicturesAreMadeAtTheScreensSizeAndAgainWhenTheWindowGrows) {
  picturesAhead = true;
  Start();
  OpenStore();
  // Both helpers look the page and its sprite up afresh on each call, so they see the new picture
  // and the new layout after the window changes.
  auto shownPixels = [&] { return Page()->PreviewImage()->GetComponent<RectTransform>()->ScreenRect().width; };
  auto pictureWidth = [&] { return Page()->PreviewImage()->sprite()->texture()->Width(); };
  // Made ahead on the home page at this window's size: less than half the pixels of a 1080-pixel one's.
  EXPECT_NEAR(pictureWidth(), shownPixels(), 2.0f);
  // The window is 720 pixels wide, two thirds of 1080, and a picture two thirds as wide and high
  // has 4/9 of the pixels, about 44 percent.
  EXPECT_LT(pictureWidth(), kSkinPreviewWidth);
  TapWhenUsable(Page()->Close());
  ASSERT_TRUE(game->StepUntil([] { return UIController::IsDisplayed<UIMainMenu>(); }, 300));
  // The window grows while the store is closed, so the existing picture no longer fits when the
  // page is opened again.
  Screen::SetResolution(1080, 1920);
  game->Step(3);
  auto* menu = UIController::GetPage<UIMainMenu>();
  TapWhenUsable(menu->Skins());
  ASSERT_TRUE(game->StepUntil([&] { return Page()->IsPageDisplayed(); }, 300));
  // Gives the page 30 frames to settle and show the picture made for the new size.
  game->Step(30);
  EXPECT_NEAR(pictureWidth(), shownPixels(), 2.0f) << "a picture made for the smaller window would show blurred";
  // At 1080 pixels wide the picture reaches its full width, which the smaller window stayed below.
  EXPECT_EQ(pictureWidth(), kSkinPreviewWidth);
}
