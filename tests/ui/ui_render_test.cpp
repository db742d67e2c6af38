// UI drawn headless: filled images, canvas group alpha, masks and text.
#include <gtest/gtest.h>

#include "engine/render/graphics.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/render_fixtures.h"

using namespace engine;
using namespace testing_support;

namespace {
// A 400x400 screen with a 400x400 canvas: one canvas unit per pixel.
struct UiScreen : ::testing::Test {
  std::unique_ptr<App> app = MakeHeadlessApp(400, 400);
  Canvas* canvas = nullptr;
  void SetUp() override {
    ASSERT_TRUE(app);
    MakeCamera(5, Color::Black());
    canvas = MakeCanvas("c", {400, 400});
  }
  Image* AddImage(GameObject* parent, Vec2 anchor, Vec2 size, Color color) {
    GameObject* g = MakeUiObject(parent, "img", anchor, size);
    g->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
    auto* img = g->AddComponent<Image>();
    img->SetColor(color);
    return img;
  }
  Color32 Pixel(int x, int y) { return app->graphics().ReadPixel(x, y); }
  // Screen pixel of a canvas point (y up).
  Color32 At(float x, float y) { return Pixel(static_cast<int>(x), static_cast<int>(399 - y)); }
};
}  // namespace

TEST_F(UiScreen, FilledImagesShowTheirFillAmount) {
  SpritePtr white = MakeSquareSprite(100, Color::White());
  Image* h = AddImage(canvas->gameObject(), {0.25f, 0.75f}, {100, 100}, Color::White());
  h->SetSprite(white);
  h->SetType(Image::Type::Filled);
  h->SetFillMethod(Image::FillMethod::Horizontal);
  h->SetFillAmount(0.3f);
  Image* v = AddImage(canvas->gameObject(), {0.75f, 0.75f}, {100, 100}, Color::White());
  v->SetSprite(white);
  v->SetType(Image::Type::Filled);
  v->SetFillMethod(Image::FillMethod::Vertical);
  v->SetFillOrigin(Image::Origin::Top);
  v->SetFillAmount(0.5f);
  Image* radial = AddImage(canvas->gameObject(), {0.25f, 0.25f}, {100, 100}, Color::White());
  radial->SetSprite(white);
  radial->SetType(Image::Type::Filled);
  radial->SetFillMethod(Image::FillMethod::Radial360);
  radial->SetFillOrigin(Image::Origin::Top);
  radial->SetFillAmount(0.25f);  // a clockwise quarter from the top: the top-right quadrant
  Image* plain = AddImage(canvas->gameObject(), {0.75f, 0.25f}, {100, 100}, Color(1, 0, 0, 1));
  plain->SetType(Image::Type::Filled);
  plain->SetFillAmount(0.5f);
  app->StepFrame();
  app->SaveScreenshot(OutputPath("ui_fills.png"));
  // Horizontal: x 50..150 filled up to 80.
  EXPECT_EQ(At(60, 300).r, 255);
  EXPECT_EQ(At(75, 300).r, 255);
  EXPECT_EQ(At(85, 300).r, 0);
  // Vertical from the top: y 250..350, filled down to 300.
  EXPECT_EQ(At(300, 340).r, 255);
  EXPECT_EQ(At(300, 310).r, 255);
  EXPECT_EQ(At(300, 290).r, 0);
  // Radial quarter: top-right of the centre (100, 100) only.
  EXPECT_EQ(At(130, 130).r, 255);
  EXPECT_EQ(At(70, 130).r, 0);
  EXPECT_EQ(At(130, 70).r, 0);
  EXPECT_EQ(At(70, 70).r, 0);
  // No sprite: a filled plain colour.
  EXPECT_EQ(At(260, 100).r, 255);
  EXPECT_EQ(At(340, 100).r, 0);
  radial->SetFillAmount(0.75f);
  app->StepFrame();
  EXPECT_EQ(At(130, 70).r, 255);
  EXPECT_EQ(At(70, 70).r, 255);
  EXPECT_EQ(At(70, 130).r, 0);
}

TEST_F(UiScreen, CanvasGroupsMultiplyAlphaAndMasksClip) {
  GameObject* outer = MakeUiObject(canvas->gameObject(), "outer", {0.5f, 0.5f}, {400, 400});
  outer->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  GameObject* inner = MakeUiObject(outer, "inner", {0.5f, 0.5f}, {400, 400});
  auto* innerGroup = inner->AddComponent<CanvasGroup>();
  innerGroup->SetAlpha(0.5f);
  AddImage(inner, {0.25f, 0.5f}, {100, 100}, Color::White());
  // A masked area: the child is larger than its mask and only shows inside it.
  GameObject* clip = MakeUiObject(canvas->gameObject(), "clip", {0.75f, 0.5f}, {60, 60});
  clip->AddComponent<RectMask>();
  AddImage(clip, {0.5f, 0.5f}, {200, 200}, Color(0, 1, 0, 1));
  app->StepFrame();
  EXPECT_NEAR(At(100, 200).r, 64, 2);  // white at 0.25 over black
  EXPECT_EQ(At(300, 200).g, 255);
  EXPECT_EQ(At(300, 240).g, 0);
  EXPECT_EQ(At(250, 200).g, 0);
  innerGroup->SetIgnoreParentGroups(true);
  app->StepFrame();
  EXPECT_NEAR(At(100, 200).r, 128, 2);
  outer->GetComponent<CanvasGroup>()->SetAlpha(0);
  innerGroup->SetIgnoreParentGroups(false);
  app->StepFrame();
  EXPECT_EQ(At(100, 200).r, 0);
}

