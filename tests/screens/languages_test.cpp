// The game's pages in the language the platform asks for: texts from the language tables, labels in
// that language's font. The Simplified Chinese pages are written next to the test binary for a look.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/format.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/localisation/language_manager.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "screens/controller/ui_controller.h"
#include "cash_rewards/ui_money_gift.h"
#include "screens/end/ui_complete.h"
#include "screens/end/ui_game_over.h"
#include "screens/game/ui_game.h"
#include "screens/ui/game_texts.h"
#include "screens/ui/ui_kit.h"
#include "tests/support/board_fixtures.h"
#include "tests/support/game_harness.h"
#include "tests/support/ui_taps.h"
#include "tests/support/render_fixtures.h"

using namespace engine;
using testing_support::GameHarness;
using testing_support::StageBuilder;

namespace {
// Builds two levels of one stage each. A stage has holes at x and x + 3 and one plank sitting on
// the first, so the second level's holes are at 1 and 4. The timer is the countdown in seconds,
// and a small value makes the level end by itself.
std::shared_ptr<LevelDatabase> LanguageTestLevels(float timer) {
  auto stage = [timer](float x) {
    StageBuilder b;
    b.Hole(x, 0, true).Hole(x + 3, 0).Plank(PlankType::Custom_shape_Dot, 0, {x, 0}, 0, {{0, 0}}).Timer(timer);
    return b.Build();
  };
  return testing_support::MakeDatabase({{stage(0)}, {stage(1)}});
}

// Starts a game in the given locale and hands ownership to the caller. It uses EXPECT because
// googletest's ASSERT works only in functions returning void, so the harness is returned even when
// a check has failed.
std::unique_ptr<GameHarness> Play(const std::string& locale, float timer = 60) {
  auto game = std::make_unique<GameHarness>(
      testing_support::GameHarnessOptions{.database = LanguageTestLevels(timer), .locale = locale});
  EXPECT_TRUE(game->Ok());
  EXPECT_TRUE(game->WaitForBoard());
  return game;
}

}  // namespace

// British English and German both end up with the English texts, while the two Chinese locales
// each get their own table and font.
TEST(Languages, ThePlatformLocalePicksTheTextsAndTheFontOfEveryLabel) {
  struct Case {
    const char* locale;
    LanguageType language;
    const char* play;
    const char* shopTitle;  // an id the framework's table holds too: the game's text wins
    const char* cjkFont;  // empty: labels keep the fonts they were authored with
  } cases[] = {
      {"en-GB", LanguageType::English, "Play", "Coin Shop", ""},
      {"de-DE", LanguageType::English, "Play", "Coin Shop", ""},
      {"zh-CN", LanguageType::SimplifiedChinese, "\xE5\xBC\x80\xE5\xA7\x8B", "\xE9\x87\x91\xE5\xB8\x81\xE5\x95\x86\xE5\xBA\x97",
       "fonts/NotoSansCJKsc-Bold-subset.otf"},
      {"zh-TW", LanguageType::TraditionalChinese, "\xE9\x96\x8B\xE5\xA7\x8B", "\xE9\x87\x91\xE5\xB9\xA3\xE5\x95\x86\xE5\xBA\x97",
       "fonts/NotoSansCJKtc-Bold-subset.otf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    // The locale is given when the game is built, so each case needs a new one. The old game is
    // destroyed at the end of the pass.
    auto game = Play(c.locale);
    ASSERT_TRUE(LanguageManager::Exists());
    EXPECT_EQ(LanguageManager::Instance()->ActiveLanguageType(), c.language);
    EXPECT_EQ(GameText("play"), c.play);
    EXPECT_EQ(GameText("shop_title"), c.shopTitle);
    std::vector<Text*> labels;
    // Every page's labels, under the canvas all pages share.
    UIController::GetPage<UIGame>()->gameObject()->Parent()->GetComponentsInChildren(labels, true);
    // Without this, an empty list would let the loop below pass without checking a single label.
    ASSERT_FALSE(labels.empty());
    for (const Text* t : labels) {
      if (*c.cjkFont) {
        EXPECT_EQ(t->font(), c.cjkFont) << t->gameObject()->Name() << " [" << t->text() << "] under " << t->gameObject()->transform().Parent()->gameObject()->Name();
      } else {
        // Authored labels use one of three fonts, so any of them is accepted here, whereas a
        // Chinese label must use exactly the font of its case.
        EXPECT_TRUE(t->font() == ui::kTitleFont || t->font() == ui::kHeavyFont || t->font() == ui::kBodyFont)
            << t->gameObject()->Name() << " " << t->font();
      }
    }
    // English is compared with a fixed text, which also tests the pattern and its number. Chinese
    // is compared with the pattern from its own table, filled in with 1.
    EXPECT_EQ(UIController::GetPage<UIGame>()->LevelText()->text(),
              c.language == LanguageType::English ? "Level 1" : Format(GameText("level_label"), 1));
  }
}

TEST(Languages, SimplifiedChinesePagesAreDrawn) {
  {
    // The inner block destroys this game before the one with the short countdown is started.
    auto game = Play("zh-CN");
    game->Step(30);
    EXPECT_TRUE(game->SaveScreenshot(testing_support::OutputPath("zh_hans_game.png")));
    Rect replay = UIController::GetPage<UIGame>()->ReplayButton()->GetComponent<RectTransform>()->ScreenRect();
    // Taps the middle of the button: one starting at 100 and 60 wide is hit at 130.
    game->Tap({replay.x + replay.width * 0.5f, replay.y + replay.height * 0.5f});
    game->Step(40);
    EXPECT_TRUE(UIController::GetPage<UIGame>()->ReplayPopup()->IsOpened());
    EXPECT_TRUE(game->SaveScreenshot(testing_support::OutputPath("zh_hans_replay_offer.png")));
    // The offer is closed and given 40 frames to leave, so it is out of the later pictures.
    UIController::GetPage<UIGame>()->ReplayPopup()->Hide();
    game->Step(40);
    // The level has one stage, so removing its active planks wins it and leads to the money gift.
    for (PlankBehavior* p : LevelController::GetStageLoader()->Planks)
      if (p->gameObject()->ActiveSelf()) p->DestroyPlank();
    ASSERT_TRUE(game->StepUntil([] { return UIController::IsDisplayed<UIMoneyGift>(); }, 600));
    game->Step(400);
    EXPECT_TRUE(game->SaveScreenshot(testing_support::OutputPath("zh_hans_money_gift.png")));
    ASSERT_TRUE(testing_support::PassMoneyGift(*game));
    game->Step(300);
    EXPECT_TRUE(game->SaveScreenshot(testing_support::OutputPath("zh_hans_complete.png")));
  }
  // A two-second countdown runs out after about 120 frames, well within the 600 allowed, and
  // brings up the game-over page without any play.
  auto game = Play("zh-CN", 2);
  ASSERT_TRUE(game->StepUntil([] { return UIController::IsDisplayed<UIGameOver>(); }, 600));
  game->Step(120);
  EXPECT_TRUE(game->SaveScreenshot(testing_support::OutputPath("zh_hans_game_over.png")));
}
