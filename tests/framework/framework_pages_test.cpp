// A settings page made of the framework's parts (language labels, theme colours, switches) drawn
// headless: both themes, Simplified Chinese, and a guide over it. The pictures land next to the test
// binary for a look; the checks read pixels back.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/graphics.h"
#include "engine/storage/paths.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/localisation/language_behaviour.h"
#include "framework/localisation/theme_behavior.h"
#include "framework/save/save_manager.h"
#include "framework/widgets/toggle_controller.h"
#include "tests/support/render_fixtures.h"
#include "tests/support/save_fixtures.h"
#include "tutorials/guides/guide_controller.h"
#include "tutorials/guides/guide_manager.h"
#include "tutorials/guides/guide_shapes.h"

using namespace engine;
using namespace testing_support;

namespace {

// Builds the page anew for each test, on a 1080x1920 canvas shown at 540x960. Members are
// initialised in the order written: the folder, then the app that stores into it, then the canvas
// that lives in the app. Destruction runs the other way, so the app is gone before its folder is
// removed.
struct Pages : ::testing::Test {
  save_fixtures::TempDir dir;
  // The comma operator sets the data path before the app is created, so nothing in the app starts
  // out with another folder.
  std::unique_ptr<App> app = (SetPersistentDataPath(dir.path()), MakeHeadlessApp(540, 960));
  Canvas* canvas = MakeCanvas("c", {1080, 1920});
  ThemeManager* themes = nullptr;
  LanguageManager* languages = nullptr;
  GameObject* panel = nullptr;
  GameObject* soundRow = nullptr;
  // The path is a global setting; clearing it keeps later tests from using a folder that is about
  // to disappear.
  ~Pages() override { SetPersistentDataPath(""); }

  void SetUp() override {
    GameObject* t = GameObject::Create("Themes");
    // Kept inactive until the themes are loaded, so the manager goes live with its data in place.
    t->SetActive(false);
    themes = t->AddComponent<ThemeManager>();
    // A fatal failure here makes gtest skip the test body, which would otherwise run without a
    // page.
    ASSERT_TRUE(themes->LoadThemes("settings/themes.json"));
    t->SetActive(true);
    GameObject* l = GameObject::Create("Languages");
    l->SetActive(false);
    languages = l->AddComponent<LanguageManager>();
    // Set while the object is still inactive, so the manager has its list of files when it is
    // activated.
    languages->LanguagePaths = {"languages/framework.json"};
    l->SetActive(true);
    // Comes last because the labels and themed graphics depend on both managers.
    BuildPage();
  }

