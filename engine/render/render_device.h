#pragma once
// The drawing backend over an SDL renderer. Everything here works in screen pixels (origin top-left,
// y down); cameras and canvases turn their own units into these before calling it. The software
// renderer (headless runs, tests, benchmarks) and the accelerated one draw the same calls.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/color32.h"
#include "engine/render/rect.h"
#include "engine/render/sprite_cache.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Vertex;

namespace engine {

class Texture;

// One composition a software device made from a prepared picture (or a plain fill when picture is
// null), kept for benchmarks that replay a frame elsewhere.
struct PreparedCopy {
  const PreparedPicture* picture = nullptr;
  int fromX = 0, fromY = 0;
  int x = 0, y = 0, width = 0, height = 0;
  uint8_t alpha = 255;
  uint32_t fill = 0;  // premultiplied ARGB of a fill
};

// One corner of a triangle: screen position, colour (multiplied with the texture) and texture
// coordinates in 0..1.
struct Vertex {
  Vec2 position;
  Color color;
  Vec2 uv;
  bool operator==(const Vertex&) const = default;
};

class RenderDevice {
 public:
  // A screen box in whole pixels, x1/y1 excluded.
  struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    int64_t Area() const { return Empty() ? 0 : static_cast<int64_t>(x1 - x0) * (y1 - y0); }
  };
  // A renderer for a window: accelerated when allowed and available, else software. Null when SDL
  // cannot make either (logged).
  static std::unique_ptr<RenderDevice> ForWindow(SDL_Window* window, bool software, bool vsync);
  // A software renderer drawing into a surface of its own, with no window (benchmarks, tools).
  static std::unique_ptr<RenderDevice> Offscreen(int width, int height);
  ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  bool IsSoftware() const { return software_; }
  void OutputSize(int& width, int& height) const;
  // Offscreen devices only: a new surface of that size (window devices follow their window).
  void ResizeOffscreen(int width, int height);

  void Clear(Color color);
  // Draws src (texture pixels, top-left origin) as a rectangle of size centred on centre, turned
  // clockwise on screen by degrees, with linear filtering unless the texture asks for nearest.
  void DrawTexture(const Texture& texture, const Rect& src, Vec2 centre, Vec2 size, float clockwiseDegrees,
                   bool flipX, bool flipY, Color tint);
  void FillRect(Color color, Vec2 centre, Vec2 size, float clockwiseDegrees);
  // Triangles (three indices each); texture may be null for plain colour.
  void DrawGeometry(const Texture* texture, const std::vector<Vertex>& vertices, const std::vector<int>& indices);
  // Limits drawing to a screen rectangle; null draws everywhere.
  void SetClip(const Rect* clip);
  // Starts a frame: from here the drawing calls are recorded, not drawn. The output size is read once.
  void BeginFrame();
  // Ends the frame: draws what was recorded, unless it is the frame already shown (same calls, same
  // pictures, same output size) and force is false. True when it drew, so there is something to present.
  // Prepared sprites not drawn for a while may go when a frame is drawn.
  bool EndFrame(bool force);
  // The next EndFrame draws whatever it records (the shown pixels are no longer known good).
  void ForgetShownFrame();
  // Software devices that draw their own pixels redraw only the area where a frame differs from the
  // one shown (on by default there); off, every changed frame is drawn whole.
  void SetPartialRedraws(bool on);
  // A change this frame within a screen rectangle that comes at a pace its owner announced (it asks
  // the loop for its next step itself): a frame whose every change lies in such rectangles may let
  // the loop rest until then. Marks hold until the frame ends.
  void MarkPaced(const Rect& screenRect);
  // Whether the last frame drew in part and only within the rectangles marked paced for it.
  bool LastFramePaced() const { return lastFramePaced_; }
  // Pixels the last drawn frame repainted (the whole output unless it was drawn in part).
  int64_t RedrawnPixels() const { return redrawnPixels_; }
  // The pixels drawn so far, RGBA rows from the top.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
  void Present();

  int DrawCalls() const { return drawCalls_; }
  // Pixels sampled straight into the frame (placements not kept yet) since the last reset.
  int64_t SampledPixels() const { return sampledPixels_; }
  // Pixels of kept pictures left out since the last reset, as a later opaque picture paints over them.
  int64_t OccludedPixels() const { return occludedPixels_; }
  void ResetStats() {
    drawCalls_ = 0;
    sampledPixels_ = 0;
    occludedPixels_ = 0;
  }
  // Uploaded copies currently held (tests check caches do not pile up textures).
  size_t UploadedCount() const { return uploads_.size(); }

