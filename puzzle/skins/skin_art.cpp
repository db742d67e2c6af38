/*
 * Paints a skin's board pictures with the vector painter and turns them into sprites. For planks,
 * Frame settles the bitmap size, the unit-to-pixel mapping and the pivot, so body, marks and face
 * line up pixel for pixel. The body is painted once; a finish with marks paints them over the
 * whole frame, and Compose lays them on the body through a mask of the face. The holes, screw,
 * board and backdrop are painted in one go, where the order of the calls decides what covers what.
 */
#include "puzzle/skins/skin_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/painter.h"
#include "engine/render/path.h"

using namespace engine;

namespace skin_art {
namespace {

// Margin in units round the bounds, for the shadow or glow. The widest stroke shadow reaches
// 0.0675 past the plank and is shifted 0.06 down, 0.1275 in all, so a smaller margin than that
// would cut it off.
constexpr float kPad = 0.16f;
constexpr float kOutline = 0.05f;

// Maps plank units (y up) to painter pixels (y down).
struct Frame {
  Vec2 min, max;
  float ppu;
  // Rounded up so the far edge is not cut: bounds 2.004 wide at 100 pixels per unit need 232.4
  // pixels and get 233.
  int Width() const { return static_cast<int>(std::ceil((max.x - min.x + 2 * kPad) * ppu)); }
  int Height() const { return static_cast<int>(std::ceil((max.y - min.y + 2 * kPad) * ppu)); }
  Vec2 Px(Vec2 p) const { return {(p.x - min.x + kPad) * ppu, (max.y - p.y + kPad) * ppu}; }
  float Len(float units) const { return units * ppu; }
  // Pivot (0..1 from the bottom-left) of the shape's origin.
  Vec2 Pivot() const {
    // Divides by the rounded bitmap size, not the exact one. With x bounds of -0.5 to 1.5 at 100
    // pixels per unit the origin lies 66 pixels into about 232, a pivot near 0.28 rather than the
    // middle.
    return {(0 - min.x + kPad) * ppu / static_cast<float>(Width()), (0 - min.y + kPad) * ppu / static_cast<float>(Height())};
  }
};

// Each stroke line becomes its own open subpath. shift is in pixels and added after the mapping,
// so a positive y moves the path down the picture.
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
    // Moves the corner towards the mean of the corners by inset, which brings the edges in by
    // less: 0.05 at a square's corners moves its sides about 0.035. A corner lying on the mean
    // stays put, as it has no direction to move in.
    Vec2 q = len > 0 ? p - d * (inset / len) : p;
    px.push_back(f.Px(q));
  }
  Path path;
  size_t n = px.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 prev = px[(i + n - 1) % n], cur = px[i], next = px[(i + 1) % n];
    // At most 45% of an edge goes to each of its corners, so neighbouring curves cannot overlap: a
    // radius of 30 on a 40 pixel edge becomes 18 and leaves 4 straight.
    float r1 = std::min(radiusPx, Vec2::Distance(prev, cur) * 0.45f);
    float r2 = std::min(radiusPx, Vec2::Distance(cur, next) * 0.45f);
    Vec2 a = cur + (prev - cur).Normalized() * r1;
    Vec2 b = cur + (next - cur).Normalized() * r2;
    if (i == 0)
      path.MoveTo(a.x, a.y);
    else
      path.LineTo(a.x, a.y);
    // The corner is only the control point, so the outline bends towards it without reaching it.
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

// The gradient spans the whole bitmap, padding included, so a plank's own edges start a little way
// into it.
Paint BodyGradient(const PlankArtStyle& st, int height) {
  return Paint::Linear({0, 0}, {0, static_cast<float>(height)}, {{0, st.bodyTop}, {0.55f, st.bodyMid}, {1, st.bodyBottom}});
}

// The plank's face (inside its outline), opaque, as a mask for the finish's marks.
void PaintFace(Painter& p, const PlankShape& s, const Frame& f) {
  if (s.kind == PlankShape::Kind::Strokes)
    p.Stroke(StrokePath(s, f), Color::White(), {.width = f.Len(s.strokeWidth) - 2 * f.Len(kOutline)});
  else
    p.Fill(ClosedShapePath(s, f, kOutline), Color::White());
}

// w + h exceeds the canvas diagonal, so bands running from -diag to diag about the centre cover it
// at any angle. spacing must be positive or the loop never ends; it runs from band top to band
// top, so 22 with a width of 8 leaves 14 clear.
void Stripes(Painter& p, int w, int h, float spacing, float width, float slopeDegrees, Color ink) {
  float diag = static_cast<float>(w + h);
  p.Save();
  p.Translate(w / 2.0f, h / 2.0f);
  p.Rotate(slopeDegrees);
  for (float y = -diag; y <= diag; y += spacing) {
    Path band;
    band.Rectangle(-diag, y, 2 * diag, width);
    p.Fill(band, ink);
  }
  p.Restore();
}

void PaintPattern(Painter& p, LayerPattern pattern, int w, int h, float ppu, Color ink) {
  // The pattern sizes are pixels at 100 per unit; u scales them to the frame's resolution.
  float u = ppu / 100.0f;
  switch (pattern) {
    case LayerPattern::None: break;
    case LayerPattern::HorizontalStripes: Stripes(p, w, h, 22 * u, 8 * u, 0, ink); break;
    case LayerPattern::VerticalStripes: Stripes(p, w, h, 22 * u, 8 * u, 90, ink); break;
    case LayerPattern::DiagonalStripes: Stripes(p, w, h, 24 * u, 9 * u, 45, ink); break;
    case LayerPattern::CrossHatch:
      Stripes(p, w, h, 20 * u, 4 * u, 45, ink);
      Stripes(p, w, h, 20 * u, 4 * u, -45, ink);
      break;
    case LayerPattern::Dots:
      // Odd rows start 11 further right, half the spacing, which staggers the dots: the row at y =
      // 10 starts at x = 10, the one at y = 32 at x = 21.
      for (float y = 10 * u; y < h; y += 22 * u)
        for (float x = (static_cast<int>(y / (22 * u)) % 2 ? 21 * u : 10 * u); x < w; x += 22 * u) {
          Path dot;
          dot.Circle(x, y, 5.5f * u);
          p.Fill(dot, ink);
        }
      break;
    case LayerPattern::Rings:
      for (float y = 16 * u; y < h; y += 32 * u)
        for (float x = 16 * u; x < w; x += 32 * u) {
          Path ring;
          ring.Circle(x, y, 9 * u);
          p.Stroke(ring, ink, {.width = 3.5f * u});
        }
      break;
    case LayerPattern::Zigzag:
      // Lines start left of the canvas and run past its right and bottom edges, so their ends stay
      // out of sight. Points alternate between 8 above y and y itself, 12 apart.
      for (float y = 8 * u; y < h + 20 * u; y += 24 * u) {
        Path zig;
        zig.MoveTo(-10 * u, y);
        bool up = true;
        for (float x = 0; x < w + 20 * u; x += 12 * u, up = !up) zig.LineTo(x, y + (up ? -8 : 0) * u);
        p.Stroke(zig, ink, {.width = 4 * u});
      }
      break;
  }
}

// Marks of the finish drawn over the whole frame (masked to the face afterwards).
void PaintMarks(Painter& p, const PlankArtStyle& st, LayerPattern pattern, const Frame& f) {
  int w = f.Width(), h = f.Height();
  switch (st.finish) {
    case PlankFinish::Plain:
    case PlankFinish::Neon: break;
    case PlankFinish::Wood: {
      // Grain: gently waving lines, their phase varying with the row so no two repeat.
      for (float y = 6; y < h; y += 9) {
        Path grain;
        float phase = y * 0.37f;
        for (float x = -4; x <= w + 4; x += 6) {
          // A long wave of about 180 pixels plus a ripple of about 57. Together they shift a line
          // by 3.4 at most, so neighbours 9 apart cannot cross.
          float dy = 2.2f * std::sin(x * 0.035f + phase) + 1.2f * std::sin(x * 0.11f + phase * 1.7f);
          if (x < -3)
            grain.MoveTo(x, y + dy);
          else
            grain.LineTo(x, y + dy);
        }
        p.Stroke(grain, st.mark.WithAlpha(st.mark.a * (static_cast<int>(y) % 3 == 0 ? 1.0f : 0.55f)),
                 {.width = static_cast<int>(y) % 3 == 0 ? 2.0f : 1.2f});
      }
      for (int k = 0; k < 2; ++k) {
        float kx = w * (0.3f + 0.4f * k), ky = h * (0.4f + 0.2f * k);
        for (int r = 0; r < 3; ++r) {
          Path knot;
          knot.Ellipse(kx, ky, 5.0f + 4.0f * r, 2.5f + 2.2f * r);
          p.Stroke(knot, st.mark, {.width = 1.4f});
        }
      }
      break;
    }
    case PlankFinish::Metal: {
      // A step of three flips the parity each time, so the one-pixel lines alternate: rows 1 and 7
      // take the style's mark, rows 4 and 10 white.
      for (float y = 1; y < h; y += 3) {
        Path line;
        line.Rectangle(0, y, static_cast<float>(w), 1);
        p.Fill(line, static_cast<int>(y) % 2 ? st.mark : Color(1, 1, 1, 0.18f));
      }
      Path shine;
      shine.Polygon({{w * 0.18f, 0.0f}, {w * 0.34f, 0.0f}, {w * 0.22f, static_cast<float>(h)}, {w * 0.06f, static_cast<float>(h)}});
      p.Fill(shine, Color(1, 1, 1, 0.32f));
      break;
    }
    case PlankFinish::Candy: {
      Stripes(p, w, h, 34, 13, -35, st.mark);
      Path gloss;
      // The floor of 4 keeps the gloss visible on planks whose bitmap is under about 45 pixels
      // high.
      gloss.Ellipse(w * 0.5f, h * 0.22f, w * 0.42f, std::max(4.0f, h * 0.09f));
      p.Fill(gloss, Color(1, 1, 1, 0.45f));
      break;
    }
    case PlankFinish::Pattern: PaintPattern(p, pattern, w, h, f.ppu, st.mark); break;
  }
}

// body with marks laid over it where face covers it (straight-alpha RGBA, same size).
std::vector<uint8_t> Compose(const Texture& body, const Texture& marks, const Texture& face) {
  // The three textures must be the same size, since one index reads them all. Only the face's
  // alpha counts, not its colour.
  std::vector<uint8_t> out = body.Pixels();
  const auto& m = marks.Pixels();
  const auto& k = face.Pixels();
  for (size_t i = 0; i + 3 < out.size(); i += 4) {
    float a = m[i + 3] / 255.0f * (k[i + 3] / 255.0f);
    // Leaves the body untouched outside the face, and keeps oa above zero for the division below.
    if (a <= 0) continue;
    float da = out[i + 3] / 255.0f;
    float oa = a + da * (1 - a);
    for (int c = 0; c < 3; ++c) {
      // Source-over for straight alpha: a mark of 200 at alpha 0.5 over a body of 100 at alpha 0.5
      // gives (100 + 25) / 0.75, about 167, with a new alpha of 0.75.
      float v = (m[i + c] * a + out[i + c] * da * (1 - a)) / oa;
      out[i + c] = static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
    }
    out[i + 3] = static_cast<uint8_t>(std::clamp(oa * 255 + 0.5f, 0.0f, 255.0f));
  }
  return out;
}

}  // namespace

