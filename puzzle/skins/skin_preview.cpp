/*
 * Draws a fixed arrangement of planks in a skin's art and derives a cell-sized picture and a grey
 * one from it, kept per style id. StorePictures looks in the kept map first, then takes what the
 * worker has drawn, and otherwise draws on the calling thread. PrepareStorePictures queues the
 * same drawing, but its result enters the map only when StorePictures takes it. The worker's job
 * uses its own copies of the id and scale and leaves the map alone, which has no lock.
 */
#include "puzzle/skins/skin_preview.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_cache.h"
#include "puzzle/level/plank_shapes.h"
#include "puzzle/skins/art_worker.h"
#include "puzzle/skins/default_skin.h"
#include "puzzle/skins/skin_style.h"

using namespace engine;

namespace {
struct PreviewPlank {
  PlankType type;
  Vec2 position;
  float degrees;  // counter-clockwise, as on the board
  int layer;
};

// World units across the preview, and the board behind its planks.
constexpr float kPreviewUnits = 6.4f;
// Wider and taller than the view, so the board's edges stay outside the picture: 780 x 496 pixels
// show 6.4 x about 4.07 units, against 6.9 x 4.6 here.
constexpr Vec2 kPreviewBoard{6.9f, 4.6f};

// Five layers, so a preview shows how the skin tells layers apart.
const PreviewPlank kPlanks[] = {
    {PlankType::Normal_size_4, {-0.9f, 1.15f}, 18, 0},       {PlankType::Custom_shape_L, {1.55f, 0.2f}, -8, 1},
    {PlankType::Custom_size_Circle, {-1.9f, -0.9f}, 0, 2},   {PlankType::Custom_shape_Star, {0.3f, -1.0f}, 12, 3},
    {PlankType::Normal_size_2, {-0.2f, 0.1f}, -28, 4},
};
}  // namespace

namespace {
// Taken from kPlanks, so the art that gets drawn holds the same type and layer pairs that
// RenderSkinPreview later asks for.
std::vector<PlankSpriteUse> PreviewUses() {
  std::vector<PlankSpriteUse> uses;
  for (const PreviewPlank& p : kPlanks) uses.push_back({SpriteTypeOf(p.type), p.layer});
  return uses;
}
}  // namespace

PlanksSkinDataRef SkinPreviewArt(const std::string& styleId) {
  // A board just larger than the preview (drawn at full scale) costs a fifth of the whole board.
  return PlankSkinArt(styleId, PreviewUses(), kPreviewBoard);
}

namespace {
// The preview filtered down to the size a product cell shows it at, so that the renderer fits it to
// the screen from a picture a fifth the size (a store scrolling its cells re-fits those it brings back).
int ScaledSize(int size, float scale) { return std::max(1, static_cast<int>(std::lround(size * scale))); }

// PrepareSprite leaves packed ARGB with colour multiplied by alpha, while Texture::FromPixels is
// handed RGBA bytes with plain colour, so each pixel is unpacked, divided by its alpha and
// reordered.
TexturePtr CellPicture(const Texture& preview, float scale) {
  SpritePlacement placement;
  placement.texture = &preview;
  placement.version = preview.Version();
  placement.srcW = preview.Width();
  placement.srcH = preview.Height();
  placement.dstW = placement.winW = ScaledSize(kSkinCellPictureWidth, scale);
  placement.dstH = placement.winH = ScaledSize(kSkinCellPictureHeight, scale);
  std::vector<uint32_t> argb(static_cast<size_t>(placement.winW) * placement.winH);
  PrepareSprite(placement, argb.data());
  std::vector<uint8_t> rgba(argb.size() * 4);
  for (size_t i = 0; i < argb.size(); ++i) {
    uint32_t w = argb[i], a = w >> 24;
    // Adding a / 2 rounds to nearest: colour 64 at alpha 128 gives (16320 + 64) / 128 = 128. A
    // clear pixel becomes 0 instead of dividing by zero, and the cap holds a colour larger than
    // its alpha at 255.
    auto un = [a](uint32_t c) { return static_cast<uint8_t>(a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0); };
    rgba[i * 4] = un((w >> 16) & 0xff);
    rgba[i * 4 + 1] = un((w >> 8) & 0xff);
    rgba[i * 4 + 2] = un(w & 0xff);
    rgba[i * 4 + 3] = static_cast<uint8_t>(a);
  }
  return Texture::FromPixels(placement.winW, placement.winH, std::move(rgba));
}

SkinStorePictures MakeStorePictures(const PlanksSkinData& art, float scale) {
  SkinStorePictures pictures;
  pictures.preview = RenderSkinPreview(art, ScaledSize(kSkinPreviewWidth, scale), ScaledSize(kSkinPreviewHeight, scale));
  // Without a preview the set stays empty, which LargeEnough rejects.
  if (!pictures.preview) return pictures;
  pictures.cell = CellPicture(*pictures.preview, scale);
  if (pictures.cell) pictures.lockedCell = LockedLook(*pictures.cell);
  // Made here rather than by the renderer's first drawing of them.
  for (const TexturePtr& t : {pictures.preview, pictures.cell, pictures.lockedCell})
    if (t) t->PremultipliedArgb();
  return pictures;
}

std::atomic<float> storePictureScale{1.0f};

// Whether made pictures are as large as the scale now asks for.
bool LargeEnough(const SkinStorePictures& pictures) {
  // Width alone decides, as both sides use the same scale. Larger pictures pass too: a set made at
  // scale 1 is 780 wide and still serves a scale that asks for 520, but not the other way round.
  return pictures.preview && pictures.preview->Width() >= ScaledSize(kSkinPreviewWidth, storePictureScale);
}

struct StorePictureCache {
  std::map<std::string, SkinStorePictures> pictures;
  // Last, so that it stops before the rest goes.
  ArtWorker<SkinStorePictures> worker;
};
}  // namespace