  // Software devices draw scaled, turned or tinted textures from pictures prepared at their on-screen
  // size (on by default there); off, SDL scales and turns every copy itself.
  void SetPreparedSprites(bool on);
  bool PreparedSprites() const { return cache_ != nullptr; }
  const SpriteCache* Prepared() const { return cache_.get(); }
  // Kept pictures drawn before the largest opaque one leave out what its fully covered runs paint over
  // (on by default); off, every copy is drawn whole. The pixels are the same either way.
  void SetOcclusion(bool on) { occlusion_ = on; }
  // Appends every prepared copy and fill to log until called with null.
  void RecordCopies(std::vector<PreparedCopy>* log) { copyLog_ = log; }

  // Called by textures that die, on every live device.
  static void ForgetEverywhere(const Texture* texture);

 private:
  RenderDevice(SDL_Renderer* renderer, SDL_Surface* ownSurface, bool software);
  SDL_Texture* Upload(const Texture& texture);
  void ExecClear(Color color);
  // A replayed clear waits for the first drawing: when that is an opaque picture over the whole
  // output (the background), the clear would be painted over at once and is skipped.
  void FlushClear();
  void ExecTexture(const Texture& texture, const Rect& src, Vec2 centre, Vec2 size, float clockwiseDegrees,
                   bool flipX, bool flipY, Color tint);
  void ExecFill(Color color, Vec2 centre, Vec2 size, float clockwiseDegrees);
  void ExecGeometry(const Texture* texture, const Vertex* vertices, size_t vertexCount, const int* indices,
                    size_t indexCount);
  void ExecClip(const Rect* clip);
  // The pixels a software device draws into, when we may write them ourselves (else null).
  SDL_Surface* Target();
  void DrawPrepared(const Texture& texture, int sx, int sy, int sw, int sh, Vec2 centre, Vec2 size,
                    float clockwiseDegrees, bool flipX, bool flipY, Color tint);
  // Where a prepared copy lands: its placement, the top-left of its turned box and the part of that
  // box that reaches the output within the clip.
  struct CopySpot {
    SpritePlacement p;
    int x0 = 0, y0 = 0;
    int vx0 = 0, vy0 = 0, vx1 = 0, vy1 = 0;
    uint8_t alpha = 0;
    bool Inside() const { return vx1 > vx0 && vy1 > vy0; }
  };
  // False when the copy draws nothing whatever the clip.
  bool SpotCopy(const Texture& texture, int sx, int sy, int sw, int sh, Vec2 centre, Vec2 size,
                float clockwiseDegrees, bool flipX, bool flipY, Color tint, CopySpot& spot) const;
  // Picks the kept opaque picture of the commands from first on whose fully covered runs hide the most
  // of the output, and notes those runs row by row for the commands before it.
  void FindOccluder(size_t first);
  void Forget(const Texture* texture);
  // The first recorded command that can show: the last one covering the whole output with opaque
  // pixels and no clip (0 when none does). What comes before it is hidden.
  size_t FirstShownCommand(int width, int height);
  // Whether every texel of that region of the texture is opaque (the answers of recent textures kept).
  bool OpaqueRegion(const Texture& texture, int x0, int y0, int x1, int y1);

  struct Upload_ {
    SDL_Texture* handle = nullptr;
    uint64_t version = 0;
    int filter = -1;
    int width = 0, height = 0;
  };
  SDL_Renderer* renderer_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* ownSurface_;
  bool software_;
  std::unordered_map<const Texture*, Upload_> uploads_;
  std::unique_ptr<Texture> white_;
  int drawCalls_ = 0;
  int64_t sampledPixels_ = 0;
  std::unique_ptr<SpriteCache> cache_;
  std::vector<PreparedCopy>* copyLog_ = nullptr;
  std::vector<SDL_Vertex> geometryScratch_;
  std::vector<uint8_t> uploadScratch_;