std::vector<SpritePtr> PlankSprites(const PlankShape& s, const PlankArtStyle& st, const std::vector<LayerPattern>& patterns) {
  Frame f{s.boundsMin, s.boundsMax, kPixelsPerUnit};
  Painter p(f.Width(), f.Height());
  const Color outline = st.outline;
  bool neon = st.finish == PlankFinish::Neon;
  if (s.kind == PlankShape::Kind::Strokes) {
    float w = f.Len(s.strokeWidth);
    Path body = StrokePath(s, f);
    if (neon) {
      // The three widths overlap, so the glow builds up towards the plank: 12% at the outer rim,
      // about 32% beside the body.
      for (int i = 3; i >= 1; --i) p.Stroke(body, Color(1, 1, 1, 0.12f), {.width = w + f.Len(0.05f * i)});
    } else {
      // Soft shadow: widening strokes of low alpha, a little below the plank.
      for (int i = 3; i >= 1; --i) {
        Path shadow = StrokePath(s, f, {f.Len(0.02f), f.Len(0.06f)});
        p.Stroke(shadow, Color(0, 0, 0, 0.09f), {.width = w + f.Len(0.045f * i)});
      }
    }
    p.Stroke(body, outline, {.width = w});
    // Painted narrower over the full-width stroke, so the outline colour stays visible on both
    // sides: 5 pixels each, or 8 for neon.
    p.Stroke(body, BodyGradient(st, f.Height()), {.width = w - 2 * f.Len(neon ? 1.6f * kOutline : kOutline)});
    // A bevel: a light band above the centre line and a darker one below.
    p.Stroke(StrokePath(s, f, {0, f.Len(0.1f)}), Color(0, 0, 0, 0.07f), {.width = w * 0.42f});
    // Pixel y runs down, so the negative shift is up. On a stroke 60 pixels wide the band reaches
    // 20.4 above the centre line, inside the face's edge at 25.
    p.Stroke(StrokePath(s, f, {0, -f.Len(0.12f)}), Color(1, 1, 1, neon ? 0.18f : 0.55f), {.width = w * 0.28f});
  } else {
    Path body = ClosedShapePath(s, f);
    if (neon)
      p.DropShadow(body, Color(1, 1, 1, 0.5f), {0, 0}, f.Len(0.07f));
    else
      p.DropShadow(body, Color(0, 0, 0, 0.28f), {f.Len(0.02f), f.Len(0.06f)}, f.Len(0.06f));
    // Fills the whole shape in the outline colour; the smaller inner fill then leaves a rim of it.
    p.Fill(body, outline);
    Path inner = ClosedShapePath(s, f, neon ? 1.6f * kOutline : kOutline);
    p.Fill(inner, BodyGradient(st, f.Height()));
    p.InnerShadow(inner, Color(0, 0, 0, 0.16f), {0, -f.Len(0.05f)}, f.Len(0.08f));
    p.InnerShadow(inner, Color(1, 1, 1, neon ? 0.25f : 0.65f), {0, f.Len(0.05f)}, f.Len(0.05f));
  }
  // The body and the face do not depend on the pattern: drawn once, only the marks are per pattern.
  TexturePtr bodyTexture = p.ToTexture();
  // Painted at the first pattern that needs it and reused for the rest; plain and neon planks
  // never need it.
  TexturePtr faceTexture;
  std::vector<SpritePtr> sprites;
  sprites.reserve(patterns.size());
  for (LayerPattern pattern : patterns) {
    // The pattern finish without a pattern has no marks to lay, so it shares the body's texture
    // just as the plain and neon finishes do.
    bool marked = st.finish != PlankFinish::Plain && st.finish != PlankFinish::Neon &&
                  !(st.finish == PlankFinish::Pattern && pattern == LayerPattern::None);
    if (!marked) {
      sprites.push_back(Sprite::Create(bodyTexture, {}, f.Pivot(), kPixelsPerUnit));
      continue;
    }
    if (!faceTexture) {
      Painter face(f.Width(), f.Height());
      PaintFace(face, s, f);
      faceTexture = face.ToTexture();
    }
    Painter marks(f.Width(), f.Height());
    PaintMarks(marks, st, pattern, f);
    TexturePtr composed =
        Texture::FromPixels(f.Width(), f.Height(), Compose(*bodyTexture, *marks.ToTexture(), *faceTexture));
    sprites.push_back(Sprite::Create(composed, {}, f.Pivot(), kPixelsPerUnit));
  }
  return sprites;
}

