/*
 * Builds the game's UI in code in two halves: helpers that create objects and attach laid-out
 * components, and functions that draw the art. Each art function looks in a cache kept by the
 * current Runtime, paints the sprite on its first request and returns the same sprite from then
 * on. Much of the art is white or grey, so one sprite serves several colours through the tint
 * given to AddImage. AddButton joins the halves, putting a label over the shared ButtonFace.
 */
#include "screens/ui/ui_kit.h"

#include <map>

#include "engine/core/runtime.h"
#include "engine/render/painter.h"
#include "engine/render/path.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "framework/audio/audio_clips.h"
#include "framework/audio/audio_controller.h"
#include "framework/haptic/haptic.h"
#include "screens/ui/game_texts.h"

using namespace engine;

namespace ui {

namespace {
// A null slot means that piece has not been drawn yet. A filled slot is handed to every caller, so
// colour belongs on the Image, not on the sprite.
struct UiArt {
  SpritePtr panel, button, pill, dot, coin, heart, replay, close, video, ribbon, clock, planks;
  // Keyed by the packed top and bottom colours. Entries are not removed here, so a caller that
  // animates its colours through Gradient adds a sprite for each new pair.
  std::map<std::pair<uint32_t, uint32_t>, SpritePtr> gradients;
};
UiArt& CurrentUiArt() { return Runtime::Current().Static<UiArt>(); }

// Each channel is clamped to 0..1 and rounded to a byte, red highest and alpha lowest: (1, 0.5, 0,
// 1) becomes 0xFF8000FF. Colours that round to the same bytes therefore share one gradient.
uint32_t Pack(Color c) {
  auto b = [](float v) { return static_cast<uint32_t>(mathf::Clamp01(v) * 255.0f + 0.5f); };
  return b(c.r) << 24 | b(c.g) << 16 | b(c.b) << 8 | b(c.a);
}
}  // namespace

// The object is created without a parent, so it is a root. Sizes and positions below it are in
// units of a 1080 by 1920 portrait screen.
Canvas* MakeCanvas(const std::string& name, int sortOrder) {
  GameObject* g = GameObject::Create(name);
  auto* canvas = g->AddComponent<Canvas>();
  canvas->SetReferenceResolution({1080, 1920});
  canvas->SetMatchWidthOrHeight(1);
  canvas->SetSortOrder(sortOrder);
  g->AddComponent<GraphicRaycaster>();
  return canvas;
}

// No pivot is passed, so Place's default decides which point of the element lands on position;
// Centered is the variant that fixes it to the middle.
GameObject* Element(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 position) {
  GameObject* g = GameObject::Create(name, parent);
  g->AddComponent<RectTransform>()->Place(anchor, size, position);
  return g;
}

// With the pivot in the middle, an element 100 wide at x = 0 reaches from -50 to 50, and a change
// of size grows it evenly to both sides.
GameObject* Centered(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 position) {
  GameObject* g = GameObject::Create(name, parent);
  g->AddComponent<RectTransform>()->Place(anchor, size, position, Vec2{0.5f, 0.5f});
  return g;
}

// Starts with no insets; callers that need a margin call Stretch again on the same RectTransform.
GameObject* Fill(GameObject* parent, const std::string& name) {
  GameObject* g = GameObject::Create(name, parent);
  g->AddComponent<RectTransform>()->Stretch();
  return g;
}

Image* AddImage(GameObject* go, SpritePtr sprite, Color color) {
  auto* image = go->AddComponent<Image>();
  image->SetSprite(sprite);
  image->SetColor(color);
  // A null sprite is allowed and gives a plain coloured image, as the backdrop uses. Sprites with
  // borders must be sliced, or their rounded corners would stretch with the element.
  if (sprite && sprite->IsSliced()) image->SetType(Image::Type::Sliced);
  return image;
}

Text* AddLabel(GameObject* go, const std::string& text, float size, Color color, const char* font, Text::Anchor align) {
  auto* label = go->AddComponent<Text>();
  label->SetText(text);
  label->SetFontSize(size);
  label->SetColor(color);
  label->SetFont(GameFont(font));
  label->SetAlignment(align);
  // Text must not catch touches, or a label lying over a button would take the press meant for it.
  label->SetRaycastTarget(false);
  return label;
}

CanvasGroup* AddGroup(GameObject* go, float alpha) {
  auto* group = go->AddComponent<CanvasGroup>();
  group->SetAlpha(alpha);
  return group;
}

// The element needs its RectTransform already, since only the image, the button and a child for
// the text are added here. The child's name is what ButtonLabel searches for, so both must change
// together.
Button* AddButton(GameObject* go, const std::string& label, Color face, float fontSize) {
  AddImage(go, ButtonFace(), face);
  auto* button = go->AddComponent<Button>();
  GameObject* text = Fill(go, "Label");
  text->GetComponent<RectTransform>()->Stretch(0, 14, 0, 0);
  auto* t = AddLabel(text, label, fontSize, Color::White(), kTitleFont);
  t->SetShadow(Color(0, 0, 0, 0.3f), {0, -4});
  // With wrapping off, a long label shrinks on one line instead of breaking: at size 56 it may go
  // down to 28.
  t->SetBestFit(fontSize * 0.5f, fontSize);
  t->SetWrap(false);
  return button;
}

// Answers null for a null button and for one without a child called "Label", so callers must check
// the result.
Text* ButtonLabel(Button* button) {
  if (!button) return nullptr;
  GameObject* label = button->gameObject()->FindChild("Label");
  return label ? label->GetComponent<Text>() : nullptr;
}

Image* AddIcon(GameObject* go, SpritePtr sprite, Color color) {
  Image* image = AddImage(go, std::move(sprite), color);
  image->SetPreserveAspect(true);
  image->SetRaycastTarget(false);
  return image;
}

void ButtonFeedback(bool grantsOrSpends) {
  // The sound is skipped when there are no clips or no button sound; the haptic pulse does not
  // depend on it.
  if (auto clips = AudioController::AudioClips())
    if (clips->buttonSound) AudioController::PlaySound(clips->buttonSound);
  if (grantsOrSpends) Haptic::Play(Haptic::HAPTIC_LIGHT);
}

// Layers are painted back to front, with y growing downwards. The outer gradient spans the disc
// exactly, 66 - 58 = 8 to 66 + 58 = 124. The inner one runs from dark to light instead, which
// makes the middle look sunken.
SpritePtr CoinIcon() {
  auto& art = CurrentUiArt();
  if (art.coin) return art.coin;
  Painter p(128, 128);
  Path outer;
  outer.Circle(64, 66, 58);
  p.DropShadow(outer, Color(0, 0, 0, 0.3f), {0, 3}, 4);
  p.Fill(outer, Paint::Linear({0, 8}, {0, 124}, Color::Hex(0xFFD75E), Color::Hex(0xE08A12)));
  Path inner;
  inner.Circle(64, 64, 42);
  p.Fill(inner, Paint::Linear({0, 22}, {0, 106}, Color::Hex(0xF2A91E), Color::Hex(0xFFD34D)));
  p.Stroke(inner, Color::Hex(0xB86A0A), {.width = 4});
  Path star;
  star.Star(64, 64, 24, 11, 5);
  p.Fill(star, Color::Hex(0xFFF0B0));
  Path shine;
  shine.Ellipse(44, 34, 16, 9);
  p.Fill(shine, Color(1, 1, 1, 0.55f));
  art.coin = p.ToSprite({0.5f, 0.5f}, 100);
  return art.coin;
}

SpritePtr HeartIcon() {
  auto& art = CurrentUiArt();
  if (art.heart) return art.heart;
  Painter p(128, 128);
  Path h;
  // The outline starts and ends at the bottom tip and is mirrored about x = 64, so a point moved
  // on one side needs its twin at 128 - x: 20 on the left pairs with 108 on the right.
  h.MoveTo(64, 116);
  h.CurveTo(20, 84, 6, 60, 8, 40);
  h.CurveTo(10, 16, 32, 6, 48, 10);
  h.CurveTo(56, 12, 62, 18, 64, 26);
  h.CurveTo(66, 18, 72, 12, 80, 10);
  h.CurveTo(96, 6, 118, 16, 120, 40);
  h.CurveTo(122, 60, 108, 84, 64, 116);
  h.Close();
  p.DropShadow(h, Color(0, 0, 0, 0.3f), {0, 3}, 4);
  p.Fill(h, Paint::Linear({0, 8}, {0, 116}, Color::Hex(0xFF6B81), Color::Hex(0xD91E3F)));
  p.Stroke(h, Color::Hex(0x9E1230), {.width = 3});
  Path shine;
  shine.Ellipse(36, 34, 13, 8);
  p.Fill(shine, Color(1, 1, 1, 0.6f));
  art.heart = p.ToSprite({0.5f, 0.5f}, 100);
  return art.heart;
}

SpritePtr ReplayIcon() {
  auto& art = CurrentUiArt();
  if (art.replay) return art.replay;
  Painter p(128, 128);
  Path arc;
  arc.Arc(64, 66, 38, -60, 230);
  p.Stroke(arc, Color::White(), {.width = 16});
  Path head;
  // The arrow head is a separate triangle laid over the arc's end near (83, 33); a change to the
  // arc's centre, radius or start angle means moving these points too.
  head.Polygon({{86, 8}, {110, 40}, {72, 44}});
  p.Fill(head, Color::White());
  art.replay = p.ToSprite({0.5f, 0.5f}, 100);
  return art.replay;
}

SpritePtr CloseIcon() {
  auto& art = CurrentUiArt();
  if (art.close) return art.close;
  Painter p(96, 96);
  Path x;
  // The second MoveTo lifts the pen, so one path holds both diagonals and a single stroke paints
  // them.
  x.MoveTo(24, 24).LineTo(72, 72).MoveTo(72, 24).LineTo(24, 72);
  p.Stroke(x, Color::White(), {.width = 16});
  art.close = p.ToSprite({0.5f, 0.5f}, 100);
  return art.close;
}

SpritePtr VideoIcon() {
  auto& art = CurrentUiArt();
  if (art.video) return art.video;
  Painter p(128, 96);
  Path frame;
  frame.RoundedRect(6, 6, 116, 84, 18);
  p.Fill(frame, Color::White());
  Path play;
  play.Polygon({{50, 26}, {50, 70}, {86, 48}});
  // The triangle is cut out of the white frame rather than painted, so whatever lies behind the
  // icon shows through it. The cut has to follow the fill.
  p.Erase(play);
  art.video = p.ToSprite({0.5f, 0.5f}, 100);
  return art.video;
}

// The tails are grey at 0.8 and the face is white, so one tint colours both and leaves the tails
// darker. The tails go first because the face and its shadow overlap them. The side borders of 44
// hold the tails and the face's rounded corners, which end at 18 + 16 = 34, so only the middle
// stretches.
SpritePtr Ribbon() {
  auto& art = CurrentUiArt();
  if (art.ribbon) return art.ribbon;
  Painter p(192, 96);
  Path band;
  band.Polygon({{0, 18}, {30, 18}, {30, 86}, {0, 86}, {14, 52}});
  band.Polygon({{192, 18}, {162, 18}, {162, 86}, {192, 86}, {178, 52}});
  p.Fill(band, Color(0.8f, 0.8f, 0.8f, 1));
  Path face;
  face.RoundedRect(18, 6, 156, 70, 16);
  p.DropShadow(face, Color(0, 0, 0, 0.3f), {0, 4}, 5);
  p.Fill(face, Color::White());
  art.ribbon = p.ToSprite({0.5f, 0.5f}, 100, {44, 40, 44, 40});
  return art.ribbon;
}

SpritePtr ClockIcon() {
  auto& art = CurrentUiArt();
  if (art.clock) return art.clock;
  Painter p(96, 96);
  Path face;
  face.Circle(48, 54, 34);
  p.Stroke(face, Color::White(), {.width = 10});
  Path hands;
  hands.MoveTo(48, 54).LineTo(48, 34).MoveTo(48, 54).LineTo(62, 62);
  p.Stroke(hands, Color::White(), {.width = 8});
  Path knob;
  // The knob ends at y = 16 and the ring's outer edge starts at 54 - 34 - 5 = 15, so the two just
  // overlap and leave no gap.
  knob.RoundedRect(38, 4, 20, 12, 4);
  p.Fill(knob, Color::White());
  art.clock = p.ToSprite({0.5f, 0.5f}, 100);
  return art.clock;
}

SpritePtr PlanksIcon() {
  auto& art = CurrentUiArt();
  if (art.planks) return art.planks;
  Painter p(128, 128);
  // Fanned about the screw at the bottom, the way a hand of skins is shown.
  const struct { float angle; uint32_t top, bottom, rim; } planks[] = {
      {-30, 0x6FC3FF, 0x2E86DE, 0x1B5E9E},
      {0, 0xFFD75E, 0xF2A21E, 0xB86A0A},
      {30, 0xFF8A8A, 0xE5484D, 0x9E1B24},
  };
  // Each plank is drawn upright around the origin, which Translate puts on the screw at (64, 100).
  // Save and Restore keep the turns from adding up. Table order is paint order, so the plank at 30
  // degrees ends on top.
  for (const auto& plank : planks) {
    p.Save();
    p.Translate(64, 100);
    p.Rotate(plank.angle);
    Path body;
    body.RoundedRect(-18, -90, 36, 106, 18);
    p.DropShadow(body, Color(0, 0, 0, 0.3f), {0, 3}, 4);
    p.Fill(body, Paint::Linear({0, -88}, {0, 14}, Color::Hex(plank.top), Color::Hex(plank.bottom)));
    p.Stroke(body, Color::Hex(plank.rim), {.width = 3});
    Path hole;
    hole.Circle(0, -70, 6);
    p.Fill(hole, Color(0, 0, 0, 0.35f));
    p.Restore();
  }
  // Drawn after the last Restore, in plain sprite coordinates, so that it covers the point where
  // all three planks cross.
  Path screw;
  screw.Circle(64, 100, 12);
  p.Fill(screw, Paint::Linear({0, 88}, {0, 112}, Color::Hex(0xF4F6F8), Color::Hex(0x9AA3AD)));
  p.Stroke(screw, Color::Hex(0x5F6770), {.width = 2.5f});
  Path cross;
  cross.MoveTo(57, 100).LineTo(71, 100).MoveTo(64, 93).LineTo(64, 107);
  p.Stroke(cross, Color::Hex(0x4A5058), {.width = 3});
  art.planks = p.ToSprite({0.5f, 0.5f}, 100);
  return art.planks;
}

// The corners end at 12 + 34 = 46 across and 10 + 34 = 44 down, inside the 48 borders, so they
// keep their shape at larger sizes while the 32 pixels between them stretch.
SpritePtr RoundedPanel() {
  auto& art = CurrentUiArt();
  if (art.panel) return art.panel;
  Painter p(128, 128);
  Path r;
  r.RoundedRect(12, 10, 104, 104, 34);
  p.DropShadow(r, Color(0, 0, 0, 0.3f), {0, 5}, 7);
  p.Fill(r, Color::White());
  art.panel = p.ToSprite({0.5f, 0.5f}, 100, {48, 48, 48, 48});
  return art.panel;
}

// The base reaches down to y = 122 and the face only to 110, which leaves a 12-pixel darker lip
// below. The shine ends at y = 42, inside the top border of 48, so a tall button does not stretch
// it vertically.
SpritePtr ButtonFace() {
  auto& art = CurrentUiArt();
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

// The radius of 44 is half the 88-pixel side, which makes the ends semicircles; the borders leave
// 4 pixels in the middle to stretch.
SpritePtr Pill() {
  auto& art = CurrentUiArt();
  if (art.pill) return art.pill;
  Painter p(96, 96);
  Path r;
  r.RoundedRect(4, 4, 88, 88, 44);
  p.Fill(r, Color::White());
  art.pill = p.ToSprite({0.5f, 0.5f}, 100, {46, 46, 46, 46});
  return art.pill;
}

SpritePtr Dot() {
  auto& art = CurrentUiArt();
  if (art.dot) return art.dot;
  Painter p(64, 64);
  Path c;
  c.Circle(32, 32, 30);
  p.Fill(c, Color::White());
  art.dot = p.ToSprite({0.5f, 0.5f}, 100);
  return art.dot;
}

SpritePtr Gradient(Color top, Color bottom) {
  auto& art = CurrentUiArt();
  auto key = std::make_pair(Pack(top), Pack(bottom));
  // The lookup compares packed bytes, not floats, so tiny differences in colour do not draw a
  // second sprite.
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