  template <class G>
  G* Themed(GameObject* g, const std::string& item) {
    // The graphic is added before the behaviour that colours it, so the behaviour finds it on the
    // same object.
    auto* graphic = g->AddComponent<G>();
    g->AddComponent<ThemeGraphicBehaviour>()->ThemeId = item;
    return graphic;
  }
  Text* Label(GameObject* parent, const std::string& id, Vec2 anchor, Vec2 size, float fontSize, const std::string& item,
              Text::Anchor align = Text::Anchor::MiddleLeft) {
    // The id is both the object's name and its language key, which is how a test can find the
    // title again with FindChild("settings_title").
    GameObject* g = MakeUiObject(parent, id, anchor, size);
    auto* text = Themed<Text>(g, item);
    text->SetFontSize(fontSize);
    text->SetAlignment(align);
    // Keeps the text from catching touches meant for the controls.
    text->SetRaycastTarget(false);
    g->AddComponent<LanguageBehaviour>()->LanguageId = id;
    return text;
  }
  void BuildPage() {
    GameObject* root = canvas->gameObject();
    GameObject* bg = MakeUiObject(root, "Background", {0.5f, 0.5f}, {1080, 1920});
    Themed<Image>(bg, "Background");
    panel = MakeUiObject(root, "Panel", {0.5f, 0.5f}, {900, 1200});
    panel->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
    auto* face = Themed<Image>(panel, "Panel");
    face->SetSprite(MakeButtonSprite(Color::White()));
    face->SetType(Image::Type::Sliced);
    Label(panel, "settings_title", {0.5f, 0.92f}, {800, 120}, 72, "Title", Text::Anchor::MiddleCenter);
    const char* rows[] = {"settings_sound", "settings_music", "settings_vibration", "settings_theme"};
    for (int i = 0; i < 4; ++i) {
      // Row centres lie at 0.76, 0.62, 0.48 and 0.34 of the panel's height. On a 1200-unit panel
      // that is 168 units apart, which leaves 38 between rows 130 high.
      float y = 0.76f - i * 0.14f;
      GameObject* row = MakeUiObject(panel, std::string("row ") + rows[i], {0.5f, y}, {800, 130});
      row->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
      // Remembered as the target for the guide test.
      if (i == 0) soundRow = row;
      Label(row, rows[i], {0.3f, 0.5f}, {420, 100}, 52, "Text");
      GameObject* sw = MakeUiObject(row, "switch", {0.85f, 0.5f}, {160, 80});
      sw->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
      auto* toggle = sw->AddComponent<ToggleController>();
      toggle->onColorBg = Color::Hex(0x2EC4B6);
      toggle->offColorBg = Color::Hex(0xB8B0A6);
      toggle->toggleBgImage = sw->AddComponent<Image>();
      toggle->toggleBgImage->SetSprite(MakeButtonSprite(Color::White()));
      toggle->toggleBgImage->SetType(Image::Type::Sliced);
      GameObject* knob = MakeUiObject(sw, "knob", {0.5f, 0.5f}, {64, 64});
      knob->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
      knob->AddComponent<Image>()->SetSprite(MakeButtonSprite(Color::White()));
      toggle->handle = knob->GetComponent<RectTransform>();
      // The 64-unit knob moves 40 units either way from the centre. Its edge then reaches 72 of
      // the switch's 80-unit half width, leaving 8 units free.
      toggle->onPosX = 40;
      toggle->offPosX = -40;
      // Row 2, vibration, starts off and the others on, so one picture shows both looks of the
      // switch.
      toggle->isOn = i != 2;
    }
    GameObject* button = MakeUiObject(panel, "close", {0.5f, 0.12f}, {420, 140});
    button->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
    auto* buttonFace = Themed<Image>(button, "Button");
    buttonFace->SetSprite(MakeButtonSprite(Color::White()));
    buttonFace->SetType(Image::Type::Sliced);
    Label(button, "common_close", {0.5f, 0.5f}, {400, 120}, 60, "ButtonText", Text::Anchor::MiddleCenter);
  }
  // Takes canvas units and reads the pixel they fall on, cutting fractions off. It sees what has
  // been drawn, so step a frame after a change before calling it.
  Color32 Pixel(Vec2 canvasPoint) {
    Vec2 screen = canvas->CanvasToScreenPoint(canvasPoint);
    return app->graphics().ReadPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
  }
  // Asks the manager for the colour in the active theme, so the same check serves before and after
  // a theme switch. A missing item is reported as a failure, but the test goes on.
  Color32 ThemeColor(const std::string& item) {
    Color c;
    EXPECT_TRUE(themes->GetItemColor(item, c));
    return Color32::From(c);
  }
  void Shoot(const std::string& name) {
    // Draws one more frame first, so the picture and the pixel reads after it include changes made
    // just before the call.
    app->StepFrame();
    EXPECT_TRUE(app->SaveScreenshot(OutputPath(name)));
  }
};

}  // namespace

TEST_F(Pages, BothThemesColourThePage) {
  // Lets the new page start and settle before the first picture.
  for (int i = 0; i < 3; ++i) app->StepFrame();
  Shoot("framework_theme_light.png");
  // A point of the panel between the title and the first row.
  Vec2 inPanel{540 - 400, 960 + 420};
  // The centred 900x1200 panel covers x 90 to 990 and y 360 to 1560 on the canvas, so this point
  // shows bare background.
  Vec2 background{40, 40};
  EXPECT_LE(Pixel(inPanel).MaxDifference(ThemeColor("Panel")), 2);
  EXPECT_LE(Pixel(background).MaxDifference(ThemeColor("Background")), 2);
  themes->SetActiveTheme(1);
  Shoot("framework_theme_dark.png");
  EXPECT_EQ(themes->Themes()[1].name, "Dark");
  // The same point now has to match the new theme's colour; ThemeColor follows the switch too.
  EXPECT_LE(Pixel(inPanel).MaxDifference(ThemeColor("Panel")), 2);
  EXPECT_LE(Pixel(background).MaxDifference(ThemeColor("Background")), 2);
}

TEST_F(Pages, ThePageInSimplifiedChinese) {
  // Starts before the first frames, so a failed lookup during start-up is caught as well as one
  // during the language switch.
  LogCapture log;
  for (int i = 0; i < 3; ++i) app->StepFrame();
  languages->SetActiveLanguage(LanguageType::SimplifiedChinese);
  Shoot("framework_page_zh_hans.png");
  auto* title = panel->FindChild("settings_title")->GetComponent<Text>();
  EXPECT_EQ(title->text(), "设置");
  // The switch has to change the font along with the string.
  EXPECT_EQ(title->font(), "fonts/NotoSansCJKsc-Bold-subset.otf");
  // A texture shows that the text was really drawn, not just assigned.
  ASSERT_NE(title->CachedTexture(), nullptr);
  EXPECT_FALSE(log.Contains("Could not find"));
  // Goes straight from one Chinese variant to the other, so text left over from the first would
  // show.
  languages->SetActiveLanguage(LanguageType::TraditionalChinese);
  Shoot("framework_page_zh_hant.png");
  EXPECT_EQ(title->text(), "設定");
}

