// Draws a small scene headless (sprites, a plank with drilled holes, UI text) and checks its pixels.
#include <gtest/gtest.h>

#include "engine/platform/app.h"
#include "engine/render/graphics.h"
#include "engine/render/painter.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/support/render_fixtures.h"

using namespace engine;
using namespace testing_support;

namespace {

constexpr Color kBackground{0.15f, 0.20f, 0.29f, 1};
constexpr Color kPlank{0.96f, 0.55f, 0.18f, 1};
constexpr Color kTextColor{1.0f, 0.82f, 0.25f, 1};

SpriteRenderer* AddSprite(const std::string& name, SpritePtr sprite, Vec3 position, int order = 0) {
  GameObject* go = GameObject::Create(name);
  go->transform().SetPosition(position);
  auto* r = go->AddComponent<SpriteRenderer>();
  r->SetSprite(std::move(sprite));
  r->SetSortingOrder(order);
  return r;
}

Vec2 ScreenOf(Camera* cam, Vec2 world) {
  Vec3 s = cam->WorldToScreenPoint({world.x, world.y, 0});
  return {s.x, s.y};
}

Color32 At(Graphics& g, Vec2 p) { return g.ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y)); }

}  // namespace

TEST(SceneRender, SpritesCutoutsSortingTintAndText) {
  auto app = MakeHeadlessApp(720, 1280);
  ASSERT_TRUE(app);
  Camera* cam = MakeCamera(6.4f, kBackground);  // 100 screen pixels per world unit

  // A board behind the lower planks.
  Painter board(620, 760);
  Path panel;
  panel.RoundedRect(10, 10, 600, 740, 48);
  board.DropShadow(panel, Color(0, 0, 0, 0.45f), {0, 8}, 14);
  board.Fill(panel, Paint::Linear({0, 10}, {0, 750}, Color::Hex(0xF3E6CF), Color::Hex(0xE2CFAE)));
  board.Stroke(panel, Color::Hex(0xB99A6B), {.width = 5});
  AddSprite("board", board.ToSprite(), {0, -1.6f, 1}, -10);

  // The plank under test: two holes drilled through, nothing but the background behind it.
  SpriteRenderer* plank = AddSprite("plank", MakePlankSprite(420, 96, kPlank), {0, 3.2f, 0});
  plank->AddCutout({-1.5f, 0}, 0.24f);
  plank->AddCutout({1.5f, 0}, 0.24f);

  // A turned plank over the board.
  SpriteRenderer* blue = AddSprite("blue plank", MakePlankSprite(460, 96, Color::Hex(0x3D8BFF)), {0, -0.8f, 0}, 1);
  blue->transform()->SetEulerAngles({0, 0, 18});
  blue->AddCutout({-1.7f, 0}, 0.24f);
  blue->AddCutout({1.7f, 0}, 0.24f);

  // Sorting: red is drawn above green by order, though green is nearer the camera.
  AddSprite("green", MakeSquareSprite(80, Color::Hex(0x2ECC71)), {-1.6f, -3.6f, -1}, 2);
  AddSprite("red", MakeSquareSprite(80, Color::Hex(0xE74C3C)), {-1.3f, -3.6f, 0}, 3);
  // Same order: the nearer one (smaller z) is on top.
  AddSprite("far", MakeSquareSprite(80, Color::Hex(0x9B59B6)), {0.2f, -3.6f, 2}, 2);
  AddSprite("near", MakeSquareSprite(80, Color::Hex(0xF1C40F)), {0.5f, -3.6f, 1}, 2);
  // Tint: a white square multiplied by teal.
  SpriteRenderer* tinted = AddSprite("tinted", MakeSquareSprite(80, Color::White()), {1.8f, -3.6f, 0}, 2);
  tinted->SetColor(Color::Hex(0x1ABC9C));

  Canvas* canvas = MakeCanvas("canvas");
  GameObject* title = MakeUiObject(canvas->gameObject(), "title", {0.5f, 1}, {900, 160}, {0, -60});
  auto* text = title->AddComponent<Text>();
  text->SetFont("fonts/Lato-Black.ttf");
  text->SetFontSize(110);
  text->SetAlignment(Text::Anchor::MiddleCenter);
  text->SetColor(kTextColor);
  text->SetOutline(Color::Hex(0x5A3B12), 5);
  text->SetText("Level 12");
  GameObject* button = MakeUiObject(canvas->gameObject(), "play", {0.5f, 0}, {560, 170}, {0, 120});
  auto* face = button->AddComponent<Image>();
  face->SetSprite(MakeButtonSprite(Color::Hex(0x4CD964)));
  face->SetType(Image::Type::Sliced);
  GameObject* label = MakeUiObject(button, "label", {0.5f, 0.5f}, {560, 170});
  auto* labelText = label->AddComponent<Text>();
  labelText->SetFont("fonts/Comfortaa-Bold.ttf");
  labelText->SetFontSize(76);
  labelText->SetAlignment(Text::Anchor::MiddleCenter);
  labelText->SetShadow(Color(0, 0.25f, 0, 0.45f), {0, -4});
  labelText->SetText("<color=#FFFFFF>PLAY</color> <color=#FFE066>+5</color>");

  app->StepFrame();
  Graphics& g = app->graphics();
  ASSERT_TRUE(g.SaveScreenshot(OutputPath("scene_render.png")));

  Color32 bg = Color32::From(kBackground);
  // Where a hole is cut the background shows; beside it, the plank.
  EXPECT_LE(At(g, ScreenOf(cam, {-1.5f, 3.2f})).MaxDifference(bg), 2);
  EXPECT_LE(At(g, ScreenOf(cam, {1.5f, 3.2f})).MaxDifference(bg), 2);
  Color32 beside = At(g, ScreenOf(cam, {-0.8f, 3.2f}));
  EXPECT_GT(beside.MaxDifference(bg), 60);
  EXPECT_GT(beside.r, beside.b + 80);  // orange
  // The turned plank's hole shows the board, not the plank.
  Vec2 hole = Vec2{-1.7f, 0}.Rotated(18) + Vec2{0, -0.8f};
  Color32 boardSeen = At(g, ScreenOf(cam, hole));
  EXPECT_GT(boardSeen.r, 200);
  EXPECT_GT(boardSeen.g, 180);
  EXPECT_LT(boardSeen.b, 225);
  // Far from the plank's blue, which fills the plank just beside the hole.
  const Color32 plankBlue{0x3D, 0x8B, 0xFF, 255};
  EXPECT_GT(boardSeen.MaxDifference(plankBlue), 120);
  Color32 besideHole = At(g, ScreenOf(cam, Vec2{-1.1f, 0}.Rotated(18) + Vec2{0, -0.8f}));
  EXPECT_LE(besideHole.MaxDifference(plankBlue), 40) << int(besideHole.r) << "," << int(besideHole.g) << "," << int(besideHole.b);
  // Order beats depth; with equal order the nearer one is on top; the tint multiplies.
  EXPECT_LE(At(g, ScreenOf(cam, {-1.45f, -3.6f})).MaxDifference(Color32{0xE7, 0x4C, 0x3C, 255}), 3);
  EXPECT_LE(At(g, ScreenOf(cam, {0.35f, -3.6f})).MaxDifference(Color32{0xF1, 0xC4, 0x0F, 255}), 3);
  EXPECT_LE(At(g, ScreenOf(cam, {1.8f, -3.6f})).MaxDifference(Color32{0x1A, 0xBC, 0x9C, 255}), 3);

  // Text pixels inside the title rectangle, in the text's colour.
  Rect r = title->GetComponent<RectTransform>()->ScreenRect();
  int textPixels = 0;
  Color32 want = Color32::From(kTextColor);
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x)
      if (g.ReadPixel(x, y).MaxDifference(want) <= 8) ++textPixels;
  EXPECT_GT(textPixels, 1500);
  EXPECT_EQ(text->RenderCount(), 1);
}
