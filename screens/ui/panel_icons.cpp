/*
 * Draws the panels' white glyphs with a Painter and keeps each sprite in a slot of the current
 * Runtime's PanelArt. A getter returns its slot if filled and otherwise draws into it, so the cost
 * falls on the first request. Gaps inside a glyph are erased rather than painted, which leaves
 * them transparent. The power-up kinds also get their button colour and text id here.
 */
#include "screens/ui/panel_icons.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/render/painter.h"
#include "engine/render/path.h"
#include "screens/ui/widgets.h"

using namespace engine;

namespace ui {

namespace {
struct PanelArt {
  SpritePtr powerUps[4], lock, pause, gear, sound, vibration, infinity, plus;
};
PanelArt& CurrentPanelArt() { return Runtime::Current().Static<PanelArt>(); }

const Color kWhite = Color::White();

SpritePtr DrawPowerUp(PUType type) {
  Painter p(128, 128);
  switch (type) {
    case PUType::DestroyPlank: {
      // A hammer over a cracked plank.
      Path plank;
      plank.RoundedRect(10, 84, 108, 28, 10);
      p.Fill(plank, kWhite);
      Path crack;
      // The zigzag runs from y 84 to 112, the plank's full height, so erasing it splits the plank
      // in two.
      crack.Polygon({{58, 84}, {70, 96}, {60, 104}, {72, 112}, {62, 112}, {50, 104}, {60, 96}, {50, 84}});
      p.Erase(crack);
      p.Save();
      // Moves the origin to the hammer's turning point, so head and handle are given upright
      // around (0, 0) and tilt together. The head ends at y -10 and the handle starts at -14, an
      // overlap that leaves no seam.
      p.Translate(64, 52);
      p.Rotate(-35);
      Path head;
      head.RoundedRect(-38, -40, 76, 30, 8);
      p.Fill(head, kWhite);
      Path handle;
      handle.RoundedRect(-7, -14, 14, 52, 5);
      p.Fill(handle, kWhite);
      p.Restore();
      break;
    }
    case PUType::AddExtraHole: {
      Path ring;
      ring.Circle(56, 68, 36);
      p.Stroke(ring, kWhite, {.width = 14});
      Path plus;
      // The plus is centred on (104, 26) with arms of 18. The ring's outer edge is 36 + 14 / 2 =
      // 43 from its own centre, which keeps the two apart.
      plus.MoveTo(104, 8).LineTo(104, 44).MoveTo(86, 26).LineTo(122, 26);
      p.Stroke(plus, kWhite, {.width = 12});
      break;
    }
    case PUType::RemoveScrew: {
      // A screw head and an arrow pulling it out.
      Path head;
      head.Circle(64, 84, 34);
      p.Fill(head, kWhite);
      Path slot;
      slot.MoveTo(44, 84).LineTo(84, 84).MoveTo(64, 64).LineTo(64, 104);
      p.Stroke(slot, Color(0, 0, 0, 1), {.width = 10, .cap = LineCap::Butt});
      Path arrow;
      // The shaft ends at y 46, four pixels above the screw head, whose top is at 84 - 34 = 50.
      arrow.Polygon({{64, 4}, {92, 36}, {74, 36}, {74, 46}, {54, 46}, {54, 36}, {36, 36}});
      p.Fill(arrow, kWhite);
      // The slot is cut out so the button's colour shows through.
      Path cut;
      // Both bars are centred on (64, 84) and reach two pixels beyond the slot stroke at each end,
      // 42 to 86 against 44 to 84, so none of the black remains.
      cut.Rectangle(42, 79, 44, 10).Rectangle(59, 62, 10, 44);
      p.Erase(cut);
      break;
    }
    case PUType::Timer: {
      // A snowflake: the count-down freezes.
      Path flake;
      // Six arms 60 degrees apart, each with two barbs leaving it 34 from the centre at 0.7
      // radians to either side. For i = 0 the arm runs from (64, 64) to (118, 64), and the barbs
      // go from (98, 64) to about (111.8, 75.6) and (111.8, 52.4).
      for (int i = 0; i < 6; ++i) {
        float a = static_cast<float>(i) * 60.0f * 3.14159265f / 180.0f;
        float c = std::cos(a), s = std::sin(a);
        flake.MoveTo(64, 64).LineTo(64 + 54 * c, 64 + 54 * s);
        float bx = 64 + 34 * c, by = 64 + 34 * s;
        float l1 = a + 0.7f, l2 = a - 0.7f;
        flake.MoveTo(bx, by).LineTo(bx + 18 * std::cos(l1), by + 18 * std::sin(l1));
        flake.MoveTo(bx, by).LineTo(bx + 18 * std::cos(l2), by + 18 * std::sin(l2));
      }
      p.Stroke(flake, kWhite, {.width = 10});
      break;
    }
  }
  return p.ToSprite({0.5f, 0.5f}, 100);
}
}  // namespace

SpritePtr PowerUpIcon(PUType type) {
  int i = static_cast<int>(type);
  // Keeps the index inside powerUps; a value out of range gets the first icon. A further kind
  // needs a larger array, a higher limit here and a case in each switch.
  if (i < 0 || i > 3) i = 0;
  SpritePtr& s = CurrentPanelArt().powerUps[i];
  if (!s) s = DrawPowerUp(static_cast<PUType>(i));
  return s;
}

Color PowerUpColor(PUType type) {
  switch (type) {
    case PUType::DestroyPlank: return kCoral;
    case PUType::AddExtraHole: return kBlue;
    case PUType::RemoveScrew: return kOrange;
    case PUType::Timer: return kGreen;
  }
  // Reached just for a value that is none of the enumerators.
  return kBlue;
}

const char* PowerUpNameId(PUType type) {
  switch (type) {
    case PUType::DestroyPlank: return "pu_destroy_plank_short";
    case PUType::AddExtraHole: return "pu_extra_hole_short";
    case PUType::RemoveScrew: return "pu_remove_screw_short";
    case PUType::Timer: return "pu_timer_short";
  }
  return "";
}

SpritePtr LockIcon() {
  SpritePtr& s = CurrentPanelArt().lock;
  if (s) return s;
  Painter p(96, 112);
  Path shackle;
  // Angles grow clockwise on the downward y axis, so 180 to 360 is the upper half, from (22, 44)
  // over to (74, 44). The legs go down to y 56, six pixels into the body, which closes the joint.
  shackle.Arc(48, 44, 26, 180, 360);
  shackle.MoveTo(22, 44).LineTo(22, 56).MoveTo(74, 44).LineTo(74, 56);
  p.Stroke(shackle, kWhite, {.width = 12});
  Path body;
  body.RoundedRect(8, 50, 80, 58, 14);
  p.Fill(body, kWhite);
  Path hole;
  hole.Circle(48, 74, 9).Rectangle(44, 76, 8, 18);
  p.Erase(hole);
  s = p.ToSprite({0.5f, 0.5f}, 100);
  return s;
}

SpritePtr PauseIcon() {
  SpritePtr& s = CurrentPanelArt().pause;
  if (s) return s;
  Painter p(96, 96);
  Path bars;
  // The bars span x 20 to 40 and 56 to 76, leaving 20 free on either side of the 96 wide picture.
  bars.RoundedRect(20, 14, 20, 68, 7).RoundedRect(56, 14, 20, 68, 7);
  p.Fill(bars, kWhite);
  s = p.ToSprite({0.5f, 0.5f}, 100);
  return s;
}

SpritePtr GearIcon() {
  SpritePtr& s = CurrentPanelArt().gear;
  if (s) return s;
  Painter p(112, 112);
  Path teeth;
  for (int i = 0; i < 8; ++i) {
    p.Save();
    p.Translate(56, 56);
    p.Rotate(static_cast<float>(i) * 45);
    Path tooth;
    // A tooth reaches from 52 to 28 out from the centre, and the disc of radius 36 drawn next
    // covers its inner 8, so 16 stick out.
    tooth.RoundedRect(-10, -52, 20, 24, 5);
    p.Fill(tooth, kWhite);
    p.Restore();
  }
  Path ring;
  ring.Circle(56, 56, 36);
  p.Fill(ring, kWhite);
  Path hole;
  hole.Circle(56, 56, 15);
  p.Erase(hole);
  s = p.ToSprite({0.5f, 0.5f}, 100);
  return s;
}

SpritePtr SoundIcon() {
  SpritePtr& s = CurrentPanelArt().sound;
  if (s) return s;
  Painter p(128, 112);
  Path speaker;
  speaker.Polygon({{10, 38}, {36, 38}, {66, 10}, {66, 102}, {36, 74}, {10, 74}});
  p.Fill(speaker, kWhite);
  Path waves;
  // The MoveTo goes to the outer arc's own start, at -45 degrees or about (98.3, 27.7), so that no
  // line joins the two waves.
  waves.Arc(70, 56, 22, -45, 45).MoveTo(70 + 40 * 0.7071f, 56 - 40 * 0.7071f).Arc(70, 56, 40, -45, 45);
  p.Stroke(waves, kWhite, {.width = 10});
  s = p.ToSprite({0.5f, 0.5f}, 100);
  return s;
}

SpritePtr VibrationIcon() {
  SpritePtr& s = CurrentPanelArt().vibration;
  if (s) return s;
  Painter p(128, 112);
  Path phone;
  phone.RoundedRect(40, 6, 48, 100, 10);
  p.Fill(phone, kWhite);
  Path screen;
  screen.RoundedRect(48, 18, 32, 70, 4);
  p.Erase(screen);
  Path shake;
  // The two marks mirror each other about the phone's middle at x 64: 26 pairs with 102, and 16
  // with 112.
  shake.MoveTo(26, 30).LineTo(16, 44).LineTo(26, 58).LineTo(16, 72).LineTo(26, 86);
  shake.MoveTo(102, 30).LineTo(112, 44).LineTo(102, 58).LineTo(112, 72).LineTo(102, 86);
  p.Stroke(shake, kWhite, {.width = 8});
  s = p.ToSprite({0.5f, 0.5f}, 100);
  return s;
}

SpritePtr InfinityIcon() {
  SpritePtr& s = CurrentPanelArt().infinity;
  if (s) return s;
  Painter p(128, 72);
  Path eight;
  // One unbroken line that leaves the crossing at (64, 36), rounds the left lobe, then the right,
  // and returns. The lobes reach x 8 and 120, so with half the stroke width of 12 added the shape
  // spans 2 to 126 of 128.
  eight.MoveTo(64, 36);
  eight.CurveTo(44, 6, 8, 6, 8, 36);
  eight.CurveTo(8, 66, 44, 66, 64, 36);
  eight.CurveTo(84, 6, 120, 6, 120, 36);
  eight.CurveTo(120, 66, 84, 66, 64, 36);
  p.Stroke(eight, kWhite, {.width = 12});
  s = p.ToSprite({0.5f, 0.5f}, 100);
  return s;
}

SpritePtr PlusIcon() {
  SpritePtr& s = CurrentPanelArt().plus;
  if (s) return s;
  Painter p(96, 96);
  Path plus;
  plus.MoveTo(48, 14).LineTo(48, 82).MoveTo(14, 48).LineTo(82, 48);
  p.Stroke(plus, kWhite, {.width = 18});
  s = p.ToSprite({0.5f, 0.5f}, 100);
  return s;
}

}  // namespace ui
