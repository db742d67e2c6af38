#include "puzzle/skins/skin_art.h"

#include <algorithm>
#include <cmath>

#include "engine/render/painter.h"
#include "engine/render/path.h"

using namespace engine;

namespace skin_art {
namespace {

constexpr float kPad = 0.16f;
constexpr float kOutline = 0.05f;

// Maps plank units (y up) to painter pixels (y down).
struct Frame {
  Vec2 min, max;
  float ppu;
  int Width() const { return static_cast<int>(std::ceil((max.x - min.x + 2 * kPad) * ppu)); }
  int Height() const { return static_cast<int>(std::ceil((max.y - min.y + 2 * kPad) * ppu)); }
  Vec2 Px(Vec2 p) const { return {(p.x - min.x + kPad) * ppu, (max.y - p.y + kPad) * ppu}; }
  float Len(float units) const { return units * ppu; }
  // Pivot (0..1 from the bottom-left) of the shape's origin.
  Vec2 Pivot() const {
    return {(0 - min.x + kPad) * ppu / static_cast<float>(Width()), (0 - min.y + kPad) * ppu / static_cast<float>(Height())};
  }
};

Path StrokePath(const PlankShape& s, const Frame& f, Vec2 shift = {}) {
  Path p;
  for (const auto& line : s.strokes) {
    for (size_t i = 0; i < line.size(); ++i) {
      Vec2 q = f.Px(line[i]) + shift;
      if (i == 0)
        p.MoveTo(q.x, q.y);
      else
        p.LineTo(q.x, q.y);
    }
  }
  return p;
}

// A polygon whose corners are rounded with quadratic curves through the corner points.
Path RoundedPolygon(const std::vector<Vec2>& pts, float radiusPx, const Frame& f, float inset = 0) {
  std::vector<Vec2> px;
  Vec2 centre;
  for (auto& p : pts) centre += p;
  centre = centre / static_cast<float>(pts.size());
  for (auto& p : pts) {
    Vec2 d = (p - centre);
    float len = d.Length();
    Vec2 q = len > 0 ? p - d * (inset / len) : p;
    px.push_back(f.Px(q));
  }
  Path path;
  size_t n = px.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 prev = px[(i + n - 1) % n], cur = px[i], next = px[(i + 1) % n];
    float r1 = std::min(radiusPx, Vec2::Distance(prev, cur) * 0.45f);
    float r2 = std::min(radiusPx, Vec2::Distance(cur, next) * 0.45f);
    Vec2 a = cur + (prev - cur).Normalized() * r1;
    Vec2 b = cur + (next - cur).Normalized() * r2;
    if (i == 0)
      path.MoveTo(a.x, a.y);
    else
      path.LineTo(a.x, a.y);
    path.QuadTo(cur.x, cur.y, b.x, b.y);
  }
  path.Close();
  return path;
}

Path ClosedShapePath(const PlankShape& s, const Frame& f, float inset = 0) {
  Path p;
  Vec2 c = f.Px({0, 0});
  switch (s.kind) {
    case PlankShape::Kind::Disc: p.Circle(c.x, c.y, f.Len(s.radius - inset)); break;
    case PlankShape::Kind::Ring:
      p.Circle(c.x, c.y, f.Len(s.radius - inset));
      p.Circle(c.x, c.y, f.Len(s.innerRadius + inset));
      p.SetFillRule(FillRule::EvenOdd);
      break;
    default: p = RoundedPolygon(s.polygon, f.Len(s.cornerRadius), f, inset); break;
  }
  return p;
}

Paint BodyGradient(const Frame& f, int height) {
  (void)f;
  return Paint::Linear({0, 0}, {0, static_cast<float>(height)},
                       {{0, Color::Hex(0xFFFFFF)}, {0.55f, Color::Hex(0xF1F1F1)}, {1, Color::Hex(0xD2D2D2)}});
}

}  // namespace