  // A frame's drawing calls, recorded so that a frame like the one on screen is not drawn again.
  struct Command {
    enum class Kind { Clear, Texture, Fill, Geometry, Clip, NoClip };
    Kind kind = Kind::Clear;
    const Texture* texture = nullptr;  // never read from the shown frame: ids tell textures apart
    uint64_t textureId = 0;
    uint64_t version = 0;
    int filter = 0;
    Rect src;  // the texture region, or the clip
    Vec2 centre, size;
    float degrees = 0;
    bool flipX = false, flipY = false;
    Color color;
    size_t first = 0, count = 0, indexFirst = 0, indexCount = 0;
    // Where our own blitter puts a copy or fill, in whole pixels: two calls placed alike draw the
    // same pixels however their positions differ by fractions of a pixel.
    bool placed = false, placeFlipX = false, placeFlipY = false;
    int placeX = 0, placeY = 0, placeW = 0, placeH = 0, placeStep = 0;
    uint32_t placeColour = 0;
    bool operator==(const Command& o) const {
      if (placed && o.placed)
        return kind == o.kind && textureId == o.textureId && version == o.version && filter == o.filter &&
               src == o.src && placeFlipX == o.placeFlipX && placeFlipY == o.placeFlipY && placeX == o.placeX && placeY == o.placeY &&
               placeW == o.placeW && placeH == o.placeH && placeStep == o.placeStep && placeColour == o.placeColour;
      return kind == o.kind && textureId == o.textureId && version == o.version && filter == o.filter &&
             src == o.src && centre == o.centre && size == o.size && degrees == o.degrees && flipX == o.flipX &&
             flipY == o.flipY && color == o.color && first == o.first && count == o.count &&
             indexFirst == o.indexFirst && indexCount == o.indexCount;
    }
  };
  // Draws the recorded commands from first on (earlier ones are hidden), into the whole output or
  // only into area.
  void Replay(size_t first, const PixelBox* area);
  // Whether a recorded command draws what the shown one did (geometry compared by its corners).
  bool SameAsShown(const Command& now, const Command& shown) const;
  // Fills dirty_ with a few boxes that hold every pixel where this frame differs from the shown one;
  // false when the frame is better drawn whole.
  bool ChangedArea(int width, int height);
  // The pixels a command may touch, within its clip and the output.
  PixelBox Footprint(const Command& c, const Vertex* vertices, const PixelBox& clip) const;
  void ApplyClip();
  // Fills in where the blitter will put a copy or fill (when it is the one drawing this frame).
  void Place(Command& c) const;
  bool recording_ = false;
  bool placing_ = false;  // this frame's copies and fills go through our blitter
  std::vector<Command> commands_, shown_;
  std::vector<Vertex> vertices_, shownVertices_;
  std::vector<int> indices_, shownIndices_;
  int shownW_ = -1, shownH_ = -1;
  int outW_ = 0, outH_ = 0;
  bool clipped_ = false;
  bool sdlPending_ = false;  // SDL has drawing queued that has not reached the pixels yet
  bool clearPending_ = false;
  Color clearColor_;
  int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
  // The clip the recorded commands asked for (in whole pixels) while partial_ adds the redrawn box.
  bool userClipped_ = false;
  PixelBox userClip_;
  bool partialRedraws_ = true;
  bool partial_ = false;
  PixelBox area_;
  std::vector<PixelBox> dirty_;
  // This frame's paced rectangles (with a drawn copy's margin), and whether its changes lay in them.
  std::vector<PixelBox> paced_;
  bool lastFramePaced_ = false, pacedOverflow_ = false;
  bool ChangesPaced();
  // Drawn but not yet presented: boxes, or the whole output.
  std::vector<PixelBox> unpresented_;
  bool unpresentedWhole_ = false;
  int64_t redrawnPixels_ = 0;
  // Executing commands hidden under a later cover: textures only mark their kept pictures as in use.
  bool hidden_ = false;
  bool occlusion_ = true;
  static constexpr size_t kNoOccluder = ~size_t{0};
  size_t occluder_ = kNoOccluder;
  size_t replaying_ = 0;  // the command being replayed
  // Per output row, the columns [x0, x1) the occluder paints over with opaque pixels.
  std::vector<int> occludedRows_;
  int64_t occludedPixels_ = 0;
  struct Opacity {
    uint64_t textureId = 0, version = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool opaque = false;
  };
  std::array<Opacity, 8> opacity_{};
  size_t nextOpacity_ = 0;
};

}  // namespace engine