TEST_F(UiScreen, TextIsDrawnInItsColoursAndCachedUntilItChanges) {
  GameObject* g = MakeUiObject(canvas->gameObject(), "t", {0.5f, 0.5f}, {380, 120});
  auto* text = g->AddComponent<Text>();
  text->SetFont("fonts/Lato-Black.ttf");
  text->SetFontSize(60);
  text->SetAlignment(Text::Anchor::MiddleCenter);
  text->SetColor(Color(1, 1, 1, 1));
  text->SetText("AAA <color=#FF0000>BBB</color>");
  app->StepFrame();
  app->SaveScreenshot(OutputPath("ui_text.png"));
  // Count pure white and pure red pixels, left and right of the centre.
  auto count = [&](Color32 want, int x0, int x1) {
    int n = 0;
    for (int y = 140; y < 260; ++y)
      for (int x = x0; x < x1; ++x)
        if (Pixel(x, y).MaxDifference(want) <= 10) ++n;
    return n;
  };
  EXPECT_GT(count({255, 255, 255, 255}, 0, 200), 300);
  EXPECT_EQ(count({255, 0, 0, 255}, 0, 170), 0);
  EXPECT_GT(count({255, 0, 0, 255}, 200, 400), 300);
  EXPECT_EQ(text->RenderCount(), 1);
  // Alpha fades and repeated frames reuse the texture; text, size and colour changes do not.
  text->SetColor(Color(1, 1, 1, 0.5f));
  app->StepFrame();
  app->StepFrame();
  EXPECT_EQ(text->RenderCount(), 1);
  text->SetText("AAA");
  app->StepFrame();
  EXPECT_EQ(text->RenderCount(), 2);
  text->SetColor(Color(0, 0, 1, 0.5f));
  app->StepFrame();
  EXPECT_EQ(text->RenderCount(), 3);
  text->SetFontSize(30);
  app->StepFrame();
  EXPECT_EQ(text->RenderCount(), 4);
  // A larger window renders glyphs at the larger pixel size.
  float before = text->CachedTexture()->Height();
  app->SetWindowSize(800, 800);
  app->StepFrame();
  EXPECT_EQ(text->RenderCount(), 5);
  EXPECT_NEAR(text->CachedTexture()->Height(), before * 2, 4);
}

TEST_F(UiScreen, TextWrapsMeasuresAndFits) {
  GameObject* g = MakeUiObject(canvas->gameObject(), "t", {0.5f, 0.5f}, {200, 300});
  auto* text = g->AddComponent<Text>();
  text->SetFontSize(30);
  text->SetText("one two three four five six");
  float oneLine = text->PreferredWidth();
  EXPECT_GT(oneLine, 200);
  float wrapped = text->PreferredHeight();
  text->SetWrap(false);
  EXPECT_GT(wrapped, text->PreferredHeight() * 2);
  text->SetWrap(true);
  text->SetText("A much longer sentence that will not fit in a small box at this size");
  text->SetBestFit(10, 60);
  g->GetComponent<RectTransform>()->SetSizeDelta({200, 60});
  app->StepFrame();
  EXPECT_LT(text->DrawnFontSize(), 30);
  EXPECT_GE(text->DrawnFontSize(), 10);
}

TEST_F(UiScreen, ALabelWhoseTextChangesDrawsWhatAFreshLabelDraws) {
  // Each label renders into the texture it already has; a shorter, longer, wrapped or emptied text
  // must leave no stale pixels or size behind, through our blitter and through SDL's own copies.
  auto label = [&](const std::string& name, float y) {
    GameObject* g = MakeUiObject(canvas->gameObject(), name, {0.5f, 0.5f}, {380, 90}, {0, y});
    auto* t = g->AddComponent<Text>();
    t->SetFontSize(34);
    t->SetAlignment(Text::Anchor::MiddleCenter);
    t->SetShadow(Color(0, 0, 0, 0.5f), {2, -2});
    return t;
  };
  Text* reused = label("reused", 100);
  Text* fresh = label("fresh", -100);
  auto rows = [&](int top) {
    std::vector<Color32> px;
    for (int y = top; y < top + 90; ++y)
      for (int x = 10; x < 390; ++x) px.push_back(Pixel(x, y));
    return px;
  };
  const char* texts[] = {"0:59", "Level 12", "1", "<color=#FFD700>+1,250</color> coins for a long sentence", "", "9:58"};
  for (bool prepared : {true, false}) {
    SCOPED_TRACE(prepared ? "prepared" : "SDL");
    app->graphics().device()->SetPreparedSprites(prepared);
    for (const char* s : texts) {
      SCOPED_TRACE(s);
      reused->SetText(s);
      fresh->gameObject()->SetActive(false);
      fresh = label("fresh", -100);
      fresh->SetText(s);
      app->StepFrame();
      EXPECT_EQ(rows(55), rows(255));
    }
  }
}
