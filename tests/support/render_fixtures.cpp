/*
 * Supplies the pieces of a render or UI test: an app without a window, a main camera, sprites
 * painted in code, and small UI trees. The sprites are drawn in pixels and turned into world size
 * by a pixels-per-unit value, with the pivot in the middle. The scroll view is put together from
 * two objects made by MakeUiObject.
 */
#include "tests/support/render_fixtures.h"

#include "engine/platform/asset_path.h"
#include "engine/render/painter.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"

namespace testing_support {

using namespace engine;

// Null when the app fails to initialise, so a test checks the pointer before using it.
std::unique_ptr<App> MakeHeadlessApp(int width, int height) {
  AppOptions o;
  o.title = "test";
  o.width = width;
  o.height = height;
  o.headless = true;
  o.virtualClock = true;
  o.vsync = false;
  o.highDpi = false;
  o.targetFrameRate = -1;
  auto app = std::make_unique<App>(o);
  if (!app->Init()) return nullptr;
  return app;
}

Camera* MakeCamera(float orthographicSize, Color background) {
  GameObject* go = GameObject::Create("Main Camera");
  go->SetTag(Camera::kMainCameraTag);
  go->transform().SetPosition({0, 0, -10});
  auto* cam = go->AddComponent<Camera>();
  cam->SetOrthographicSize(orthographicSize);
  cam->SetBackgroundColor(background);
  return cam;
}

SpritePtr MakePlankSprite(int w, int h, Color color, float ppu) {
  Painter p(w, h);
  // The inset leaves room for the outer half of the 4-pixel outline. The radius is half the bar's
  // height, which makes the ends semicircles: h = 86 gives r = 40.
  float inset = 3, r = (h - 2 * inset) * 0.5f;
  Path bar;
  bar.RoundedRect(inset, inset, w - 2 * inset, h - 2 * inset, r);
  Color light = Color::Lerp(color, Color::White(), 0.25f), dark = Color::Lerp(color, Color::Black(), 0.15f);
  p.Fill(bar, Paint::Linear({0, inset}, {0, h - inset}, light, dark));
  Path shine;
  // Starts 0.6 r further in and is 1.2 r narrower, so the highlight stays centred: with r = 40 it
  // loses 24 pixels on each side.
  shine.RoundedRect(inset + r * 0.6f, inset + 4, w - 2 * inset - r * 1.2f, (h - 2 * inset) * 0.28f, r * 0.3f);
  p.Fill(shine, Color(1, 1, 1, 0.22f));
  p.Stroke(bar, Color::Lerp(color, Color::Black(), 0.45f), {.width = 4});
  return p.ToSprite({0.5f, 0.5f}, ppu);
}

SpritePtr MakeSquareSprite(int size, Color color, float ppu) {
  Painter p(size, size);
  Path sq;
  sq.Rectangle(0, 0, static_cast<float>(size), static_cast<float>(size));
  p.Fill(sq, color);
  return p.ToSprite({0.5f, 0.5f}, ppu);
}

SpritePtr MakeButtonSprite(Color color) {
  Painter p(96, 96);
  Path face;
  // The face leaves 8 pixels free below and 2 above, since the shadow is shifted by 4.
  face.RoundedRect(4, 2, 88, 86, 28);
  p.DropShadow(face, Color(0, 0, 0, 0.35f), {0, 4}, 6);
  p.Fill(face, Paint::Linear({0, 2}, {0, 88}, Color::Lerp(color, Color::White(), 0.3f), color));
  p.Stroke(face, Color::Lerp(color, Color::Black(), 0.35f), {.width = 3});
  // The 4-pixel margin and the 28-pixel radius add up to 32, so the side borders hold the full
  // width of the corners and stretching leaves it alone.
  return p.ToSprite({0.5f, 0.5f}, 100, {32, 32, 32, 32});
}

Canvas* MakeCanvas(const std::string& name, Vec2 reference, float match) {
  GameObject* go = GameObject::Create(name);
  go->AddComponent<RectTransform>();
  auto* canvas = go->AddComponent<Canvas>();
  canvas->SetReferenceResolution(reference);
  canvas->SetMatchWidthOrHeight(match);
  return canvas;
}

GameObject* MakeUiObject(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 position) {
  GameObject* go = GameObject::Create(name, parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->Place(anchor, size, position);
  return go;
}

ScrollRect* MakeScrollView(GameObject* parent, Vec2 viewSize, float contentHeight) {
  GameObject* view = MakeUiObject(parent, "view", {0, 0}, viewSize);
  view->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0));
  view->AddComponent<RectMask>();
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = MakeUiObject(view, "content", {0.5f, 1}, {viewSize.x, contentHeight});
  scroll->SetContent(content->GetComponent<RectTransform>());
  return scroll;
}

std::string OutputPath(const std::string& fileName) {
  std::string dir = ExecutableDir();
  // With no executable directory the path falls back to the current one, as in "./name.png".
  return (dir.empty() ? std::string(".") : dir) + "/" + fileName;
}

}  // namespace testing_support
