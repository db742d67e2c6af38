/*
 * Paints a puzzle state into a raw RGB buffer by working out, pixel by pixel, what lies at that
 * point of the board, then saves such pictures or tiles them. RenderStage goes from back to front:
 * board, grid, base holes, planks by layer, screws. ContactSheet copies finished pictures into a
 * larger buffer through Blit and stamps level numbers with Number. They all share one layout:
 * three bytes a pixel, rows from the top, no padding between rows.
 */
#include "tools/levelkit/stage_render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/render/texture.h"
#include "puzzle/level/board_geometry.h"

using engine::Vec2;

namespace levelkit {

namespace {
struct Rgb {
  float r, g, b;
};
const Rgb kLayerColours[] = {{0.95f, 0.45f, 0.35f}, {0.35f, 0.65f, 0.95f}, {0.45f, 0.85f, 0.45f}, {0.95f, 0.8f, 0.3f},
                             {0.75f, 0.5f, 0.9f},   {0.3f, 0.85f, 0.85f},  {0.95f, 0.55f, 0.8f}, {0.6f, 0.6f, 0.6f}};
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
}  // namespace

// The state must belong to this model, because its plank order and pose numbers index the model's
// tables. The view is a fixed 12 by 15.6 units, so 40 pixels per unit gives 480 by 624.
StageImage RenderStage(const StageModel& model, const SolverState* state, float ppu) {
  const SolverState& s = state ? *state : model.Initial();
  const Vec2 lo{-6.0f, -7.8f}, hi{6.0f, 7.8f};
  StageImage img;
  img.width = static_cast<int>((hi.x - lo.x) * ppu);
  img.height = static_cast<int>((hi.y - lo.y) * ppu);
  img.rgb.resize(static_cast<size_t>(img.width) * img.height * 3);
  // Planks drawn lowest layer first.
  std::vector<int> order;
  for (int p = 0; p < model.PlankCount(); ++p)
    if (!s.planks[p].Gone()) order.push_back(p);
  // Later planks paint over earlier ones. The stable sort keeps planks of one layer in stage
  // order.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return model.PlankData(a).plankLayer < model.PlankData(b).plankLayer; });
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      // Samples the pixel's centre. Row 0 is the top of the picture while world y grows upwards,
      // so y is counted down from hi.y: at 40 pixels per unit the first pixel is (-5.9875,
      // 7.7875).
      Vec2 w{lo.x + (x + 0.5f) / ppu, hi.y - (y + 0.5f) / ppu};
      bool onBoard = w.x >= kBoardMin.x && w.x <= kBoardMax.x && w.y >= kBoardMin.y && w.y <= kBoardMax.y;
      Rgb c = onBoard ? Rgb{0.93f, 0.88f, 0.78f} : Rgb{0.3f, 0.3f, 0.35f};
      // The 0.01 shift makes the line straddle the whole unit: |x| from 0.99 up to 1.02 is tinted.
      // That band is wider than a pixel at the default scale (0.025 units), so no line slips
      // between two pixel centres.
      if (onBoard && std::fmod(std::fabs(w.x) + 0.01f, 1.0f) < 0.03f) c = Mix(c, {0.6f, 0.55f, 0.5f}, 0.3f);
      if (onBoard && std::fmod(std::fabs(w.y) + 0.01f, 1.0f) < 0.03f) c = Mix(c, {0.6f, 0.55f, 0.5f}, 0.3f);
      for (int i = 0; i < model.BaseHoleCount(); ++i)
        if (Vec2::Distance(w, model.BaseHole(i)) < kBaseHoleColliderRadius) c = {0.25f, 0.22f, 0.2f};
      for (int p : order) {
        const PoseInfo& pi = model.Pose(p, s.planks[p].pose);
        if (!ShapeContains(model.Shape(p), pi.pose, w)) continue;
        Rgb col = kLayerColours[model.PlankData(p).plankLayer % 8];
        bool inHole = false, onRim = false;
        for (Vec2 h : pi.holeWorld) {
          float d = Vec2::Distance(w, h);
          inHole = inHole || d < kPlankHoleColliderRadius;
          onRim = onRim || d < kPlankHoleRimRadius;
        }
        // Leaving the colour as it is lets a lower plank or the base hole show through the hole.
        if (inHole) continue;
        // Keeps 12 percent of what lies beneath, so the outlines of covered planks and holes stay
        // faintly visible.
        c = Mix(c, onRim ? Mix(col, {0, 0, 0}, 0.45f) : col, 0.88f);
      }
      for (int i = 0; i < model.BaseHoleCount(); ++i) {
        if (!((s.occupied >> i) & 1)) continue;
        float d = Vec2::Distance(w, model.BaseHole(i));
        if (d < 0.2f) c = d < 0.05f || std::fabs((w - model.BaseHole(i)).x) < 0.03f ? Rgb{0.35f, 0.35f, 0.4f}
                                                                                       : Rgb{0.8f, 0.8f, 0.85f};
      }
      uint8_t* px = &img.rgb[(static_cast<size_t>(y) * img.width + x) * 3];
      px[0] = static_cast<uint8_t>(c.r * 255);
      px[1] = static_cast<uint8_t>(c.g * 255);
      px[2] = static_cast<uint8_t>(c.b * 255);
    }
  }
  return img;
}

