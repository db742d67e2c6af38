/*
 * Paints the level map's pictures in code: road chunks, the strip below the first chunk, level
 * buttons, their digits and the marker. PaintChunk takes a template through ground, road, button
 * pads and decorations, in that order, since later shapes cover earlier ones. RoadPoints gives the
 * curve that is both stroked and used by Scatter to keep decorations off the road. Templates
 * measure y upwards and the painter downwards, so Px converts points before drawing. Generators
 * seeded from the template let a chunk be repainted alike, and Buttons keeps its sprites for the
 * current Runtime.
 */
#include "screens/map/map_art.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/runtime.h"
#include "engine/render/painter.h"
#include "engine/ui/text_layout.h"

using namespace engine;

namespace map_art {
namespace {

// In template units, so it is multiplied by kChunkPixelScale wherever it is drawn.
constexpr float kRoadWidth = 104;
constexpr float kPi = 3.14159265f;

// A small fixed generator, so every run paints the same map.
struct Lcg {
  // Holds the whole state, so each draw moves on all later ones: an added or removed call changes
  // what follows from the same generator.
  uint32_t state;
  float Next() {
    // Unsigned arithmetic wraps modulo 2^32 by definition, which the generator relies on.
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly, so the result runs from 0 to just under 1 and cannot
    // round up to 1.
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }
};

// A factor above 1 lightens and below 1 darkens. Channels are clamped, so 0.95 * 1.12 ends at 1,
// and alpha is left alone.
Color Shade(Color c, float k) { return {std::clamp(c.r * k, 0.f, 1.f), std::clamp(c.g * k, 0.f, 1.f), std::clamp(c.b * k, 0.f, 1.f), c.a}; }
Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

// Painter coordinates of a template point (y down).
Vec2 Px(const MapChunkTemplate& t, Vec2 p) { return {p.x * kChunkPixelScale, (t.height - p.y) * kChunkPixelScale}; }

// Called first by the shapes that use it, so that their bodies cover part of it.
void Shadow(Painter& p, float x, float y, float rx, float ry) {
  Path e;
  e.Ellipse(x, y, rx, ry);
  p.Fill(e, Color(0, 0, 0, 0.16f));
}

// The point (x, y) is the foot of the trunk, and the shapes rise from it through negative y
// offsets. The top circle reaches 86 + 36 = 122 units, or about 146 at the largest scattered size
// of 1.2, inside the 170 that Scatter leaves at the top.
void Tree(Painter& p, float x, float y, float s, Color leaf) {
  Shadow(p, x + 6 * s, y + 4 * s, 48 * s, 16 * s);
  Path trunk;
  trunk.RoundedRect(x - 9 * s, y - 40 * s, 18 * s, 44 * s, 6 * s);
  p.Fill(trunk, Color::Hex(0x8A5A34));
  const Color dark = Shade(leaf, 0.72f);
  for (auto [dx, dy, r] : {std::array<float, 3>{-22, -62, 30}, {22, -62, 30}, {0, -86, 36}}) {
    Path c;
    c.Circle(x + dx * s, y + dy * s, r * s);
    // The light's centre sits up and to the left of the circle. For radius 36 the gradient ends at
    // 50.4, close to the 51.6 to the far edge, so the darkest tone falls at the lower right.
    p.Fill(c, Paint::Radial({x + (dx - 10) * s, y + (dy - 12) * s}, r * 1.4f * s, Shade(leaf, 1.12f), dark));
  }
  Path shine;
  shine.Circle(x - 10 * s, y - 98 * s, 9 * s);
  p.Fill(shine, Color(1, 1, 1, 0.35f));
}

void Pine(Painter& p, float x, float y, float s, bool snow) {
  Shadow(p, x + 6 * s, y + 4 * s, 40 * s, 13 * s);
  Path trunk;
  trunk.Rectangle(x - 7 * s, y - 22 * s, 14 * s, 26 * s);
  p.Fill(trunk, Color::Hex(0x7A4E2D));
  const Color green = Color::Hex(0x2E8B57);
  for (int i = 0; i < 3; ++i) {
    // Tiers are 56 high but 30 apart, so each overlaps the one below by 26. Half widths shrink
    // from 46 to 36 to 26.
    float base = y - (18 + i * 30) * s, w = (46 - i * 10) * s, h = 56 * s;
    Path tri;
    tri.Polygon({{x - w, base}, {x + w, base}, {x, base - h}});
    p.Fill(tri, Paint::Linear({x - w, 0}, {x + w, 0}, Shade(green, 1.15f), Shade(green, 0.75f)));
    if (snow) {
      Path cap;
      // A triangle 0.55 of the way up has 0.45 of its base width left, so the cap's lower corners
      // lie exactly on the tier's edges.
      cap.Polygon({{x - w * 0.45f, base - h * 0.55f}, {x + w * 0.45f, base - h * 0.55f}, {x, base - h}});
      p.Fill(cap, Color::Hex(0xF4FAFF));
    }
  }
}

void Bush(Painter& p, float x, float y, float s, Color leaf, bool snow) {
  Shadow(p, x + 4 * s, y + 2 * s, 40 * s, 11 * s);
  for (auto [dx, dy, r] : {std::array<float, 3>{-20, -16, 20}, {18, -16, 20}, {0, -28, 24}}) {
    Path c;
    c.Circle(x + dx * s, y + dy * s, r * s);
    p.Fill(c, Paint::Radial({x + (dx - 6) * s, y + (dy - 8) * s}, r * 1.5f * s, Shade(leaf, 1.1f), Shade(leaf, 0.7f)));
  }
  if (snow) {
    Path top;
    top.Ellipse(x, y - 44 * s, 22 * s, 8 * s);
    p.Fill(top, Color::Hex(0xFFFFFF));
    // A snowy bush ends here and gets no berries.
    return;
  }
  for (auto [dx, dy] : {std::array<float, 2>{-14, -26}, {10, -34}, {20, -14}}) {
    Path berry;
    berry.Circle(x + dx * s, y + dy * s, 4.5f * s);
    p.Fill(berry, Color::Hex(0xE8415A));
  }
}

void Rock(Painter& p, float x, float y, float s) {
  Shadow(p, x + 4 * s, y + 2 * s, 36 * s, 10 * s);
  Path r;
  // Both ends of the outline lie at height y, so Close draws a flat base on the ground.
  r.MoveTo(x - 34 * s, y).CurveTo(x - 36 * s, y - 26 * s, x - 16 * s, y - 42 * s, x + 2 * s, y - 40 * s);
  r.CurveTo(x + 24 * s, y - 38 * s, x + 36 * s, y - 20 * s, x + 34 * s, y).Close();
  p.Fill(r, Paint::Linear({x, y - 42 * s}, {x, y}, Color::Hex(0xC3C9D2), Color::Hex(0x7F8794)));
  Path shine;
  shine.Ellipse(x - 10 * s, y - 28 * s, 10 * s, 5 * s);
  p.Fill(shine, Color(1, 1, 1, 0.4f));
}

// Draws from the caller's generator, three numbers for each of four flowers. Two calls sharing one
// generator therefore give different bunches.
void Flowers(Painter& p, float x, float y, float s, Lcg& rng) {
  static const uint32_t kColours[] = {0xFF6F91, 0xFFD23F, 0xFFFFFF, 0xB28DFF};
  for (int i = 0; i < 4; ++i) {
    float fx = x + rng.Range(-30, 30) * s, fy = y + rng.Range(-18, 18) * s;
    Color petal = Color::Hex(kColours[static_cast<int>(rng.Next() * 4) % 4]);
    Path stem;
    stem.MoveTo(fx, fy).LineTo(fx, fy + 14 * s);
    p.Stroke(stem, Color::Hex(0x3E8E41), {.width = 3 * s});
    for (int k = 0; k < 5; ++k) {
      // Five petals, 72 degrees apart, around the flower's centre.
      float a = k * 2 * kPi / 5;
      Path c;
      c.Circle(fx + std::cos(a) * 6 * s, fy + std::sin(a) * 6 * s, 5 * s);
      p.Fill(c, petal);
    }
    Path mid;
    mid.Circle(fx, fy, 4 * s);
    p.Fill(mid, Color::Hex(0xF29E1F));
  }
}

void Grass(Painter& p, float x, float y, float s, Color ground) {
  Path g;
  // Blades start 7 apart and end 13 apart, so the tuft fans out. The middle one is 22 high, its
  // neighbours 18 and the outer two 14.
  for (int i = -2; i <= 2; ++i) g.MoveTo(x + i * 7 * s, y).QuadTo(x + i * 10 * s, y - 14 * s, x + i * 13 * s, y - (22 - std::abs(i) * 4) * s);
  p.Stroke(g, Shade(ground, 0.7f), {.width = 4 * s});
}

// Here (x, y) is the middle of the water, not a foot as for the trees. Ice changes the colours and
// leaves out the pad and the lotus.
void Pond(Painter& p, float x, float y, float s, bool ice) {
  Path rim;
  rim.Ellipse(x, y, 120 * s, 62 * s);
  p.Fill(rim, ice ? Color::Hex(0xB9D4EE) : Color::Hex(0xC9B27C));
  Path water;
  water.Ellipse(x, y + 2 * s, 106 * s, 52 * s);
  p.Fill(water, Paint::Linear({x, y - 52 * s}, {x, y + 52 * s}, ice ? Color::Hex(0xDDF1FF) : Color::Hex(0x6CC8F0),
                              ice ? Color::Hex(0x9CC9EE) : Color::Hex(0x2F8FD1)));
  Path shine;
  shine.Ellipse(x - 36 * s, y - 16 * s, 30 * s, 8 * s);
  p.Fill(shine, Color(1, 1, 1, 0.45f));
  if (!ice) {
    Path pad;
    pad.Circle(x + 40 * s, y + 12 * s, 16 * s);
    p.Fill(pad, Color::Hex(0x4CAF50));
    Path lotus;
    lotus.Circle(x + 44 * s, y + 8 * s, 6 * s);
    p.Fill(lotus, Color::Hex(0xFF8FB1));
  }
}

void Palm(Painter& p, float x, float y, float s) {
  Shadow(p, x + 20 * s, y + 4 * s, 50 * s, 13 * s);
  Path trunk;
  trunk.MoveTo(x - 8 * s, y).QuadTo(x - 4 * s, y - 70 * s, x + 18 * s, y - 130 * s);
  trunk.LineTo(x + 30 * s, y - 126 * s).QuadTo(x + 10 * s, y - 66 * s, x + 8 * s, y).Close();
  p.Fill(trunk, Paint::Linear({x - 8 * s, 0}, {x + 30 * s, 0}, Color::Hex(0xC58B4E), Color::Hex(0x8E5B2C)));
  // Each leaf has the same outline along the x axis, turned about the top of the trunk. Save and
  // Restore keep one leaf's move and turn from adding to the next.
  for (float angle : {-150.f, -110.f, -70.f, -30.f, 10.f}) {
    p.Save();
    p.Translate(x + 24 * s, y - 130 * s);
    p.Rotate(angle);
    Path leaf;
    leaf.MoveTo(0, 0).QuadTo(40 * s, -22 * s, 82 * s, 6 * s).QuadTo(40 * s, -4 * s, 0, 0).Close();
    p.Fill(leaf, Color::Hex(0x34A853));
    p.Restore();
  }
  Path nut;
  nut.Circle(x + 20 * s, y - 124 * s, 8 * s);
  p.Fill(nut, Color::Hex(0x6B4423));
}

void Shell(Painter& p, float x, float y, float s) {
  Path sh;
  sh.MoveTo(x - 18 * s, y).QuadTo(x, y - 34 * s, x + 18 * s, y).Close();
  p.Fill(sh, Color::Hex(0xFFB4A2));
  Path ribs;
  // The middle rib rises to 20 above the base point and the outer ones to 12, following the curved
  // top.
  for (int i = -2; i <= 2; ++i) ribs.MoveTo(x, y - 2 * s).LineTo(x + i * 7 * s, y - 20 * s + std::abs(i) * 4 * s);
  p.Stroke(ribs, Color::Hex(0xE58D7A), {.width = 2 * s});
}

void Starfish(Painter& p, float x, float y, float s) {
  Path st;
  st.Star(x, y, 22 * s, 9 * s, 5);
  p.Fill(st, Color::Hex(0xFF8A3D));
  Path dot;
  dot.Circle(x, y, 3 * s);
  p.Fill(dot, Color::Hex(0xFFD1A6));
}

void Snowman(Painter& p, float x, float y, float s) {
  Shadow(p, x + 4 * s, y + 2 * s, 36 * s, 10 * s);
  // The body reaches 58 above the foot and the head starts at 53, so they overlap by 5; the scarf
  // is drawn later across that joint.
  for (auto [dy, r] : {std::array<float, 2>{-28, 30}, {-74, 21}}) {
    Path c;
    c.Circle(x, y + dy * s, r * s);
    p.Fill(c, Paint::Radial({x - 8 * s, y + (dy - 10) * s}, r * 1.6f * s, Color::Hex(0xFFFFFF), Color::Hex(0xC9DBEE)));
  }
  Path nose;
  nose.Polygon({{x, y - 76 * s}, {x + 18 * s, y - 72 * s}, {x, y - 70 * s}});
  p.Fill(nose, Color::Hex(0xFF8A1F));
  for (float ex : {-7.f, 7.f}) {
    Path eye;
    eye.Circle(x + ex * s, y - 82 * s, 2.6f * s);
    p.Fill(eye, Color::Hex(0x263238));
  }
  Path scarf;
  scarf.RoundedRect(x - 20 * s, y - 58 * s, 40 * s, 9 * s, 4 * s);
  p.Fill(scarf, Color::Hex(0xE53950));
}

// Turns one template decoration into painter coordinates and size and picks its drawing by kind. A
// kind that matches no name draws nothing. Flowers alone use rng, so other kinds do not change how
// later flowers look.
void Decoration(Painter& p, const MapChunkTemplate& t, const MapDecoration& d, Lcg& rng) {
  Vec2 at = Px(t, d.at);
  float s = d.size * kChunkPixelScale;
  // Leaves are 70 percent green and 30 percent ground colour, so the plants suit each template.
  const Color leaf = Mix(t.ground, Color::Hex(0x3E9B4F), 0.7f);
  if (d.kind == "tree") Tree(p, at.x, at.y, s, leaf);
  else if (d.kind == "pine") Pine(p, at.x, at.y, s, false);
  else if (d.kind == "snowpine") Pine(p, at.x, at.y, s, true);
  else if (d.kind == "bush") Bush(p, at.x, at.y, s, leaf, false);
  else if (d.kind == "snowbush") Bush(p, at.x, at.y, s, Color::Hex(0x4E9A6A), true);
  else if (d.kind == "rock") Rock(p, at.x, at.y, s);
  else if (d.kind == "flowers") Flowers(p, at.x, at.y, s, rng);
  else if (d.kind == "grass") Grass(p, at.x, at.y, s, t.ground);
  else if (d.kind == "pond") Pond(p, at.x, at.y, s, t.name == "Snow");
  else if (d.kind == "palm") Palm(p, at.x, at.y, s);
  else if (d.kind == "shell") Shell(p, at.x, at.y, s);
  else if (d.kind == "star") Starfish(p, at.x, at.y, s);
  else if (d.kind == "snowman") Snowman(p, at.x, at.y, s);
}

// Projects q on each segment and keeps the smallest distance. Fewer than two points give 1e9,
// which callers read as far from the road.
float DistanceToPolyline(Vec2 q, const std::vector<Vec2>& line) {
  float best = 1e9f;
  for (size_t i = 1; i < line.size(); ++i) {
    Vec2 a = line[i - 1], b = line[i], ab = b - a;
    float len2 = ab.x * ab.x + ab.y * ab.y;
    // Clamping makes the nearest end count beyond a segment: for (0,0) to (10,0) and q at (13,4),
    // k is 1.3, becomes 1, and the distance is 5. Repeated points have no length, so k is 0 and a
    // division by zero is avoided.
    float k = len2 > 0 ? std::clamp(((q.x - a.x) * ab.x + (q.y - a.y) * ab.y) / len2, 0.f, 1.f) : 0;
    best = std::min(best, Vec2::Distance(q, a + ab * k));
  }
  return best;
}

// Decorations from the seed, kept clear of the road, the buttons, each other and the seams.
std::vector<MapDecoration> Scatter(const MapChunkTemplate& t, const std::vector<Vec2>& road) {
  // The template's own decorations are taken without tests, but scattered ones must keep clear of
  // them.
  std::vector<MapDecoration> out = t.decorations;
  if (t.scatterKinds.empty()) return out;
  // Ground, Scatter and the flower drawing each start their own generator from the seed, so extra
  // draws in one do not shift the others.
  Lcg rng{static_cast<uint32_t>(t.scatterSeed) * 2654435761u + 7};
  // Allows 30 tries for each wanted item: a count of 10 stops after 300 tries, so a crowded chunk
  // gets fewer items and the loop still ends.
  for (int tries = 0; tries < t.scatterCount * 30 && static_cast<int>(out.size()) < t.scatterCount + static_cast<int>(t.decorations.size()); ++tries) {
    MapDecoration d;
    d.kind = t.scatterKinds[static_cast<size_t>(rng.Next() * static_cast<float>(t.scatterKinds.size())) % t.scatterKinds.size()];
    // Tall things reach about 150 units above their foot: nothing is cut at the seams.
    d.at = {rng.Range(50, MapAsset::TEMPLATE_WIDTH - 50), rng.Range(60, t.height - 170)};
    d.size = rng.Range(0.75f, 1.2f);
    // Measured from the road's centre line: size 1 needs 150 units, which is 98 beyond the 52 of
    // half the road. A refused try has already used its four draws.
    if (DistanceToPolyline(d.at, road) < 120 + 30 * d.size) continue;
    bool clear = true;
    for (Vec2 l : t.levels) clear = clear && Vec2::Distance(l, d.at) > 150;
    // The larger of the two sizes sets the gap, so sizes 0.8 and 1.2 need more than 114 units.
    for (const MapDecoration& o : out) clear = clear && Vec2::Distance(o.at, d.at) > 95 * std::max(o.size, d.size);
    if (clear) out.push_back(d);
  }
  // Farther up is drawn first, so nearer things overlap what stands behind them.
  std::sort(out.begin(), out.end(), [](const MapDecoration& a, const MapDecoration& b) { return a.at.y > b.at.y; });
  return out;
}

// Strokes one path from wide to narrow, so each wider one shows as a rim: widths 130, 118 and 104
// leave 6 units of shadow and 7 of edge on either side. Chunks and the bottom strip share it,
// which keeps their roads equally wide where they meet.
void RoadStroke(Painter& p, const Path& road, const MapChunkTemplate& t) {
  p.Stroke(road, Color(0, 0, 0, 0.12f), {.width = (kRoadWidth + 26) * kChunkPixelScale});
  p.Stroke(road, t.roadEdge, {.width = (kRoadWidth + 14) * kChunkPixelScale});
  p.Stroke(road, t.road, {.width = kRoadWidth * kChunkPixelScale});
  p.Stroke(road, Color(1, 1, 1, 0.7f), {.width = 9 * kChunkPixelScale, .dashes = {26 * kChunkPixelScale, 30 * kChunkPixelScale}});
}

// Needs at least one point, since it starts from front().
Path RoadPath(const MapChunkTemplate& t, const std::vector<Vec2>& points) {
  Path road;
  Vec2 a = Px(t, points.front());
  road.MoveTo(a.x, a.y);
  for (size_t i = 1; i < points.size(); ++i) {
    Vec2 b = Px(t, points[i]);
    road.LineTo(b.x, b.y);
  }
  return road;
}

void Ground(Painter& p, const MapChunkTemplate& t, int w, int h) {
  Path all;
  all.Rectangle(0, 0, static_cast<float>(w), static_cast<float>(h));
  // Ends match the neighbouring templates' colours, so chunks join without a seam.
  p.Fill(all, Paint::Linear({0, 0}, {0, static_cast<float>(h)},
                            {{0, t.groundTop}, {0.2f, t.ground}, {0.8f, t.ground}, {1, t.groundBottom}}));
  Lcg rng{static_cast<uint32_t>(t.scatterSeed) * 747796405u + 3};
  for (int i = 0; i < 9; ++i) {
    Path blob;
    // Patch centres stay 260 from both ends and are at most 130 tall each way, so they do not
    // reach the seams.
    float y = rng.Range(260, t.height - 260);
    blob.Ellipse(rng.Range(0, MapAsset::TEMPLATE_WIDTH) * kChunkPixelScale, (t.height - y) * kChunkPixelScale,
                 rng.Range(140, 260) * kChunkPixelScale, rng.Range(70, 130) * kChunkPixelScale);
    p.Fill(blob, Color(t.patch.r, t.patch.g, t.patch.b, 0.45f));
  }
}

// A painter of a w x h template-unit picture at pixelScale pixels per unit, drawn to in template units.
struct ScaledPainter {
  ScaledPainter(int w, int h, float pixelScale)
      : scale(pixelScale),
        painter(std::max(1, static_cast<int>(std::ceil(w * pixelScale))), std::max(1, static_cast<int>(std::ceil(h * pixelScale)))) {
    // The drawing code keeps the same coordinates at every resolution; this transform alone
    // changes the pixel count.
    painter.Scale(pixelScale, pixelScale);
  }
  float scale;
  Painter painter;
};

// Pixels per unit follow the scale, so half the pixels still give a sprite of the same size: 100
// template units make one sprite unit.
SpritePtr Finish(const ScaledPainter& p) { return p.painter.ToSprite({0.5f, 0.5f}, 100 * kChunkPixelScale * p.scale); }

}  // namespace

// Gives (levels + 1) * samplesPerSegment + 1 points from the bottom edge to the top one; three
// levels with 8 samples make 33.
std::vector<Vec2> RoadPoints(const MapChunkTemplate& t, int samplesPerSegment) {
  const float mid = MapAsset::TEMPLATE_WIDTH * 0.5f;
  // The road enters and leaves every chunk straight up at the middle, so chunks join in any order.
  std::vector<Vec2> keys{{mid, -200}, {mid, 0}};
  keys.insert(keys.end(), t.levels.begin(), t.levels.end());
  keys.push_back({mid, t.height});
  keys.push_back({mid, t.height + 200});
  std::vector<Vec2> out;
  // Each segment runs from p1 to p2, while p0 and p3 just bend it. The keys 200 units outside the
  // chunk serve as those neighbours and are not put out themselves.
  for (size_t i = 1; i + 2 < keys.size(); ++i) {
    Vec2 p0 = keys[i - 1], p1 = keys[i], p2 = keys[i + 1], p3 = keys[i + 2];
    for (int k = 0; k < samplesPerSegment; ++k) {
      float u = static_cast<float>(k) / static_cast<float>(samplesPerSegment), u2 = u * u, u3 = u2 * u;
      // Catmull-Rom: passes through every key with a smooth turn.
      out.push_back((p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 + (p1 * 3 - p0 - p2 * 3 + p3) * u3) * 0.5f);
    }
  }
  // Samples stop short of u = 1, because a segment's end is the next one's start; the last end has
  // to be added here.
  out.push_back(keys[keys.size() - 2]);
  return out;
}

// The pixelScale asked for changes the resolution, not the layout: drawing stays in
// kChunkPixelScale coordinates and ScaledPainter gets the ratio of the two.
SpritePtr PaintChunk(const MapChunkTemplate& t, float pixelScale) {
  const int w = static_cast<int>(MapAsset::TEMPLATE_WIDTH * kChunkPixelScale);
  const int h = static_cast<int>(t.height * kChunkPixelScale);
  ScaledPainter scaled(w, h, pixelScale / kChunkPixelScale);
  Painter& p = scaled.painter;
  Ground(p, t, w, h);
  std::vector<Vec2> road = RoadPoints(t);
  RoadStroke(p, RoadPath(t, road), t);
  // Stepping stones under each button.
  for (Vec2 l : t.levels) {
    Vec2 c = Px(t, l);
    Path pad;
    // Painter y grows downwards, so adding 58 puts the pad below the button's centre.
    pad.Ellipse(c.x, c.y + 58 * kChunkPixelScale, 96 * kChunkPixelScale, 34 * kChunkPixelScale);
    p.Fill(pad, Color(0, 0, 0, 0.14f));
  }
  Lcg rng{static_cast<uint32_t>(t.scatterSeed) + 99};
  for (const MapDecoration& d : Scatter(t, road)) Decoration(p, t, d, rng);
  return Finish(scaled);
}

// Continues the first chunk downwards: its top edge has that chunk's groundBottom colour, and its
// road leaves at the same middle x where RoadPoints begins.
SpritePtr PaintBottom(const MapChunkTemplate& first, float pixelScale) {
  const int w = static_cast<int>(MapAsset::TEMPLATE_WIDTH * kChunkPixelScale);
  const int h = static_cast<int>(kBottomHeight * kChunkPixelScale);
  ScaledPainter scaled(w, h, pixelScale / kChunkPixelScale);
  Painter& p = scaled.painter;
  Path all;
  all.Rectangle(0, 0, static_cast<float>(w), static_cast<float>(h));
  p.Fill(all, Paint::Linear({0, 0}, {0, static_cast<float>(h)}, first.groundBottom, Shade(first.groundBottom, 0.86f)));
  const float mid = w * 0.5f;
  Path road;
  road.MoveTo(mid, 0).LineTo(mid, h * 0.42f);
  RoadStroke(p, road, first);
  // A round plaza where the road starts, with a flag.
  Path plaza;
  plaza.Ellipse(mid, h * 0.46f, 190 * kChunkPixelScale, 86 * kChunkPixelScale);
  p.DropShadow(plaza, Color(0, 0, 0, 0.2f), {0, 6}, 8);
  p.Fill(plaza, first.roadEdge);
  Path inner;
  // Smaller and slightly higher than the plaza, so more of the edge colour shows at the front.
  inner.Ellipse(mid, h * 0.455f, 172 * kChunkPixelScale, 74 * kChunkPixelScale);
  p.Fill(inner, first.road);
  const float s = kChunkPixelScale;
  Path pole;
  pole.Rectangle(mid + 120 * s, h * 0.46f - 170 * s, 8 * s, 170 * s);
  p.Fill(pole, Color::Hex(0x6D4C41));
  Path flag;
  flag.MoveTo(mid + 128 * s, h * 0.46f - 170 * s).LineTo(mid + 210 * s, h * 0.46f - 146 * s).LineTo(mid + 128 * s, h * 0.46f - 122 * s).Close();
  p.Fill(flag, Color::Hex(0xE53950));
  // A fixed seed, as nothing but the two flower bunches below draws from it.
  Lcg rng{5};
  const Color leaf = Mix(first.ground, Color::Hex(0x3E9B4F), 0.7f);
  // Each entry has x in template units, y as a fraction of the strip's height, and a size. Sizes
  // over 1.15 become trees, so there are two trees and two bushes.
  for (auto [x, y, k] : {std::array<float, 3>{150, 0.3f, 1.2f}, {930, 0.34f, 1.3f}, {300, 0.72f, 1.0f}, {800, 0.78f, 1.1f}}) {
    if (k > 1.15f) Tree(p, x * s, h * y, k * s, leaf);
    else Bush(p, x * s, h * y, k * s, leaf, false);
  }
  Flowers(p, 420 * s, h * 0.82f, s, rng);
  Flowers(p, 650 * s, h * 0.7f, s, rng);
  return Finish(scaled);
}

namespace {

SpritePtr PaintButton(Color light, Color dark, Color rim, int kind) {
  // kind 0 beaten (stars), 1 current (glow), 2 locked (padlock).
  const int size = 220;
  // The glow reaches 78 + 26 = 104 from the centre, inside the 110 available. Every kind uses the
  // same canvas, so changing the sprite does not move the button.
  const float c = size * 0.5f, r = 78;
  Painter p(size, size);
  if (kind == 1) {
    Path glow;
    glow.Circle(c, c, r + 26);
    p.Fill(glow, Paint::Radial({c, c}, r + 28, Color(1, 1, 0.8f, 0.7f), Color(1, 1, 0.8f, 0)));
  }
  Path body;
  body.Circle(c, c, r);
  p.DropShadow(body, Color(0, 0, 0, 0.35f), {0, 7}, 6);
  p.Fill(body, rim);
  Path face;
  // Being 9 smaller and 4 higher, the face leaves 5 of rim at the top and 13 at the bottom, which
  // gives the button its thickness.
  face.Circle(c, c - 4, r - 9);
  p.Fill(face, Paint::Linear({0, c - r}, {0, c + r}, light, dark));
  Path ring;
  ring.Circle(c, c - 4, r - 9);
  p.Stroke(ring, Color(1, 1, 1, kind == 1 ? 0.95f : 0.45f), {.width = kind == 1 ? 7.f : 4.f});
  Path shine;
  shine.Ellipse(c - 22, c - 40, 30, 13);
  p.Fill(shine, Color(1, 1, 1, 0.35f));
  if (kind == 0) {
    for (auto [dx, dy, sr] : {std::array<float, 3>{-44, 62, 17}, {0, 72, 21}, {44, 62, 17}}) {
      Path star;
      star.Star(c + dx, c + dy, sr, sr * 0.48f, 5);
      // The outline goes under the fill, so its outer half is what remains visible.
      p.Stroke(star, Color::Hex(0x9C5B00), {.width = 5});
      p.Fill(star, Paint::Linear({0, c + dy - sr}, {0, c + dy + sr}, Color::Hex(0xFFF176), Color::Hex(0xFFB300)));
    }
  }
  if (kind == 2) {
    const float lx = c + 50, ly = c + 50;
    Path shackle;
    // The shackle's ends meet the top of the lock body, which is painted afterwards and covers
    // them.
    shackle.Arc(lx, ly - 8, 12, 180, 360);
    p.Stroke(shackle, Color::Hex(0x5D6675), {.width = 6});
    Path lock;
    lock.RoundedRect(lx - 18, ly - 8, 36, 28, 6);
    p.Fill(lock, Paint::Linear({0, ly - 8}, {0, ly + 20}, Color::Hex(0xFFD54F), Color::Hex(0xF9A825)));
    p.Stroke(lock, Color::Hex(0x8D6E00), {.width = 3});
  }
  return p.ToSprite({0.5f, 0.5f}, 100);
}

SpritePtr PaintMarker() {
  Painter p(120, 140);
  Path pin;
  // Goes from the tip up the left side, over the half circle and back. The arc of radius 48 around
  // x = 60 spans 12 to 108, the very points where the curves end and start.
  pin.MoveTo(60, 132).CurveTo(30, 96, 12, 74, 12, 52).Arc(60, 52, 48, 180, 360).CurveTo(108, 74, 90, 96, 60, 132).Close();
  p.DropShadow(pin, Color(0, 0, 0, 0.3f), {0, 5}, 5);
  p.Fill(pin, Paint::Linear({0, 4}, {0, 132}, Color::Hex(0xFF6F91), Color::Hex(0xD81B60)));
  p.Stroke(pin, Color::White(), {.width = 6});
  Path dot;
  dot.Star(60, 52, 24, 11, 5);
  p.Fill(dot, Color::White());
  // The pivot is at the bottom middle, so placing the sprite sets where the pin points; the tip
  // itself is 8 pixels higher.
  return p.ToSprite({0.5f, 0.0f}, 100);
}

}  // namespace

// Paints the set on the first call within a Runtime and returns the stored one afterwards. The
// beaten button's sprite doubles as the sign that this has happened.
const ButtonArt& Buttons() {
  ButtonArt& art = Runtime::Current().Static<ButtonArt>();
  if (art.done) return art;
  art.done = PaintButton(Color::Hex(0xFFE082), Color::Hex(0xF59E0B), Color::Hex(0xB45309), 0);
  art.current = PaintButton(Color::Hex(0x7CF29A), Color::Hex(0x16A34A), Color::Hex(0x0F6B32), 1);
  art.locked = PaintButton(Color::Hex(0xD5DBE5), Color::Hex(0x9AA4B5), Color::Hex(0x6B7385), 2);
  art.marker = PaintMarker();
  TextStyle style;
  style.font = "fonts/Lato-Black.ttf";
  style.pixelSize = 80;
  style.wrap = false;
  style.outline = 5;
  style.outlineColor = Color(0.1f, 0.12f, 0.2f, 0.55f);
  for (int d = 0; d < 10; ++d) {
    TextBlock block = TextLayout::Render(std::string(1, static_cast<char>('0' + d)), style);
    // Index d holds the digit d. A digit that renders without a texture leaves its entry unset, so
    // users of digits have to allow for that.
    if (block.texture) art.digits[static_cast<size_t>(d)] = Sprite::Create(block.texture, {}, {0.5f, 0.5f}, 100);
  }
  return art;
}

}  // namespace map_art