SkinStorePictures StorePictures(const std::string& styleId) {
  auto& cache = Runtime::Current().Static<StorePictureCache>();
  if (auto it = cache.pictures.find(styleId); it != cache.pictures.end() && LargeEnough(it->second)) return it->second;
  std::optional<SkinStorePictures> drawn = cache.worker.Take(styleId);
  SkinStorePictures pictures = drawn ? *drawn : SkinStorePictures{};
  // True for an empty set as well as a small one, so a job that was stopped or ran at a lower
  // scale is made up for here, at the cost of drawing on the calling thread.
  if (!LargeEnough(pictures))
    if (PlanksSkinDataRef art = SkinPreviewArt(styleId)) pictures = MakeStorePictures(*art, storePictureScale);
  // An empty result is not kept, so the next call tries again.
  if (pictures.preview) cache.pictures[styleId] = pictures;
  return pictures;
}

namespace {
std::atomic<bool> storePicturesAhead{true};
}  // namespace

// Changes no picture by itself; the next StorePictures or PrepareStorePictures for a style
// compares its width with the new scale. The lower bound still gives a 78 x 50 preview.
void SetStorePictureScale(float scale) { storePictureScale = std::clamp(scale, 0.1f, 1.0f); }
float StorePictureScale() { return storePictureScale; }

void SetStorePicturesAhead(bool on) { storePicturesAhead = on; }
bool StorePicturesAhead() { return storePicturesAhead; }

void PrepareStorePictures(const std::string& styleId) {
  auto& cache = Runtime::Current().Static<StorePictureCache>();
  if (auto it = cache.pictures.find(styleId); it != cache.pictures.end()) {
    if (LargeEnough(it->second)) return;
    // The small set goes from the map and from the worker before a new job is queued under the
    // same id.
    cache.pictures.erase(it);
    cache.worker.Forget(styleId);
  }
  if (!FindPlankArtStyle(styleId)) return;
  // Copied once, so all pictures of a job share one scale even if SetStorePictureScale runs
  // meanwhile.
  const float scale = storePictureScale;
  cache.worker.Queue(styleId, [styleId, scale](const std::atomic<bool>& stop) {
    PlanksSkinDataRef art = DrawPlankSkinArt(styleId, PreviewUses(), kPreviewBoard, &stop);
    // A stop seen after the art is drawn skips the pictures and yields an empty set.
    return art && !stop ? MakeStorePictures(*art, scale) : SkinStorePictures{};
  });
}