bool WritePng(const StageImage& image, const std::string& path) {
  std::vector<uint8_t> rgba;
  rgba.reserve(image.rgb.size() / 3 * 4);
  // Adds an opaque alpha byte to each pixel; the i + 2 bound ignores an incomplete last triple.
  for (size_t i = 0; i + 2 < image.rgb.size(); i += 3) rgba.insert(rgba.end(), {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2], 255});
  auto texture = engine::Texture::FromPixels(image.width, image.height, std::move(rgba));
  return texture && texture->SavePng(path);
}

namespace {
// Digits 0-9 in a 3 x 5 grid, one row of bits per line, the high bit on the left.
constexpr uint8_t kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
                                    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// Clips at the right and bottom edges only, so x0 and y0 must not be negative.
void Blit(StageImage& to, const StageImage& from, int x0, int y0) {
  for (int y = 0; y < from.height && y0 + y < to.height; ++y)
    for (int x = 0; x < from.width && x0 + x < to.width; ++x)
      for (int c = 0; c < 3; ++c)
        to.rgb[(static_cast<size_t>(y0 + y) * to.width + x0 + x) * 3 + c] =
            from.rgb[(static_cast<size_t>(y) * from.width + x) * 3 + c];
}

// Expects zero or more, as there is no glyph for a minus sign. A digit is 3 by 5 blocks of `scale`
// pixels and the next starts 4 blocks on, leaving one blank column: at scale 3, 9 by 15 pixels
// every 12.
void Number(StageImage& to, int value, int x0, int y0, int scale) {
  std::string text = std::to_string(value);
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* glyph = kDigits[text[i] - '0'];
    for (int gy = 0; gy < 5; ++gy)
      for (int gx = 0; gx < 3; ++gx) {
        // Column 0 is bit 2: a row value of 4 lights only the left block.
        if (!((glyph[gy] >> (2 - gx)) & 1)) continue;
        for (int y = 0; y < scale; ++y)
          for (int x = 0; x < scale; ++x) {
            int px = x0 + static_cast<int>(i) * 4 * scale + gx * scale + x, py = y0 + gy * scale + y;
            if (px < 0 || py < 0 || px >= to.width || py >= to.height) continue;
            uint8_t* p = &to.rgb[(static_cast<size_t>(py) * to.width + px) * 3];
            p[0] = p[1] = p[2] = 250;
          }
      }
  }
}
}  // namespace

StageImage ContactSheet(const std::vector<SheetCell>& cells, int columns) {
  StageImage sheet;
  if (cells.empty() || columns < 1) return sheet;
  // The first cell sets the size for the whole grid, so the pictures should all be the same size.
  const int cw = cells[0].image.width, ch = cells[0].image.height;
  const int gap = 4, label = 22;
  // Rounds up: 7 cells in 3 columns need (7 + 2) / 3 = 3 rows.
  const int rows = (static_cast<int>(cells.size()) + columns - 1) / columns;
  sheet.width = columns * (cw + gap) + gap;
  sheet.height = rows * (ch + label + gap) + gap;
  sheet.rgb.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 30);
  for (size_t i = 0; i < cells.size(); ++i) {
    int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    int x = gap + col * (cw + gap), y = gap + row * (ch + label + gap);
    Blit(sheet, cells[i].image, x, y + label);
    // Compares with the previous cell only, so a level's stages must be consecutive to share one
    // number. The digits end 18 pixels down, inside the 22-pixel label band above the picture.
    bool first = i == 0 || cells[i - 1].level != cells[i].level;
    if (first) Number(sheet, cells[i].level, x + 2, y + 3, 3);
  }
  return sheet;
}

}  // namespace levelkit
