#pragma once
// Sprites prepared once at their on-screen size, colour and a quantised angle, so that the software
// renderer only ever copies them unscaled. SDL's own scaled and rotated copies build and fill a
// temporary surface on every call; a prepared copy is built on first use and kept while it is drawn.
// The cache holds a bounded number of pixel bytes and drops what was drawn longest ago. Pictures are
// premultiplied ARGB words, which is what the blitter below composes fastest.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/color32.h"
#include "engine/render/texture.h"

namespace engine {

// Steps of a full turn a prepared angle is rounded to (about a third of a degree each).
inline constexpr int kSpriteAngleSteps = 1024;

// How a region of a texture lands on screen; everything a prepared picture depends on.
struct SpritePlacement {
  const Texture* texture = nullptr;
  uint64_t version = 0;
  int srcX = 0, srcY = 0, srcW = 0, srcH = 0;  // texture pixels
  int dstW = 0, dstH = 0;                      // on-screen size in whole pixels, before turning
  int angleStep = 0;                           // clockwise, in kSpriteAngleSteps of a turn
  bool flipX = false, flipY = false;
  Color32 tint{255, 255, 255, 255};  // colour only; alpha is applied when copying
  // The part of the turned picture's bounding box that is prepared (all of it unless the picture is
  // much larger than the screen).
  int winX = 0, winY = 0, winW = 0, winH = 0;
  bool operator==(const SpritePlacement&) const = default;
};

// Width and height of the box that holds the picture turned by angleStep (with a pixel of margin
// for its smoothed edges when turned).
void TurnedBox(int dstW, int dstH, int angleStep, int& boxW, int& boxH);

// Fills out (winW x winH ARGB8888 words, premultiplied alpha) with the placed picture: filtered in
// premultiplied space, turned about the box centre, edges smoothed, colour multiplied by the tint.
void PrepareSprite(const SpritePlacement& p, uint32_t* out);
// One row (y of the window) of the same picture, pixels xBegin..xEnd of the window only.
void SampleRow(const SpritePlacement& p, int y, int xBegin, int xEnd, uint32_t* out);

// Samples a placed picture a row at a time, with what the placement fixes worked out once for all its
// rows. Rows come out exactly as PrepareSprite's.
class SpriteSampler {
 public:
  explicit SpriteSampler(const SpritePlacement& p);
  // Row y of the window, pixels xBegin..xEnd, into out.
  void Sample(int y, int xBegin, int xEnd, uint32_t* out) const;
  // The same pixels composed over dst (dst[0] under pixel xBegin), scaled by alpha first: what Sample
  // and then BlendRows give, without the round trip through a row.
  void Compose(int y, int xBegin, int xEnd, uint8_t alpha, uint32_t* dst) const;
  // Sample pixel by pixel, without the fast inner runs: the reference those are held to.
  void SamplePlain(int y, int xBegin, int xEnd, uint32_t* out) const;

 private:
  template <class Sink>
  void Walk(int y, int xBegin, int xEnd, bool fastRuns, const Sink& sink) const;
  static int32_t Fixed(float v);

  int winY_ = 0, winW_ = 0;
  bool valid_ = false, nearest_ = false;
  const uint32_t* px_ = nullptr;
  int stride_ = 0, boxW_ = 0, boxH_ = 0;
  float c_ = 1, s_ = 0, halfW_ = 0, halfH_ = 0, ku_ = 0, kv_ = 0, qx0_ = 0;
  float flipX_ = 1, flipY_ = 1, dtx_ = 0, dty_ = 0;
  int sx0_ = 0, sy0_ = 0, sx1_ = 0, sy1_ = 0;
  int tint_[3] = {256, 256, 256};  // B, G, R in 0..256
  int32_t du_ = 0, dv_ = 0;        // texel steps per pixel, 16.16
};

// A premultiplied ARGB picture ready to copy (width x height words, rows packed).
struct PreparedPicture {
  const uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  bool opaque = false;  // every pixel fully covered: copies need no blending
  // Per row, kRowSpanWords words: the pixels [first, last) outside which the row is empty, and its
  // longest run [first, last) of fully covered pixels (empty when it has none). Null: not known.
  const uint32_t* rowSpans = nullptr;
  static constexpr int kRowSpanWords = 4;
  size_t Size() const { return static_cast<size_t>(width) * height; }
};

// Fills the row spans of a width x height picture (height * kRowSpanWords words); true when every
// pixel is fully covered.
bool FindRowSpans(const uint32_t* pixels, int width, int height, uint32_t* spans);

// Composes width x height premultiplied pixels over 32-bit xRGB/ARGB destination rows, the source
// scaled by alpha (0..255) first. Rows advance by the strides, in pixels.
void BlendRows(uint32_t* dst, int dstStride, const uint32_t* src, int srcStride, int width, int height,
               uint8_t alpha, bool opaque);
// Composes the part of a picture from (fromX, fromY), width x height pixels, as BlendRows does, but
// leaves out what its row spans show empty and copies its fully covered runs when alpha is 255.
// With skip, each row also leaves out the columns [skip[2y], skip[2y + 1]) (plus skipShift, in the
// picture's columns): something opaque is drawn over them later. Answers the pixels so left out.
int64_t BlendPicture(uint32_t* dst, int dstStride, const PreparedPicture& pic, int fromX, int fromY, int width,
                     int height, uint8_t alpha, const int* skip = nullptr, int skipShift = 0);
// Composes one premultiplied colour over a rectangle of destination rows.
void FillRows(uint32_t* dst, int dstStride, int width, int height, uint32_t premultiplied);

class SpriteCache {
 public:
  explicit SpriteCache(size_t budgetBytes);
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  // The prepared picture for p, built on first use.
  const PreparedPicture& Get(const SpritePlacement& p);
  // The prepared picture for p when it is kept or has now been asked for on kSteadyFrames frames, at
  // most kSteadyGap apart (then it is built); null before, and the placement is drawn without keeping it: a turning or
  // shrinking sprite shows each placement for a frame or two, and keeping those would only churn.
  // Null too when the pictures this frame draws leave no room for it.
  const PreparedPicture* GetSteady(const SpritePlacement& p);
  // The kept picture for p, marked as drawn this frame; null when it is not kept (nothing is built).
  const PreparedPicture* Touch(const SpritePlacement& p);
  // Marks the start of a frame: pictures not drawn for a while go, and the oldest go past the budget.
  void BeginFrame();
  // Drops everything (the renderer is going away) or everything made from one texture.
  void Clear();
  void Forget(const Texture* texture);