void ForgetStorePictures() {
  auto& cache = Runtime::Current().Static<StorePictureCache>();
  cache.pictures.clear();
  // These ids cover every job, since PrepareStorePictures queues known styles only.
  for (const auto& style : PlankArtStyles()) cache.worker.Forget(style.id);
}

// Width sets the scale (780 / 6.4 = 121.875 pixels per unit), and height only decides how much of
// the board shows above and below the centre.
TexturePtr RenderSkinPreview(const PlanksSkinData& skin, int width, int height) {
  RenderTexture target(width, height);
  if (!target.Ok()) return nullptr;
  float ppu = static_cast<float>(width) / kPreviewUnits;
  Vec2 centre{width * 0.5f, height * 0.5f};
  // World y runs up and screen y down, hence the minus: at 780 x 496 the hole at (-2.5, 1.6) lands
  // near (85, 53).
  auto screen = [&](Vec2 world) { return Vec2{centre.x + world.x * ppu, centre.y - world.y * ppu}; };
  target.Clear(Color::Black());
  const auto& art = skin.art;
  if (art.background) {
    Vec2 size = art.background->WorldSize();
    // The larger ratio fills both sides and lets the rest run over the edge. A background of 3.2 x
    // 3.2 units at 780 x 496 has ratios 2 and about 1.27, so it is drawn at 2.
    float cover = std::max(width / (size.x * ppu), height / (size.y * ppu));
    target.DrawSprite(*art.background, centre, ppu, {cover, cover}, 0, Color::White());
  }
  if (art.board) target.DrawSprite(*art.board, centre, ppu, {1, 1}, 0, Color::White());
  for (Vec2 hole : {Vec2{-2.5f, 1.6f}, Vec2{2.4f, -1.5f}, Vec2{2.5f, 1.7f}})
    if (art.baseHole) target.DrawSprite(*art.baseHole, screen(hole), ppu, {1, 1}, 0, Color::White());
  // Collected while the planks are drawn and drawn after them all, so that no higher plank covers
  // a screw.
  std::vector<Vec2> screws;
  for (const PreviewPlank& p : kPlanks) {
    SpritePtr sprite = skin.GetPlankSprite(SpriteTypeOf(p.type), p.layer);
    if (!sprite) continue;
    Color tint = skin.LayerColor(p.layer);
    PlankPose pose{p.position, p.degrees, {1, 1}};
    // The angle is negated for the flipped y axis, while pose keeps it unchanged because it works
    // in world units.
    target.DrawSprite(*sprite, screen(p.position), ppu, {1, 1}, -p.degrees, tint);
    const PlankShape& shape = ShapeOf(p.type);
    // Screws go in the first and last hole sites only: a shape with five uses sites 0 and 4, one
    // with a single site gets one screw, and one with none gets none.
    size_t sites = std::min<size_t>(shape.holeSites.size(), 2);
    for (size_t i = 0; i < sites; ++i) {
      Vec2 at = pose.ToWorld(shape.holeSites[i == 0 ? 0 : shape.holeSites.size() - 1]);
      if (art.plankHoleRim) target.DrawSprite(*art.plankHoleRim, screen(at), ppu, {1, 1}, 0, tint);
      screws.push_back(at);
    }
  }
  for (Vec2 at : screws) {
    if (art.screwShadow)
      target.DrawSprite(*art.screwShadow, screen(at + Vec2{0.03f, -0.05f}), ppu, {1, 1}, 0, Color(0, 0, 0, 0.55f));
    if (art.screwHead) target.DrawSprite(*art.screwHead, screen(at), ppu, {1, 1}, 0, Color::White());
  }
  return target.ReadTexture();
}

TexturePtr LockedLook(const Texture& preview) {
  std::vector<uint8_t> px = preview.Pixels();
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    float grey = 0.299f * px[i] + 0.587f * px[i + 1] + 0.114f * px[i + 2];
    // Squeezes the grey into 20 to 160, so black lifts to 20 and white drops to 160. Alpha is left
    // as it was, which keeps the picture's outline.
    auto v = static_cast<uint8_t>(std::clamp(grey * 0.55f + 20, 0.0f, 255.0f));
    px[i] = px[i + 1] = px[i + 2] = v;
  }
  return Texture::FromPixels(preview.Width(), preview.Height(), std::move(px));
}