SpritePtr PlankSprite(const PlankShape& s, const PlankArtStyle& st, LayerPattern pattern) {
  return PlankSprites(s, st, {pattern})[0];
}

SpritePtr LengthwiseSliced(const SpritePtr& bar, const PlankShape& s) {
  // Everything beyond the stroke's ends along x: the caps, their outline, shadow and padding.
  float stroke = (s.boundsMax.x - s.boundsMin.x - s.strokeWidth) * bar->pixelsPerUnit();
  // For a stroke 2 long and 0.6 wide, the bitmap is about 292 pixels and the straight part 200, so
  // each end is 46: a 30 pixel cap and 16 of padding.
  float end = std::max(0.0f, (bar->rect().width - stroke) / 2);
  return Sprite::Create(bar->texture(), bar->rect(), bar->pivot(), bar->pixelsPerUnit(), {end, 0, end, 0});
}

Vec2 StretchedSize(const Sprite& sprite, const PlankShape& s, Vec2 stretch) {
  // The bounds grow by the strokes' extent times (stretch - 1); the width round them stays.
  Vec2 size = sprite.WorldSize();
  Vec2 extent = s.boundsMax - s.boundsMin - Vec2{s.strokeWidth, s.strokeWidth};
  // With a stroke extent of 2 and a stretch of 1.5, a width of 2.92 becomes 3.92. A straight
  // horizontal plank has no extent in y, so its height stays whatever stretch.y is.
  return {size.x + std::max(0.0f, extent.x) * (stretch.x - 1), size.y + std::max(0.0f, extent.y) * (stretch.y - 1)};
}

