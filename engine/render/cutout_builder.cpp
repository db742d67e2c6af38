/*
 * Makes sprite pictures with round holes on the CPU and shares them through a cache per runtime.
 * Get looks up the request, and on a miss BasePixels produces the uncut picture, CutCircle lowers
 * the alpha once per hole and the buffer becomes a texture. Buffers hold straight-alpha RGBA with
 * rows from the top, while hole positions are in world units around the pivot with y up, so Get
 * converts between the two.
 */
#include "engine/render/cutout_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <unordered_map>

#include "engine/platform/runtime_local.h"

namespace engine {

namespace {
// The cache holds weak references, so a texture lives only as long as some caller keeps it.
struct CutoutCache {
  std::unordered_map<std::string, std::weak_ptr<Texture>> entries;
  int builds = 0;
};
CutoutCache& CurrentCutoutCache() { return RuntimeLocal<CutoutCache>::Get(); }

std::string Key(const Sprite* sprite, Vec2 size, bool flipX, bool flipY, const std::vector<Cutout>& cutouts) {
  std::ostringstream k;
  k << sprite << '|' << size.x << ',' << size.y << '|' << flipX << flipY;
  // Holes enter the key in list order, so the same circles in another order make a separate entry.
  for (const auto& c : cutouts) k << '|' << c.centre.x << ',' << c.centre.y << ',' << c.radius;
  return k.str();
}

// Bilinear sample (premultiplied) of a texture, clamped inside a source window so slices never bleed.
void Sample(const Texture& t, float u, float v, const Rect& window, float out[4]) {
  // Texel centres lie at half positions, so 0.5 is taken off after clamping: u = 3.5 becomes 3.0
  // and reads texel 3 alone, while u = 4.0 mixes texels 3 and 4 equally.
  u = std::clamp(u, window.x + 0.5f, window.xMax() - 0.5f) - 0.5f;
  v = std::clamp(v, window.y + 0.5f, window.yMax() - 0.5f) - 0.5f;
  int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
  float fx = u - x0, fy = v - y0;
  float acc[4] = {0, 0, 0, 0};
  for (int dy = 0; dy <= 1; ++dy)
    for (int dx = 0; dx <= 1; ++dx) {
      float w = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
      if (w <= 0) continue;
      int x = std::clamp(x0 + dx, static_cast<int>(window.x), static_cast<int>(std::ceil(window.xMax())) - 1);
      int y = std::clamp(y0 + dy, static_cast<int>(window.y), static_cast<int>(std::ceil(window.yMax())) - 1);
      Color32 p = t.GetPixel(x, y);
      // Colour is weighted by alpha so that the hidden colour of transparent texels does not tint
      // the edges. The alpha sum itself stays in 0 to 255.
      float a = p.a / 255.0f;
      acc[0] += w * p.r * a;
      acc[1] += w * p.g * a;
      acc[2] += w * p.b * a;
      acc[3] += w * p.a;
    }
  for (int i = 0; i < 4; ++i) out[i] = acc[i];
}
}  // namespace

std::vector<uint8_t> CutoutBuilder::BasePixels(const Sprite& sprite, Vec2 size, int& width, int& height,
                                               Vec2& pixelsPerUnit) {
  const Texture& tex = *sprite.texture();
  const Rect& r = sprite.rect();
  // Flips are handled in Get, so the sign of the size does not matter here.
  size = {std::fabs(size.x), std::fabs(size.y)};
  // An unsliced sprite keeps its own resolution and the size only sets the density: 200 pixels
  // drawn 2 units wide answer 100 pixels per unit.
  if (!sprite.IsSliced()) {
    int x0 = static_cast<int>(r.x), y0 = static_cast<int>(r.y);
    width = std::max(1, static_cast<int>(std::lround(r.width)));
    height = std::max(1, static_cast<int>(std::lround(r.height)));
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y) {
      // Rows outside the texture stay transparent.
      if (y0 + y < 0 || y0 + y >= tex.Height()) continue;
      int copy = std::min(width, tex.Width() - x0);
      if (copy <= 0 || x0 < 0) continue;
      std::memcpy(&px[static_cast<size_t>(y) * width * 4],
                  &tex.Pixels()[(static_cast<size_t>(y0 + y) * tex.Width() + x0) * 4], static_cast<size_t>(copy) * 4);
    }
    pixelsPerUnit = {size.x > 0 ? width / size.x : sprite.pixelsPerUnit(),
                     size.y > 0 ? height / size.y : sprite.pixelsPerUnit()};
    return px;
  }
  // 9-slice composite at the sprite's own pixel density.
  float ppu = sprite.pixelsPerUnit();
  width = std::clamp(static_cast<int>(std::lround(size.x * ppu)), 1, 4096);
  height = std::clamp(static_cast<int>(std::lround(size.y * ppu)), 1, 4096);
  // Taken from the rounded and capped size, not from ppu, so holes still land in the right place
  // when the two differ.
  pixelsPerUnit = {width / std::max(size.x, 1e-6f), height / std::max(size.y, 1e-6f)};
  const SpriteBorder& b = sprite.border();
  // Borders too large for the target shrink in proportion: 30 + 30 in a width of 40 gives a factor
  // of 2/3, so each side takes 20 and the middle column vanishes.
  float kx = b.left + b.right > width ? width / (b.left + b.right) : 1.0f;
  float ky = b.top + b.bottom > height ? height / (b.top + b.bottom) : 1.0f;
  // Destination and source edges, columns left to right and rows top to bottom.
  float dx[4] = {0, b.left * kx, width - b.right * kx, static_cast<float>(width)};
  float dy[4] = {0, b.top * ky, height - b.bottom * ky, static_cast<float>(height)};
  float sx[4] = {r.x, r.x + b.left, r.xMax() - b.right, r.xMax()};
  float sy[4] = {r.y, r.y + b.top, r.yMax() - b.bottom, r.yMax()};
  std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4, 0);
  for (int y = 0; y < height; ++y) {
    float cy = y + 0.5f;
    // Finds the slice holding this pixel's centre, then maps its position within that slice to the
    // source. With borders of 10, a target of 100 and a source of 40, x = 49 falls in the middle
    // column at (49.5 - 10) / 80 = 0.494 and reads u = 19.875.
    int j = cy < dy[1] ? 0 : cy < dy[2] ? 1 : 2;
    float ty = dy[j + 1] > dy[j] ? (cy - dy[j]) / (dy[j + 1] - dy[j]) : 0;
    float v = sy[j] + ty * (sy[j + 1] - sy[j]);
    for (int x = 0; x < width; ++x) {
      float cx = x + 0.5f;
      int i = cx < dx[1] ? 0 : cx < dx[2] ? 1 : 2;
      float tx = dx[i + 1] > dx[i] ? (cx - dx[i]) / (dx[i + 1] - dx[i]) : 0;
      float u = sx[i] + tx * (sx[i + 1] - sx[i]);
      // At least one texel wide and high, since Sample clamps to half a texel inside each edge and
      // the limits would otherwise cross.
      Rect window = Rect::MinMax(sx[i], sy[j], std::max(sx[i + 1], sx[i] + 1), std::max(sy[j + 1], sy[j] + 1));
      float s[4];
      Sample(tex, u, v, window, s);
      uint8_t* o = &px[(static_cast<size_t>(y) * width + x) * 4];
      float a = s[3];
      // Leaves nearly transparent pixels at zero and keeps the division below away from a zero
      // alpha.
      if (a <= 0.5f) continue;
      for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>(std::clamp(s[c] / (a / 255.0f) + 0.5f, 0.0f, 255.0f));
      o[3] = static_cast<uint8_t>(std::clamp(a + 0.5f, 0.0f, 255.0f));
    }
  }
  return px;
}

