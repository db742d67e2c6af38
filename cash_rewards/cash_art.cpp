/*
 * Paints the cash reward pictures in code, from vector paths filled and stroked on a Painter, and
 * keeps the resulting sprites. Each public function first looks in the CashArt reached through the
 * current Runtime and paints only when its picture is not there yet, so the first request bears
 * the drawing cost. Within a picture, shapes are laid down back to front, so the order of the fill
 * calls decides what covers what. Animations are returned as references to the kept vectors, which
 * callers must not hold beyond the CashArt that owns them.
 */
#include "cash_rewards/cash_art.h"

#include <cmath>
#include <map>

#include "engine/core/runtime.h"
#include "engine/render/painter.h"
#include "engine/render/path.h"

using namespace engine;

namespace cash_art {

namespace {
// A null sprite, an empty vector or an absent map key means "not painted yet"; there is no
// separate flag.
struct CashArt {
  SpritePtr banknote, giftBox, wheel, pointer, glow;
  std::vector<SpritePtr> boxFrames, loading;
  std::map<int, SpritePtr> awardBadges, platformBadges;
};
// Looked up on each call instead of being held in a global, so the art belongs to whichever
// Runtime is current.
CashArt& CurrentCashArt() { return Runtime::Current().Static<CashArt>(); }

constexpr float kPi = 3.14159265f;

// A gift box in a 192x192 painter; lift raises the lid, light (0..1) shines out of the box.
void PaintBox(Painter& p, float lift, float light) {
  // The rays go down first so that the box and lid cover their inner ends; at zero light they are
  // skipped altogether.
  if (light > 0) {
    Path rays;
    for (int i = 0; i < 8; ++i) {
      // Ray 0 points straight up, as y grows downwards, and the others follow 45 degrees apart. w
      // is half a ray's width in radians, so each ray is about 18 degrees wide.
      float a = (i * 45.0f - 90.0f) * kPi / 180.0f, w = 0.16f;
      rays.MoveTo(96, 100);
      rays.LineTo(96 + 110 * std::cos(a - w), 100 + 110 * std::sin(a - w));
      rays.LineTo(96 + 110 * std::cos(a + w), 100 + 110 * std::sin(a + w));
      rays.Close();
    }
    p.Fill(rays, Color(1, 0.93f, 0.55f, 0.55f * light));
  }
  Path body;
  body.RoundedRect(34, 92, 124, 90, 12);
  p.DropShadow(body, Color(0, 0, 0, 0.3f), {0, 4}, 5);
  p.Fill(body, Paint::Linear({0, 92}, {0, 182}, Color::Hex(0xF0475B), Color::Hex(0xB8223A)));
  Path band;
  band.Rectangle(84, 92, 24, 90);
  p.Fill(band, Color::Hex(0xFFD24D));
  // The lid, its band, the bow and the knot are all placed from top, so lift moves them as one. At
  // lift 0 the lid spans 66 to 98 and overlaps the body, which starts at 92, leaving no gap.
  float top = 66 - lift;
  Path lid;
  lid.RoundedRect(24, top, 144, 32, 10);
  p.DropShadow(lid, Color(0, 0, 0, 0.25f), {0, 3}, 4);
  p.Fill(lid, Paint::Linear({0, top}, {0, top + 32}, Color::Hex(0xFF6B7D), Color::Hex(0xD4314A)));
  Path lidBand;
  lidBand.Rectangle(82, top, 28, 32);
  p.Fill(lidBand, Color::Hex(0xFFD24D));
  Path bow;
  bow.Ellipse(74, top - 12, 22, 14);
  bow.Ellipse(118, top - 12, 22, 14);
  p.Fill(bow, Color::Hex(0xFFC22E));
  p.Stroke(bow, Color::Hex(0xC98A12), {.width = 3});
  Path knot;
  knot.Circle(96, top - 8, 10);
  p.Fill(knot, Color::Hex(0xFFE07A));
}
}  // namespace

SpritePtr Banknote() {
  auto& art = CurrentCashArt();
  if (art.banknote) return art.banknote;
  Painter p(160, 112);
  Path note;
  note.RoundedRect(8, 14, 144, 84, 12);
  p.DropShadow(note, Color(0, 0, 0, 0.3f), {0, 3}, 4);
  p.Fill(note, Paint::Linear({0, 14}, {0, 98}, Color::Hex(0x6FD47A), Color::Hex(0x2E9E4A)));
  Path inner;
  inner.RoundedRect(20, 26, 120, 60, 8);
  p.Stroke(inner, Color::Hex(0xC9F5CF), {.width = 4});
  Path disc;
  disc.Circle(80, 56, 24);
  p.Fill(disc, Color::Hex(0xE6FFE9));
  // A dollar mark: an S stroke with a bar through it.
  Path s;
  s.MoveTo(91, 44).CurveTo(86, 38, 70, 38, 70, 48).CurveTo(70, 58, 90, 54, 90, 64).CurveTo(90, 74, 73, 74, 68, 68);
  p.Stroke(s, Color::Hex(0x2E9E4A), {.width = 6});
  Path bar;
  // Centred on the disc: x 77 to 83 around 80, y 34 to 78 around 56.
  bar.Rectangle(77, 34, 6, 44);
  p.Fill(bar, Color::Hex(0x2E9E4A));
  art.banknote = p.ToSprite({0.5f, 0.5f}, 100);
  return art.banknote;
}

SpritePtr GiftBox() {
  auto& art = CurrentCashArt();
  if (art.giftBox) return art.giftBox;
  Painter p(192, 192);
  PaintBox(p, 0, 0);
  art.giftBox = p.ToSprite({0.5f, 0.5f}, 100);
  return art.giftBox;
}

const std::vector<SpritePtr>& BoxFrames() {
  auto& art = CurrentCashArt();
  if (!art.boxFrames.empty()) return art.boxFrames;
  for (int i = 0; i < BOX_FRAMES; ++i) {
    // Runs from 0 on the first frame to exactly 1 on the last, which needs BOX_FRAMES to be at
    // least 2.
    float t = static_cast<float>(i) / (BOX_FRAMES - 1);
    Painter p(192, 192);
    // The box shakes on the first frames, then the lid flies up.
    if (i > 0 && i < 3) {
      // Moves the origin to (96, 140), low in the box, so that the tilt turns about that point and
      // not the painter's corner. Frame 1 leans one way and frame 2 the other.
      p.Translate(96, 140);
      p.Rotate(i == 1 ? -6.0f : 6.0f);
      p.Translate(-96, -140);
    }
    // Up to t = 0.4 the box stays shut and dark. Both values start from 0 there, so the opening
    // has no jump: t = 0.7 gives lift 27 and light 0.5, t = 1 gives lift 54 and light 1.
    PaintBox(p, t < 0.4f ? 0 : (t - 0.4f) * 90, t < 0.4f ? 0 : (t - 0.4f) / 0.6f);
    art.boxFrames.push_back(p.ToSprite({0.5f, 0.5f}, 100));
  }
  return art.boxFrames;
}

SpritePtr Wheel() {
  auto& art = CurrentCashArt();
  if (art.wheel) return art.wheel;
  Painter p(512, 512);
  const float c = 256, r = 236;
  Path rim;
  rim.Circle(c, c, 250);
  p.DropShadow(rim, Color(0, 0, 0, 0.35f), {0, 6}, 8);
  p.Fill(rim, Paint::Linear({0, 6}, {0, 506}, Color::Hex(0xFFD75E), Color::Hex(0xE08A12)));
  // Six colours go with the fixed 60-degree wedges below, so a change of WHEEL_SEGMENTS needs both
  // adjusted.
  const uint32_t colors[WHEEL_SEGMENTS] = {0x4FB3F5, 0xF5706B, 0x7BD66A, 0xB07CF2, 0xFFB347, 0x38D1C0};
  // Segments count from 1, and segment s is centred 60 * s degrees clockwise from the top: segment
  // 1 covers 30 to 90 degrees, and segment 6 comes round to sit at the top. Code that turns the
  // wheel to a segment depends on this layout.
  for (int s = 1; s <= WHEEL_SEGMENTS; ++s) {
    // Clockwise from the top in the painter's y-down frame; 0 degrees of Arc points right.
    float mid = 60.0f * s - 90.0f;
    Path seg;
    seg.MoveTo(c, c).Arc(c, c, r, mid - 30, mid + 30).Close();
    p.Fill(seg, Color::Hex(colors[s - 1]));
    p.Stroke(seg, Color::White(), {.width = 4});
  }
  // The studs sit on the rim left visible between the wedges' radius 236 and the rim's 250:
  // centred at 243 with radius 6, they reach from 237 to 249.
  for (int i = 0; i < 12; ++i) {
    float a = (i * 30.0f) * kPi / 180.0f;
    Path stud;
    stud.Circle(c + 243 * std::cos(a), c + 243 * std::sin(a), 6);
    p.Fill(stud, Color::Hex(0xFFF6D0));
  }
  art.wheel = p.ToSprite({0.5f, 0.5f}, 100);
  return art.wheel;
}

SpritePtr WheelPointer() {
  auto& art = CurrentCashArt();
  if (art.pointer) return art.pointer;
  Painter p(128, 512);
  Path needle;
  // The tip points up and lies 216 above the hub's centre at (64, 256). That centre is also the
  // painter's middle, as on the wheel, so the two line up when their middles do.
  needle.Polygon({{64, 40}, {88, 250}, {64, 270}, {40, 250}});
  p.DropShadow(needle, Color(0, 0, 0, 0.35f), {0, 4}, 5);
  p.Fill(needle, Paint::Linear({40, 0}, {88, 0}, Color::Hex(0xFF5A5A), Color::Hex(0xC21E32)));
  Path hub;
  hub.Circle(64, 256, 44);
  p.DropShadow(hub, Color(0, 0, 0, 0.3f), {0, 3}, 4);
  p.Fill(hub, Paint::Linear({0, 212}, {0, 300}, Color::Hex(0xFFE27A), Color::Hex(0xE69A1A)));
  Path star;
  star.Star(64, 256, 24, 11, 5);
  p.Fill(star, Color::Hex(0xFFF6D0));
  art.pointer = p.ToSprite({0.5f, 0.5f}, 100);
  return art.pointer;
}

SpritePtr Glow() {
  auto& art = CurrentCashArt();
  if (art.glow) return art.glow;
  Painter p(384, 384);
  Path rays;
  for (int i = 0; i < 12; ++i) {
    float a = i * 30.0f * kPi / 180.0f, w = 0.11f;
    rays.MoveTo(192, 192);
    // A reach of 190 from the centre at 192 keeps the ray tips inside the 384-pixel painter.
    rays.LineTo(192 + 190 * std::cos(a - w), 192 + 190 * std::sin(a - w));
    rays.LineTo(192 + 190 * std::cos(a + w), 192 + 190 * std::sin(a + w));
    rays.Close();
  }
  p.Fill(rays, Color(1, 0.95f, 0.6f, 0.45f));
  Path core;
  core.Circle(192, 192, 90);
  p.Fill(core, Color(1, 0.97f, 0.75f, 0.5f));
  art.glow = p.ToSprite({0.5f, 0.5f}, 100);
  return art.glow;
}

SpritePtr AwardBadge(int type) {
  auto& art = CurrentCashArt();
  // The key is the type as passed, not the clamped one. Type 7 is painted like type 0 but kept
  // under 7, so each new out-of-range value adds its own entry.
  auto it = art.awardBadges.find(type);
  if (it != art.awardBadges.end()) return it->second;
  const uint32_t top[3] = {0x7FD3FF, 0xC59BFF, 0xFFD75E};
  const uint32_t bottom[3] = {0x2C86D8, 0x7A3FD6, 0xE08A12};
  int t = type < 0 || type > 2 ? 0 : type;
  Painter p(192, 192);
  Path shield;
  shield.RegularPolygon(96, 96, 86, 6, 0);
  p.DropShadow(shield, Color(0, 0, 0, 0.3f), {0, 4}, 5);
  p.Fill(shield, Paint::Linear({0, 10}, {0, 182}, Color::Hex(top[t]), Color::Hex(bottom[t])));
  p.Stroke(shield, Color::White(), {.width = 6});
  Path stars;
  // Draws t + 1 stars, 44 apart and centred on 96 as a row: type 0 has one at 96, type 1 has 74
  // and 118, type 2 has 52, 96 and 140.
  for (int i = 0; i <= t; ++i) stars.Star(96 + (i - t * 0.5f) * 44, 96, 22, 10, 5);
  p.Fill(stars, Color::Hex(0xFFF6D0));
  SpritePtr s = p.ToSprite({0.5f, 0.5f}, 100);
  art.awardBadges[type] = s;
  return s;
}

SpritePtr PlatformBadge(int type) {
  auto& art = CurrentCashArt();
  auto it = art.platformBadges.find(type);
  if (it != art.platformBadges.end()) return it->second;
  const uint32_t colors[6] = {0x1F5FBF, 0x19B84A, 0xF39A1E, 0x1A237E, 0x2BA45B, 0xE9483A};
  // Out-of-range types fall back to the look of type 0, which also keeps the colour index within
  // the array.
  int t = type < 0 || type > 5 ? 0 : type;
  Painter p(160, 160);
  Path tile;
  tile.RoundedRect(8, 8, 144, 144, 30);
  p.DropShadow(tile, Color(0, 0, 0, 0.3f), {0, 3}, 4);
  p.Fill(tile, Color::Hex(colors[t]));
  Path mark;
  // t is already limited to 0..5, so the default branch draws type 5.
  switch (t) {
    case 0: mark.Circle(80, 80, 38); break;                       // PayPal: a coin
    case 1: mark.RoundedRect(44, 44, 72, 72, 16); break;          // Cash App: a square
    case 2: mark.Arc(80, 70, 46, 20, 160).Arc(80, 70, 36, 160, 20, true).Close(); break;  // a smile
    case 3: mark.Polygon({{40, 52}, {120, 52}, {100, 108}, {60, 108}}); break;
    case 4: mark.Polygon({{52, 40}, {120, 80}, {52, 120}}); break;  // a play triangle
    default:
      mark.Circle(64, 80, 30).Circle(96, 80, 30);
      break;
  }
  p.Fill(mark, Color(1, 1, 1, 0.9f));
  SpritePtr s = p.ToSprite({0.5f, 0.5f}, 100);
  art.platformBadges[type] = s;
  return s;
}

const std::vector<SpritePtr>& LoadingFrames() {
  auto& art = CurrentCashArt();
  if (!art.loading.empty()) return art.loading;
  // Each frame turns the ring by one dot, 30 degrees. Twelve frames make a full turn, so frame 11
  // leads back into frame 0 without a jump.
  for (int f = 0; f < 12; ++f) {
    Painter p(128, 128);
    for (int i = 0; i < 12; ++i) {
      float a = (i * 30.0f + f * 30.0f) * kPi / 180.0f;
      Path dot;
      dot.Circle(64 + 44 * std::cos(a), 64 + 44 * std::sin(a), 8);
      // Opacity climbs from 0.15 at dot 0 to 1 at dot 11, so the brightest dot leads in the
      // direction of turning and the others trail off behind it.
      p.Fill(dot, Color(1, 1, 1, 0.15f + 0.85f * i / 11.0f));
    }
    art.loading.push_back(p.ToSprite({0.5f, 0.5f}, 100));
  }
  return art.loading;
}

}  // namespace cash_art