SpritePtr PlankHoleRim(const PlankArtStyle& st) {
  const float outer = kPlankHoleRimRadius, inner = kPlankHoleRadius;
  int size = static_cast<int>(std::ceil(2 * (outer + 0.03f) * kPixelsPerUnit));
  Painter p(size, size);
  float c = size / 2.0f, ro = outer * kPixelsPerUnit, ri = inner * kPixelsPerUnit;
  Path ring;
  // Even-odd leaves the middle transparent, so what lies behind the hole shows through.
  ring.Circle(c, c, ro).Circle(c, c, ri).SetFillRule(FillRule::EvenOdd);
  p.Fill(ring, Paint::Linear({0, c - ro}, {0, c + ro}, st.rimLight, st.rimDark));
  Path edge;
  edge.Circle(c, c, ri + 0.5f);
  p.Stroke(edge, Color(0.2f, 0.2f, 0.2f, 0.85f), {.width = 2.5f});
  Path rim;
  rim.Circle(c, c, ro - 1);
  p.Stroke(rim, Color(0.25f, 0.25f, 0.25f, 0.55f), {.width = 2});
  return p.ToSprite({0.5f, 0.5f}, kPixelsPerUnit);
}

SpritePtr BaseHole(const PlankArtStyle& st) {
  const float r = 0.3f, lip = 0.07f;
  int size = static_cast<int>(std::ceil(2 * (r + lip + 0.04f) * kPixelsPerUnit));
  Painter p(size, size);
  float c = size / 2.0f, rp = r * kPixelsPerUnit;
  Path lipPath;
  // Painted before the hole and 2 pixels lower, so the light lip left showing is 9 pixels thick at
  // the bottom and 5 at the top.
  lipPath.Circle(c, c + 2, rp + lip * kPixelsPerUnit);
  p.Fill(lipPath, Color(1, 0.97f, 0.9f, 0.55f));
  Path hole;
  hole.Circle(c, c, rp);
  p.Fill(hole, Paint::Radial({c, c + rp * 0.35f}, rp * 1.1f, st.holeInner, st.holeOuter));
  p.InnerShadow(hole, Color(0, 0, 0, 0.7f), {0, 4}, 6);
  Path rimLine;
  rimLine.Circle(c, c, rp);
  p.Stroke(rimLine, st.holeLine, {.width = 2});
  return p.ToSprite({0.5f, 0.5f}, kPixelsPerUnit);
}