void CutoutBuilder::CutCircle(std::vector<uint8_t>& rgba, int width, int height, Vec2 centre, Vec2 radius) {
  if (radius.x <= 0 || radius.y <= 0) return;
  // Visits only the circle's bounding box plus a pixel for the soft edge, cut to the buffer, so a
  // hole partly or wholly outside is fine.
  int x0 = std::max(0, static_cast<int>(std::floor(centre.x - radius.x - 1)));
  int x1 = std::min(width - 1, static_cast<int>(std::ceil(centre.x + radius.x + 1)));
  int y0 = std::max(0, static_cast<int>(std::floor(centre.y - radius.y - 1)));
  int y1 = std::min(height - 1, static_cast<int>(std::ceil(centre.y + radius.y + 1)));
  // Turns the normalised distance into pixels; exact for a circle, an approximation when the two
  // radii differ.
  float mean = (radius.x + radius.y) * 0.5f;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float nx = (x + 0.5f - centre.x) / radius.x, ny = (y + 0.5f - centre.y) / radius.y;
      // Signed distance to the edge in pixels, negative inside; coverage ramps over one pixel.
      float dist = (std::sqrt(nx * nx + ny * ny) - 1.0f) * mean;
      float cover = std::clamp(0.5f - dist, 0.0f, 1.0f);
      if (cover <= 0) continue;
      uint8_t& a = rgba[(static_cast<size_t>(y) * width + x) * 4 + 3];
      // A pixel centre right on the edge has cover 0.5, so alpha 200 becomes 100. Scaling the
      // present alpha lets overlapping holes add up without bringing anything back.
      a = static_cast<uint8_t>(std::lround(a * (1.0f - cover)));
    }
}

TexturePtr CutoutBuilder::Get(const SpritePtr& sprite, Vec2 size, bool flipX, bool flipY,
                              const std::vector<Cutout>& cutouts) {
  if (!sprite || !sprite->texture()) return nullptr;
  auto& cache = CurrentCutoutCache();
  std::string key = Key(sprite.get(), size, flipX, flipY, cutouts);
  auto it = cache.entries.find(key);
  if (it != cache.entries.end()) {
    // An entry whose texture has died fails to lock and is built again.
    if (TexturePtr t = it->second.lock()) return t;
  }
  int w = 0, h = 0;
  Vec2 ppu;
  std::vector<uint8_t> px = BasePixels(*sprite, size, w, h, ppu);
  // The sprite's pivot counts from the bottom and the buffer's rows from the top, hence 1 - y here
  // and the minus on ly below.
  Vec2 pivotPx{sprite->pivot().x * w, (1.0f - sprite->pivot().y) * h};
  for (const auto& c : cutouts) {
    // The picture is drawn mirrored around the pivot, so holes are placed mirrored in it.
    float lx = flipX ? -c.centre.x : c.centre.x, ly = flipY ? -c.centre.y : c.centre.y;
    CutCircle(px, w, h, {pivotPx.x + lx * ppu.x, pivotPx.y - ly * ppu.y}, {c.radius * ppu.x, c.radius * ppu.y});
  }
  auto t = Texture::FromPixels(w, h, std::move(px));
  // Keeps the cut picture sampled the same way as the sprite's own texture.
  if (t) t->SetFilter(sprite->texture()->Filter());
  // Drop entries whose textures died so the map does not grow with every change.
  std::erase_if(cache.entries, [](const auto& e) { return e.second.expired(); });
  cache.entries[key] = t;
  ++cache.builds;
  return t;
}

int CutoutBuilder::BuildCount() { return CurrentCutoutCache().builds; }

}  // namespace engine