TEST_F(Pages, AGuideDarkensAllButItsTarget) {
  GameObject* m = MakeUiObject(canvas->gameObject(), "GuideMask", {0.5f, 0.5f}, {1080, 1920});
  m->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
  // Inactive while it is put together, so the controller does not start before its materials, hand
  // and dialog are assigned.
  m->SetActive(false);
  m->AddComponent<GuideMaskImage>();
  m->AddComponent<CircleGuide>();
  m->AddComponent<RectGuide>();
  auto* controller = m->AddComponent<GuideController>();
  controller->rectMat = std::make_shared<GuideMaskMaterial>();
  controller->circleMat = std::make_shared<GuideMaskMaterial>();
  // Black at 0.7 opacity leaves 0.3 of the colour beneath, the factor used in the pixel checks
  // below.
  controller->rectMat->color = controller->circleMat->color = Color(0, 0, 0, 0.7f);
  GameObject* hand = MakeUiObject(m, "Hand", {0.5f, 0.5f}, {90, 90});
  // The pivot is the upper left corner, so the hand hangs to the right of and below the point it
  // is placed at.
  hand->GetComponent<RectTransform>()->SetPivot({0, 1});
  hand->AddComponent<Image>()->SetSprite(MakeButtonSprite(Color::Hex(0xFFD166)));
  controller->tipHand = hand->GetComponent<RectTransform>();
  GameObject* box = MakeUiObject(m, "Dialog", {0, 0}, {760, 150});
  box->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
  auto* boxFace = box->AddComponent<Image>();
  boxFace->SetSprite(MakeButtonSprite(Color::White()));
  boxFace->SetType(Image::Type::Sliced);
  controller->dialog = box;
  controller->dialogRT = box->GetComponent<RectTransform>();
  GameObject* text = MakeUiObject(box, "Text", {0.5f, 0.5f}, {700, 120});
  controller->dialogContent = text->AddComponent<Text>();
  controller->dialogContent->SetFontSize(44);
  controller->dialogContent->SetAlignment(Text::Anchor::MiddleCenter);
  controller->dialogContent->SetColor(Color::Hex(0x5B3A1E));
  m->SetActive(true);

  // Created ahead of the guide manager, which keeps its counts in the save.
  GameObject::Create("SaveManager")->AddComponent<SaveManager>();
  GameObject* gm = GameObject::Create("GuideManager");
  // Held inactive until the canvas and controller are set. No settings path is given, so the
  // default one is read.
  gm->SetActive(false);
  auto* guides = gm->AddComponent<GuideManager>();
  guides->curCanvas = canvas;
  guides->guideController = controller;
  gm->SetActive(true);
  ASSERT_EQ(guides->Guides().Count(), 2u);  // the shipped guides
  soundRow->AddComponent<GuideItem>()->guideId = "guide_settings";
  // At 60 frames a second, 125 frames are about 2.08 s, just past the 2 s that the start and the
  // shrink take together.
  for (int i = 0; i < 125; ++i) app->StepFrame();  // 1.5 s start, 0.5 s shrink
  ASSERT_TRUE(guides->IsShowing());
  Shoot("framework_guide_overlay.png");
  EXPECT_EQ(controller->dialogContent->text(), "Sound and music are here");

  // The row is 800x130 around (540, 1272), so its rectangle runs from x 140 to 940 and from y 1207
  // to 1337.
  Rect row = soundRow->GetComponent<RectTransform>()->CanvasRect();
  Vec2 insideHole{row.x + 30, row.y + row.height / 2};  // panel colour, not darkened
  Vec2 outside{40, 40};                                  // darkened background
  Color32 bg = ThemeColor("Background");
  EXPECT_LE(Pixel(insideHole).MaxDifference(ThemeColor("Panel")), 2);
  Color32 dark = Pixel(outside);
  // A background channel of 200, for example, should read about 60; the tolerance absorbs blending
  // and rounding.
  EXPECT_NEAR(dark.r, bg.r * 0.3, 3);
  EXPECT_NEAR(dark.g, bg.g * 0.3, 3);
  // The hole ends at the margin (20 units) around the row: the panel just beyond it is darkened.
  Color32 panelColour = ThemeColor("Panel");
  // 10 units above the row is still within the margin and keeps the panel's colour; 34 units is 14
  // past the hole's edge and must be dark.
  EXPECT_NEAR(Pixel({row.x + 30, row.yMax() + 10}).r, panelColour.r, 3);
  EXPECT_NEAR(Pixel({row.x + 30, row.yMax() + 34}).r, panelColour.r * 0.3, 3);
}