SpritePtr ScrewHead(const PlankArtStyle& st) {
  const float r = 0.3f;
  int size = static_cast<int>(std::ceil(2 * (r + 0.04f) * kPixelsPerUnit));
  Painter p(size, size);
  float c = size / 2.0f, rp = r * kPixelsPerUnit;
  Path head;
  head.Circle(c, c, rp);
  // The gradient starts from a small circle up and to the left of the centre, which lights the
  // head from that side.
  p.Fill(head, Paint::Radial({c - rp * 0.35f, c - rp * 0.4f}, rp * 0.1f, {c, c}, rp * 1.05f,
                             {{0, st.screwLight}, {0.45f, st.screwMid}, {1, st.screwDark}}));
  p.Stroke(head, st.screwRim, {.width = 3});
  Path bevel;
  bevel.Circle(c, c, rp * 0.78f);
  p.Stroke(bevel, Color(1, 1, 1, 0.35f), {.width = 2});
  // Cross slot.
  float len = rp * 0.62f, half = rp * 0.13f;
  Path slot;
  // Both bars share one path, so the cross gets a single inner shadow; a corner radius of half the
  // thickness rounds their ends.
  slot.RoundedRect(c - len, c - half, 2 * len, 2 * half, half);
  slot.RoundedRect(c - half, c - len, 2 * half, 2 * len, half);
  p.Fill(slot, st.screwSlot);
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
  // Alpha fades to nothing exactly at the radius, so the disc can fill the bitmap without a margin
  // or a hard rim.
  p.Fill(disc, Paint::Radial({c, c}, 0, {c, c}, rp,
                             {{0, Color(1, 1, 1, 0.75f)}, {0.62f, Color(1, 1, 1, 0.55f)}, {1, Color(1, 1, 1, 0)}}));
  return p.ToSprite({0.5f, 0.5f}, kPixelsPerUnit);
}

