/*
 * Exercises the settings page from the home screen: the sound and vibration toggles, the link
 * buttons, the panel height and closing by touch. The fixture owns a temporary data directory that
 * outlives the game, so starting twice in one test acts as a restart on the same save. Start has
 * to run first, as it builds the game, replaces the browser by a recorder and brings up the main
 * menu; Open and Close then tap their way in and out of the page.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/platform/url_opener.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "framework/audio/audio_controller.h"
#include "framework/haptic/haptic.h"
#include "puzzle/flow/game_controller.h"
#include "screens/controller/ui_controller.h"
#include "screens/menu/ui_main_menu.h"
#include "screens/settings/settings_links.h"
#include "screens/settings/ui_settings.h"
#include "startup/save/save_controller.h"
#include "tests/support/game_harness.h"
#include "tests/support/panel_taps.h"
#include "tests/support/save_fixtures.h"

using namespace engine;
using testing_support::GameHarness;

namespace {

struct SettingsPage : ::testing::Test {
  save_fixtures::TempDir dir;
  std::unique_ptr<GameHarness> game;
  std::vector<std::string> opened;

  // The home page, with every address the game opens recorded instead of reaching a browser.
  void Start() {
    // The previous game is gone before the next one opens the same data directory.
    game.reset();
    game = std::make_unique<GameHarness>(testing_support::GameHarnessOptions{.dataDir = dir.path()});
    ASSERT_TRUE(game->Ok());
    ASSERT_TRUE(game->StepUntil([] { return UIController::Instance() != nullptr; }, 900));
    // Returning true reports the address as opened, so the game takes its normal path without a
    // browser.
    SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    // The game may come up in a level or on the menu, so the wait accepts either. From a level it
    // is sent to the menu, and only the wait after that is asserted.
    game->StepUntil([] { return GameController::IsGameActive() || UIController::IsDisplayed<UIMainMenu>(); }, 900);
    if (!UIController::IsDisplayed<UIMainMenu>()) GameController::ReturnToMenu();
    ASSERT_TRUE(game->StepUntil([] { return UIController::IsDisplayed<UIMainMenu>(); }, 300));
  }
  UISettings* Page() { return UIController::GetPage<UISettings>(); }
  bool Tap(Button* b) { return testing_support::TapWhenUsable(*game, b); }
  // Succeeds only once the close button can be tapped, which is later than the page being
  // displayed, so a test can tap right after it without hitting a page still sliding in.
  bool Open() {
    auto* gear = UIController::GetPage<UIMainMenu>()->gameObject()->GetComponentInChildren<SettingsPanelButton>();
    return gear && Tap(gear->Button()) &&
           game->StepUntil([this] { return testing_support::ButtonUsable(Page()->closeButton); }, 120);
  }
  bool Close() {
    return Tap(Page()->closeButton) && game->StepUntil([] { return !UIController::IsDisplayed<UISettings>(); }, 120);
  }
};

std::string PathOf(const std::string& fileUrl) { return fileUrl.substr(std::string("file://").size()); }

}  // namespace

TEST_F(SettingsPage, SoundAndVibrationTurnedOffStayOffAfterARestart) {
  Start();
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Page()->SoundToggle()->isActive);
  ASSERT_TRUE(Page()->HapticToggle()->isActive);
  ASSERT_TRUE(Tap(Page()->SoundToggle()->Button()));
  ASSERT_TRUE(Tap(Page()->HapticToggle()->Button()));
  // One toggle governs both audio types, so music and sound must both be silent.
  EXPECT_EQ(AudioController::GetVolume(AudioType::Music), 0.0f);
  EXPECT_EQ(AudioController::GetVolume(AudioType::Sound), 0.0f);
  EXPECT_FALSE(Haptic::IsActive());
  EXPECT_TRUE(Page()->SoundToggle()->stateMark->gameObject()->ActiveSelf()) << "drawn off";
  ASSERT_TRUE(Close());
  // Saved here because the next Start destroys this game, and the new one knows only what is on
  // disk.
  SaveController::Save(true, false);

  Start();
  EXPECT_EQ(AudioController::GetVolume(AudioType::Sound), 0.0f);
  EXPECT_FALSE(Haptic::IsActive());
  ASSERT_TRUE(Open());
  EXPECT_FALSE(Page()->SoundToggle()->isActive);
  EXPECT_FALSE(Page()->HapticToggle()->isActive);
  // One music track turned up elsewhere: the universal toggle is on only with every type at full.
  AudioController::SetVolume(AudioType::Music, 1.0f);
  EXPECT_FALSE(Page()->SoundToggle()->isActive);
  // From the mixed state, music at full and sound at 0, the toggle counts as off, so a tap turns
  // everything on.
  ASSERT_TRUE(Tap(Page()->SoundToggle()->Button()));
  EXPECT_EQ(AudioController::GetVolume(AudioType::Sound), 1.0f);
  EXPECT_TRUE(Page()->SoundToggle()->isActive);
  ASSERT_TRUE(Tap(Page()->HapticToggle()->Button()));
  EXPECT_TRUE(Haptic::IsActive());
}

TEST_F(SettingsPage, LinkButtonsOpenTheShippedPagesAsLocalFiles) {
  Start();
  ASSERT_TRUE(Open());
  struct Case {
    const char* name;
    SettingsButtonBase* button;
    const char* file;
  };
  const Case cases[] = {
      {"privacy", Page()->Privacy(), "privacy.html"},
      {"terms", Page()->Terms(), "terms.html"},
      {"about", Page()->About(), "about.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied per case, so the count of one below belongs to this tap alone.
    opened.clear();
    ASSERT_TRUE(Tap(c.button->Button()));
    ASSERT_EQ(opened.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(opened[0].rfind("file:///", 0), 0u) << opened[0];
    std::filesystem::path file = PathOf(opened[0]);
    EXPECT_EQ(file.filename(), c.file);
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
  }
  EXPECT_EQ(SettingsLinks::Resolve("https://example.org/p"), "https://example.org/p") << "web addresses as they stand";
  // The space becomes %20 and the é becomes its two UTF-8 bytes, C3 and A9, while the slashes stay
  // as separators.
  EXPECT_EQ(FileUrl("/a b/é.html"), "file:///a%20b/%C3%A9.html");
}

TEST_F(SettingsPage, LinksSwitchedOffOrEmptyHideTheirButtonsAndThePanelShrinks) {
  Start();
  ASSERT_TRUE(Open());
  float full = Page()->PanelHeight();
  SettingsLinks links;
  // The switch covers privacy and terms; the about button does not depend on it.
  links.isActive = false;
  Page()->ApplyLinks(links);
  EXPECT_FALSE(Page()->Privacy()->gameObject()->ActiveInHierarchy());
  EXPECT_FALSE(Page()->Terms()->gameObject()->ActiveInHierarchy());
  EXPECT_TRUE(Page()->About()->gameObject()->ActiveInHierarchy());
  float twoLess = Page()->PanelHeight();
  EXPECT_LT(twoLess, full);
  // Fresh links bring back the defaults, so only the emptied terms link hides a row this time.
  links = SettingsLinks();
  links.termsOfUseLink = "";
  Page()->ApplyLinks(links);
  EXPECT_TRUE(Page()->Privacy()->gameObject()->ActiveInHierarchy());
  EXPECT_FALSE(Page()->Terms()->gameObject()->ActiveInHierarchy());
  // Say the full panel is 600 high and 400 with two rows hidden. With one hidden it must be 500,
  // as 500 - 400 equals (600 - 400) / 2.
  EXPECT_FLOAT_EQ(Page()->PanelHeight() - twoLess, (full - twoLess) / 2) << "each hidden row takes its height away";
}

TEST_F(SettingsPage, ATouchOnTheBackdropClosesThePageAndTapsDuringItsSlidesLeaveNothingOpen) {
  Start();
  ASSERT_TRUE(Open());
  // A point close to the corner of the screen, where the backdrop is touched and not the panel.
  game->Tap({20, 20});
  game->Step(2);
  EXPECT_TRUE(game->StepUntil([] { return !UIController::IsDisplayed<UISettings>(); }, 60));
  auto* gear = UIController::GetPage<UIMainMenu>()->gameObject()->GetComponentInChildren<SettingsPanelButton>();
  for (int f = 0; f < 60; ++f) {
    game->Tap(f % 2 ? testing_support::ButtonCenter(Page()->closeButton) : testing_support::ButtonCenter(gear->Button()));
    // Gear and close alternate while the gaps run 1, 2, 3 frames. The two cycles have different
    // lengths, so within six taps each button is followed by each gap.
    game->Step(1 + f % 3);
  }
  game->Step(60);
  // Where the storm ends is left open. If the page is showing, it must still close in the normal
  // way.
  if (UIController::IsDisplayed<UISettings>()) {
    ASSERT_TRUE(Close());
  }
  EXPECT_FALSE(UIController::IsDisplayed<UISettings>());
  EXPECT_TRUE(UIController::IsDisplayed<UIMainMenu>());
  EXPECT_FALSE(UIController::IsPopupOpened());
  EXPECT_TRUE(Open()) << "opens again";
}