SpritePtr PlankSprite(const PlankShape& s) {
  Frame f{s.boundsMin, s.boundsMax, kPixelsPerUnit};
  Painter p(f.Width(), f.Height());
  const Color outline = Color::Hex(0x5E5E5E);
  if (s.kind == PlankShape::Kind::Strokes) {
    float w = f.Len(s.strokeWidth);
    // Soft shadow: widening strokes of low alpha, a little below the plank.
    for (int i = 3; i >= 1; --i) {
      Path shadow = StrokePath(s, f, {f.Len(0.02f), f.Len(0.06f)});
      p.Stroke(shadow, Color(0, 0, 0, 0.09f), {.width = w + f.Len(0.045f * i)});
    }
    Path body = StrokePath(s, f);
    p.Stroke(body, outline, {.width = w});
    p.Stroke(body, BodyGradient(f, f.Height()), {.width = w - 2 * f.Len(kOutline)});
    // A bevel: a light band above the centre line and a darker one below.
    p.Stroke(StrokePath(s, f, {0, f.Len(0.1f)}), Color(0, 0, 0, 0.07f), {.width = w * 0.42f});
    p.Stroke(StrokePath(s, f, {0, -f.Len(0.12f)}), Color(1, 1, 1, 0.55f), {.width = w * 0.28f});
  } else {
    Path body = ClosedShapePath(s, f);
    p.DropShadow(body, Color(0, 0, 0, 0.28f), {f.Len(0.02f), f.Len(0.06f)}, f.Len(0.06f));
    p.Fill(body, outline);
    Path inner = ClosedShapePath(s, f, kOutline);
    p.Fill(inner, BodyGradient(f, f.Height()));
    p.InnerShadow(inner, Color(0, 0, 0, 0.16f), {0, -f.Len(0.05f)}, f.Len(0.08f));
    p.InnerShadow(inner, Color(1, 1, 1, 0.65f), {0, f.Len(0.05f)}, f.Len(0.05f));
  }
  return p.ToSprite(f.Pivot(), kPixelsPerUnit);
}

SpritePtr PlankHoleRim() {
  const float outer = kPlankHoleRimRadius, inner = kPlankHoleRadius;
  int size = static_cast<int>(std::ceil(2 * (outer + 0.03f) * kPixelsPerUnit));
  Painter p(size, size);
  float c = size / 2.0f, ro = outer * kPixelsPerUnit, ri = inner * kPixelsPerUnit;
  Path ring;
  ring.Circle(c, c, ro).Circle(c, c, ri).SetFillRule(FillRule::EvenOdd);
  p.Fill(ring, Paint::Linear({0, c - ro}, {0, c + ro}, Color::Hex(0xE8E8E8), Color::Hex(0x9A9A9A)));
  Path edge;
  edge.Circle(c, c, ri + 0.5f);
  p.Stroke(edge, Color(0.2f, 0.2f, 0.2f, 0.85f), {.width = 2.5f});
  Path rim;
  rim.Circle(c, c, ro - 1);
  p.Stroke(rim, Color(0.25f, 0.25f, 0.25f, 0.55f), {.width = 2});
  return p.ToSprite({0.5f, 0.5f}, kPixelsPerUnit);
}

SpritePtr BaseHole() {
  const float r = 0.3f, lip = 0.07f;
  int size = static_cast<int>(std::ceil(2 * (r + lip + 0.04f) * kPixelsPerUnit));
  Painter p(size, size);
  float c = size / 2.0f, rp = r * kPixelsPerUnit;
  Path lipPath;
  lipPath.Circle(c, c + 2, rp + lip * kPixelsPerUnit);
  p.Fill(lipPath, Color(1, 0.97f, 0.9f, 0.55f));
  Path hole;
  hole.Circle(c, c, rp);
  p.Fill(hole, Paint::Radial({c, c + rp * 0.35f}, rp * 1.1f, Color::Hex(0x4A3826), Color::Hex(0x1E150D)));
  p.InnerShadow(hole, Color(0, 0, 0, 0.7f), {0, 4}, 6);
  Path rimLine;
  rimLine.Circle(c, c, rp);
  p.Stroke(rimLine, Color(0.35f, 0.25f, 0.16f, 0.9f), {.width = 2});
  return p.ToSprite({0.5f, 0.5f}, kPixelsPerUnit);
}

