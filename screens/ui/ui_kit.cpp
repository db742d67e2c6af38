#include "screens/ui/ui_kit.h"

#include <map>

#include "engine/core/runtime.h"
#include "engine/render/painter.h"
#include "engine/render/path.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"

using namespace engine;

namespace ui {

namespace {
struct UiArt {
  SpritePtr panel, button, pill, dot;
  std::map<std::pair<uint32_t, uint32_t>, SpritePtr> gradients;
};
UiArt& Art() { return Runtime::Current().Static<UiArt>(); }

uint32_t Pack(Color c) {
  auto b = [](float v) { return static_cast<uint32_t>(mathf::Clamp01(v) * 255.0f + 0.5f); };
  return b(c.r) << 24 | b(c.g) << 16 | b(c.b) << 8 | b(c.a);
}
}  // namespace

Canvas* MakeCanvas(const std::string& name, int sortOrder) {
  GameObject* g = GameObject::Create(name);
  auto* canvas = g->AddComponent<Canvas>();
  canvas->SetReferenceResolution({1080, 1920});
  canvas->SetMatchWidthOrHeight(1);
  canvas->SetSortOrder(sortOrder);
  g->AddComponent<GraphicRaycaster>();
  return canvas;
}

GameObject* Element(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 position) {
  GameObject* g = GameObject::Create(name, parent);
  g->AddComponent<RectTransform>()->Place(anchor, size, position);
  return g;
}

GameObject* Fill(GameObject* parent, const std::string& name) {
  GameObject* g = GameObject::Create(name, parent);
  g->AddComponent<RectTransform>()->Stretch();
  return g;
}

Image* AddImage(GameObject* go, SpritePtr sprite, Color color) {
  auto* image = go->AddComponent<Image>();
  image->SetSprite(sprite);
  image->SetColor(color);
  if (sprite && sprite->IsSliced()) image->SetType(Image::Type::Sliced);
  return image;
}

Text* AddLabel(GameObject* go, const std::string& text, float size, Color color, const char* font, Text::Anchor align) {
  auto* label = go->AddComponent<Text>();
  label->SetText(text);
  label->SetFontSize(size);
  label->SetColor(color);
  label->SetFont(font);
  label->SetAlignment(align);
  label->SetRaycastTarget(false);
  return label;
}

CanvasGroup* AddGroup(GameObject* go, float alpha) {
  auto* group = go->AddComponent<CanvasGroup>();
  group->SetAlpha(alpha);
  return group;
}

Button* AddButton(GameObject* go, const std::string& label, Color face, float fontSize) {
  AddImage(go, ButtonFace(), face);
  auto* button = go->AddComponent<Button>();
  GameObject* text = Fill(go, "Label");
  text->GetComponent<RectTransform>()->Stretch(0, 14, 0, 0);
  auto* t = AddLabel(text, label, fontSize, Color::White(), kTitleFont);
  t->SetShadow(Color(0, 0, 0, 0.3f), {0, -4});
  return button;
}

SpritePtr RoundedPanel() {
  auto& art = Art();
  if (art.panel) return art.panel;
  Painter p(128, 128);
  Path r;
  r.RoundedRect(12, 10, 104, 104, 34);
  p.DropShadow(r, Color(0, 0, 0, 0.3f), {0, 5}, 7);
  p.Fill(r, Color::White());
  art.panel = p.ToSprite({0.5f, 0.5f}, 100, {48, 48, 48, 48});
  return art.panel;
}

SpritePtr ButtonFace() {
  auto& art = Art();
  if (art.button) return art.button;
  Painter p(128, 128);
  Path base;
  base.RoundedRect(6, 14, 116, 108, 36);
  p.Fill(base, Color(0.72f, 0.72f, 0.72f, 1));
  Path face;
  face.RoundedRect(6, 6, 116, 104, 36);
  p.Fill(face, Paint::Linear({0, 6}, {0, 110}, Color::White(), Color(0.9f, 0.9f, 0.9f, 1)));
  Path shine;
  shine.RoundedRect(22, 14, 84, 28, 14);
  p.Fill(shine, Color(1, 1, 1, 0.4f));
  art.button = p.ToSprite({0.5f, 0.5f}, 100, {48, 48, 48, 48});
  return art.button;
}

SpritePtr Pill() {
  auto& art = Art();
  if (art.pill) return art.pill;
  Painter p(96, 96);
  Path r;
  r.RoundedRect(4, 4, 88, 88, 44);
  p.Fill(r, Color::White());
  art.pill = p.ToSprite({0.5f, 0.5f}, 100, {46, 46, 46, 46});
  return art.pill;
}

SpritePtr Dot() {
  auto& art = Art();
  if (art.dot) return art.dot;
  Painter p(64, 64);
  Path c;
  c.Circle(32, 32, 30);
  p.Fill(c, Color::White());
  art.dot = p.ToSprite({0.5f, 0.5f}, 100);
  return art.dot;
}

SpritePtr Gradient(Color top, Color bottom) {
  auto& art = Art();
  auto key = std::make_pair(Pack(top), Pack(bottom));
  if (auto it = art.gradients.find(key); it != art.gradients.end()) return it->second;
  Painter p(8, 256);
  Path all;
  all.Rectangle(0, 0, 8, 256);
  p.Fill(all, Paint::Linear({0, 0}, {0, 256}, top, bottom));
  SpritePtr s = p.ToSprite({0.5f, 0.5f}, 100);
  art.gradients[key] = s;
  return s;
}

}  // namespace ui