SpritePtr BoardPanel(Vec2 size, const PlankArtStyle& st) {
  const float ppu = 50;
  const float pad = 0.3f;
  // The sprite is larger than the board by pad on each side, so a 10 by 12 board makes a sprite of
  // about 10.6 by 12.6 units with the panel centred.
  int w = static_cast<int>((size.x + 2 * pad) * ppu), h = static_cast<int>((size.y + 2 * pad) * ppu);
  Painter p(w, h);
  float x0 = pad * ppu, y0 = pad * ppu, bw = size.x * ppu, bh = size.y * ppu;
  Path panel;
  panel.RoundedRect(x0, y0, bw, bh, 0.55f * ppu);
  p.DropShadow(panel, Color(0, 0, 0, 0.45f), {0, 0.12f * ppu}, 0.25f * ppu);
  p.Fill(panel, Paint::Linear({0, y0}, {0, y0 + bh}, st.boardTop, st.boardBottom));
  p.Stroke(panel, st.boardEdge, {.width = 0.12f * ppu});
  Path inner;
  inner.RoundedRect(x0 + 0.22f * ppu, y0 + 0.22f * ppu, bw - 0.44f * ppu, bh - 0.44f * ppu, 0.4f * ppu);
  p.Stroke(inner, Color(0.55f, 0.38f, 0.2f, 0.18f), {.width = 3});
  p.InnerShadow(panel, Color(0.4f, 0.25f, 0.1f, 0.25f), {0, 0.06f * ppu}, 0.15f * ppu);
  // A faint dot grid, like a pegboard.
  p.Clip(inner);
  // Dots sit in the middle of each unit square: a board 3 wide has them at 0.5, 1.5 and 2.5. The
  // clip keeps them within the inner line.
  for (float gy = 0.5f; gy < size.y; gy += 1.0f)
    for (float gx = 0.5f; gx < size.x; gx += 1.0f) {
      Path dot;
      dot.Circle(x0 + gx * ppu, y0 + gy * ppu, 0.045f * ppu);
      p.Fill(dot, Color(0.5f, 0.33f, 0.15f, 0.12f));
    }
  p.ResetClip();
  return p.ToSprite({0.5f, 0.5f}, ppu);
}

SpritePtr Background(const PlankArtStyle& st) {
  // The picture holds only soft gradients, so 10 pixels per unit are enough: 400 by 440 pixels for
  // 40 by 44 units.
  const float ppu = 10;
  const Vec2 size{40, 44};
  int w = static_cast<int>(size.x * ppu), h = static_cast<int>(size.y * ppu);
  Painter p(w, h);
  Path all;
  all.Rectangle(0, 0, static_cast<float>(w), static_cast<float>(h));
  p.Fill(all, Paint::Linear({0, 0}, {0, static_cast<float>(h)},
                            {{0, st.backTop}, {0.5f, st.backMid}, {1, st.backBottom}}));
  Path glow;
  glow.Circle(w / 2.0f, h * 0.42f, w * 0.42f);
  p.Fill(glow, Paint::Radial({w / 2.0f, h * 0.42f}, w * 0.42f, Color(1, 1, 1, 0.10f), Color(1, 1, 1, 0)));
  return p.ToSprite({0.5f, 0.5f}, ppu);
}

}  // namespace skin_art