SpritePtr ScrewHead() {
  const float r = 0.3f;
  int size = static_cast<int>(std::ceil(2 * (r + 0.04f) * kPixelsPerUnit));
  Painter p(size, size);
  float c = size / 2.0f, rp = r * kPixelsPerUnit;
  Path head;
  head.Circle(c, c, rp);
  p.Fill(head, Paint::Radial({c - rp * 0.35f, c - rp * 0.4f}, rp * 0.1f, {c, c}, rp * 1.05f,
                             {{0, Color::Hex(0xFFFFFF)}, {0.45f, Color::Hex(0xD5DAE1)}, {1, Color::Hex(0x7D8591)}}));
  p.Stroke(head, Color::Hex(0x4F5661), {.width = 3});
  Path bevel;
  bevel.Circle(c, c, rp * 0.78f);
  p.Stroke(bevel, Color(1, 1, 1, 0.35f), {.width = 2});
  // Cross slot.
  float len = rp * 0.62f, half = rp * 0.13f;
  Path slot;
  slot.RoundedRect(c - len, c - half, 2 * len, 2 * half, half);
  slot.RoundedRect(c - half, c - len, 2 * half, 2 * len, half);
  p.Fill(slot, Color::Hex(0x3A4049));
  p.InnerShadow(slot, Color(0, 0, 0, 0.6f), {0, 2}, 3);
  Path shine;
  shine.Ellipse(c - rp * 0.38f, c - rp * 0.45f, rp * 0.22f, rp * 0.12f);
  p.Fill(shine, Color(1, 1, 1, 0.55f));
  return p.ToSprite({0.5f, 0.5f}, kPixelsPerUnit);
}

SpritePtr ScrewShadow() {
  const float r = 0.4f;
  int size = static_cast<int>(std::ceil(2 * r * kPixelsPerUnit));
  Painter p(size, size);
  float c = size / 2.0f, rp = r * kPixelsPerUnit;
  Path disc;
  disc.Circle(c, c, rp);
  p.Fill(disc, Paint::Radial({c, c}, 0, {c, c}, rp,
                             {{0, Color(1, 1, 1, 0.75f)}, {0.62f, Color(1, 1, 1, 0.55f)}, {1, Color(1, 1, 1, 0)}}));
  return p.ToSprite({0.5f, 0.5f}, kPixelsPerUnit);
}

SpritePtr BoardPanel(Vec2 size) {
  const float ppu = 50;
  const float pad = 0.3f;
  int w = static_cast<int>((size.x + 2 * pad) * ppu), h = static_cast<int>((size.y + 2 * pad) * ppu);
  Painter p(w, h);
  float x0 = pad * ppu, y0 = pad * ppu, bw = size.x * ppu, bh = size.y * ppu;
  Path panel;
  panel.RoundedRect(x0, y0, bw, bh, 0.55f * ppu);
  p.DropShadow(panel, Color(0, 0, 0, 0.45f), {0, 0.12f * ppu}, 0.25f * ppu);
  p.Fill(panel, Paint::Linear({0, y0}, {0, y0 + bh}, Color::Hex(0xF6EBD6), Color::Hex(0xE2CBA6)));
  p.Stroke(panel, Color::Hex(0xB98F5C), {.width = 0.12f * ppu});
  Path inner;
  inner.RoundedRect(x0 + 0.22f * ppu, y0 + 0.22f * ppu, bw - 0.44f * ppu, bh - 0.44f * ppu, 0.4f * ppu);
  p.Stroke(inner, Color(0.55f, 0.38f, 0.2f, 0.18f), {.width = 3});
  p.InnerShadow(panel, Color(0.4f, 0.25f, 0.1f, 0.25f), {0, 0.06f * ppu}, 0.15f * ppu);
  // A faint dot grid, like a pegboard.
  p.Clip(inner);
  for (float gy = 0.5f; gy < size.y; gy += 1.0f)
    for (float gx = 0.5f; gx < size.x; gx += 1.0f) {
      Path dot;
      dot.Circle(x0 + gx * ppu, y0 + gy * ppu, 0.045f * ppu);
      p.Fill(dot, Color(0.5f, 0.33f, 0.15f, 0.12f));
    }
  p.ResetClip();
  return p.ToSprite({0.5f, 0.5f}, ppu);
}

SpritePtr Background() {
  const float ppu = 10;
  const Vec2 size{40, 44};
  int w = static_cast<int>(size.x * ppu), h = static_cast<int>(size.y * ppu);
  Painter p(w, h);
  Path all;
  all.Rectangle(0, 0, static_cast<float>(w), static_cast<float>(h));
  p.Fill(all, Paint::Linear({0, 0}, {0, static_cast<float>(h)},
                            {{0, Color::Hex(0x3A4F8C)}, {0.5f, Color::Hex(0x2A3970)}, {1, Color::Hex(0x1A2350)}}));
  Path glow;
  glow.Circle(w / 2.0f, h * 0.42f, w * 0.42f);
  p.Fill(glow, Paint::Radial({w / 2.0f, h * 0.42f}, w * 0.42f, Color(1, 1, 1, 0.10f), Color(1, 1, 1, 0)));
  return p.ToSprite({0.5f, 0.5f}, ppu);
}

}  // namespace skin_art