  size_t Bytes() const { return bytes_; }
  size_t Count() const { return live_; }
  // Pictures prepared so far (a steady scene prepares none).
  uint64_t Builds() const { return builds_; }
  // Pixels those builds prepared, and placements asked for that were not kept (built or not).
  uint64_t BuiltPixels() const { return builtPixels_; }
  uint64_t Misses() const { return misses_; }
  void SetBudget(size_t bytes) { budget_ = bytes; }

  static constexpr int kSteadyFrames = 3;
  // Frames that may pass between two asks for a placement that is becoming steady: a sprite moving by
  // fractions of a pixel is a pixel larger now and then, and that size comes back every few dozen frames.
  static constexpr uint64_t kSteadyGap = 30;
  // Frames a picture is kept without being drawn.
  static constexpr uint64_t kIdleFrames = 120;

 private:
  // Pictures live in one block reserved up front for the whole budget (the system maps its pages on
  // first touch), carved first-fit with neighbours merged on release: new pictures during play take
  // room there and never allocate.
  struct Slot {
    SpritePlacement key;
    size_t hash = 0;
    PreparedPicture picture;
    size_t offset = 0, words = 0;  // its room in the block
    std::vector<uint32_t> overflow;  // Get only, when the block has no room even after dropping
    uint64_t lastFrame = 0;
    int prev = -1, next = -1;  // drawing order, most recent first
    bool live = false;
  };
  struct Room {
    size_t offset = 0, words = 0;
  };
  static size_t Hash(const SpritePlacement& p);
  static size_t BlockWords(size_t budgetBytes);
  int Find(const SpritePlacement& p, size_t hash) const;
  // Builds p in a free slot; -1 when the block has no room and overflow is not allowed.
  int Build(const SpritePlacement& p, size_t hash, bool overflow);
  static constexpr size_t kNoRoom = ~size_t{0};
  size_t TakeRoom(size_t words);
  void GiveRoom(size_t offset, size_t words);
  void DiscardPages(size_t offset, size_t words);
  void Drop(int slot);
  void Unlink(int slot);
  void PushFront(int slot);
  void TableInsert(int slot);
  void TableErase(int slot);
  void Trim();

  static constexpr size_t kSlots = 2048;
  static constexpr size_t kTableSize = 4096;  // open addressing, a power of two
  size_t budget_;
  size_t bytes_ = 0;
  size_t live_ = 0;
  uint64_t frame_ = 1;
  uint64_t builds_ = 0;
  uint64_t builtPixels_ = 0;
  uint64_t misses_ = 0;
  std::vector<Slot> slots_;
  std::vector<int> free_;
  std::vector<int> table_;
  int head_ = -1, tail_ = -1;
  std::unique_ptr<uint32_t[]> block_;
  size_t blockWords_ = 0;
  std::vector<Room> rooms_;  // free room in the block, by offset
  // Placements asked for once, by hash, with the frame they were asked in.
  struct Seen {
    size_t hash = 0;
    uint64_t frame = 0;
    int frames = 0;  // consecutive frames it was asked for
  };
  static constexpr size_t kSeenSlots = 4096;  // a power of two
  // Slots looked at from a placement's own: enough that a few hundred placements asked for together
  // never push each other out, however their hashes fall.
  static constexpr size_t kSeenProbe = 16;
  std::vector<Seen> seen_ = std::vector<Seen>(kSeenSlots);
};

}  // namespace engine
