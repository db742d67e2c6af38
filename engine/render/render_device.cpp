#include "engine/render/render_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace engine {

namespace {
// Prepared pictures kept by a software device: a full 720x1280 frame of sprites several times over.
constexpr size_t kPreparedBudgetBytes = 32u << 20;
// Drawing calls a frame records without growing its lists: a busy board with every prepared confetti
// burst in the air stays below it (the pages are touched only as far as a frame fills them).
constexpr size_t kReservedCommands = 4096;
// A frame changed over more of the output than this share is drawn whole.
constexpr double kMostPartialShare = 0.4;
// Boxes a partial redraw repaints (each replays the frame clipped to it), and boxes drawn since the
// last present that are sent to the window one by one.
constexpr size_t kMostDirtyBoxes = 4;
constexpr size_t kMostPacedBoxes = 16;
constexpr size_t kMostUnpresentedBoxes = 16;
// Never destroyed: textures held by static objects may die after every other static at exit.
std::vector<RenderDevice*>& Devices() {
  static auto* devices = new std::vector<RenderDevice*>();
  return *devices;
}
SDL_Color ToSdl(const Color& c) {
  Color32 p = Color32::From(c);
  return {p.r, p.g, p.b, p.a};
}
}  // namespace

std::unique_ptr<RenderDevice> RenderDevice::ForWindow(SDL_Window* window, bool software, bool vsync) {
  SDL_Renderer* r = nullptr;
  // Asked for by name, SDL makes the software renderer even from the accelerated request below; any
  // other name asks for that accelerated driver.
  const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (named && *named) software = SDL_strcasecmp(named, "software") == 0;
  bool isSoftware = software;
  if (!software) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    r = SDL_CreateRenderer(window, -1, flags);
    if (!r) Log::Warning(std::string("[Graphics]: no accelerated renderer, using software: ") + SDL_GetError());
  }
  if (!r) {
    // The window's pixels as a plain surface: through GL they cost Mesa's threads and twice the memory.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    isSoftware = true;
  }
  if (!r) {
    Log::Error(std::string("[Graphics]: cannot create a renderer: ") + SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) isSoftware = true;
  auto device = std::unique_ptr<RenderDevice>(new RenderDevice(r, nullptr, isSoftware));
  device->window_ = window;
  return device;
}

std::unique_ptr<RenderDevice> RenderDevice::Offscreen(int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    Log::Error(std::string("[Graphics]: cannot create an offscreen surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  if (!r) {
    Log::Error(std::string("[Graphics]: cannot create a software renderer: ") + SDL_GetError());
    SDL_FreeSurface(s);
    return nullptr;
  }
  return std::unique_ptr<RenderDevice>(new RenderDevice(r, s, true));
}

RenderDevice::RenderDevice(SDL_Renderer* renderer, SDL_Surface* ownSurface, bool software)
    : renderer_(renderer), ownSurface_(ownSurface), software_(software) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  std::vector<uint8_t> white(4 * 4 * 4, 255);
  white_ = std::make_unique<Texture>(4, 4, std::move(white));
  if (software_) cache_ = std::make_unique<SpriteCache>(kPreparedBudgetBytes);
  commands_.reserve(kReservedCommands);
  shown_.reserve(kReservedCommands);
  // A changed call adds its old and its new box before they are merged; a frame drawn in part must
  // not allocate for them.
  dirty_.reserve(2 * kReservedCommands);
  unpresented_.reserve(kMostUnpresentedBoxes + kMostDirtyBoxes + 1);
  paced_.reserve(kMostPacedBoxes);
  OutputSize(outW_, outH_);
  Devices().push_back(this);
}

RenderDevice::~RenderDevice() {
  std::erase(Devices(), this);
  cache_.reset();
  for (auto& [tex, up] : uploads_)
    if (up.handle) SDL_DestroyTexture(up.handle);
  uploads_.clear();
  SDL_DestroyRenderer(renderer_);
  if (ownSurface_) SDL_FreeSurface(ownSurface_);
}

void RenderDevice::ForgetEverywhere(const Texture* texture) {
  for (RenderDevice* d : Devices()) d->Forget(texture);
}

void RenderDevice::Forget(const Texture* texture) {
  if (cache_) cache_->Forget(texture);
  for (Command& c : commands_)
    if (c.texture == texture) c.texture = nullptr;
  auto it = uploads_.find(texture);
  if (it == uploads_.end()) return;
  if (it->second.handle) SDL_DestroyTexture(it->second.handle);
  uploads_.erase(it);
}

void RenderDevice::OutputSize(int& width, int& height) const {
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) width = height = 0;
}

void RenderDevice::ResizeOffscreen(int width, int height) {
  if (!ownSurface_) return;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
  if (!r) {
    Log::Error(std::string("[Graphics]: cannot resize the offscreen surface: ") + SDL_GetError());
    if (s) SDL_FreeSurface(s);
    return;
  }
  // Uploaded copies belong to the old renderer.
  ForgetShownFrame();
  if (cache_) cache_->Clear();
  for (auto& [tex, up] : uploads_)
    if (up.handle) SDL_DestroyTexture(up.handle);
  uploads_.clear();
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(ownSurface_);
  renderer_ = r;
  ownSurface_ = s;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  OutputSize(outW_, outH_);
}

void RenderDevice::SetPreparedSprites(bool on) {
  ForgetShownFrame();
  if (on && !cache_) cache_ = std::make_unique<SpriteCache>(kPreparedBudgetBytes);
  if (!on) cache_.reset();
}

void RenderDevice::BeginFrame() {
  OutputSize(outW_, outH_);
  placing_ = cache_ && Target();
  // Sized with the output, so that drawing never allocates.
  if (cache_) occludedRows_.resize(2 * static_cast<size_t>(std::max(outH_, 0)));
  ResetStats();
  commands_.clear();
  vertices_.clear();
  indices_.clear();
  recording_ = true;
}

bool RenderDevice::EndFrame(bool force) {
  recording_ = false;
  lastFramePaced_ = false;
  int w = 0, h = 0;
  OutputSize(w, h);
  // Same calls with the same pictures at the same output size draw the same pixels: keep the frame.
  bool same = !force && w == shownW_ && h == shownH_ && commands_ == shown_ && vertices_ == shownVertices_ &&
              indices_ == shownIndices_;
  if (same) {
    paced_.clear();
    pacedOverflow_ = false;
    return false;
  }
  // Pictures age by drawn frames only: a resting screen keeps them however long it rests.
  if (cache_) cache_->BeginFrame();
  const int recorded = drawCalls_;
  // A page over the whole screen hides what lies under it (the map under a store): that is not drawn,
  // but its kept pictures are marked as in use, so that they are still kept when it shows again.
  const size_t first = cache_ ? FirstShownCommand(w, h) : 0;
  // Only where the shown pixels are ours and known good can a part of them be drawn again.
  const bool partial = !force && partialRedraws_ && cache_ && !copyLog_ && w == shownW_ && h == shownH_ &&
                       Target() && ChangedArea(w, h);
  bool drew = true;
  if (partial) {
    redrawnPixels_ = 0;
    for (const PixelBox& box : dirty_) {
      Replay(first, &box);
      redrawnPixels_ += box.Area();
      unpresented_.push_back(box);
    }
    if (unpresented_.size() > kMostUnpresentedBoxes) unpresentedWhole_ = true;
    drew = !dirty_.empty();
    lastFramePaced_ = drew && ChangesPaced();
  } else {
    Replay(first, nullptr);
    redrawnPixels_ = static_cast<int64_t>(w) * h;
    unpresentedWhole_ = true;
  }
  paced_.clear();
  pacedOverflow_ = false;
  drawCalls_ = recorded;
  std::swap(shown_, commands_);
  std::swap(shownVertices_, vertices_);
  std::swap(shownIndices_, indices_);
  shownW_ = w;
  shownH_ = h;
  return drew;
}

void RenderDevice::Replay(size_t first, const PixelBox* area) {
  partial_ = area != nullptr;
  if (area) area_ = *area;
  // Each replay starts unclipped (within its box), whatever the last one ended with.
  ExecClip(nullptr);
  FindOccluder(first);
  for (size_t i = 0; i < commands_.size(); ++i) {
    const Command& c = commands_[i];
    hidden_ = i < first;
    replaying_ = i;
    switch (c.kind) {
      case Command::Kind::Clear:
        // A clear under a hidden part is covered anyway; otherwise it waits for the first drawing.
        if (!hidden_) {
          clearPending_ = true;
          clearColor_ = c.color;
        }
        break;
      case Command::Kind::Texture:
        if (c.texture) ExecTexture(*c.texture, c.src, c.centre, c.size, c.degrees, c.flipX, c.flipY, c.color);
        break;
      case Command::Kind::Fill:
        if (!hidden_) ExecFill(c.color, c.centre, c.size, c.degrees);
        break;
      case Command::Kind::Geometry:
        if (!hidden_ && (c.texture || c.textureId == 0))
          ExecGeometry(c.texture, vertices_.data() + c.first, c.count, indices_.data() + c.indexFirst, c.indexCount);
        break;
      case Command::Kind::Clip: ExecClip(&c.src); break;
      case Command::Kind::NoClip: ExecClip(nullptr); break;
    }
  }
  hidden_ = false;
  occluder_ = kNoOccluder;
  FlushClear();
  if (partial_) {
    partial_ = false;
    ExecClip(nullptr);
  }
}

bool RenderDevice::SameAsShown(const Command& now, const Command& shown) const {
  if (now.kind != Command::Kind::Geometry || shown.kind != Command::Kind::Geometry) return now == shown;
  // Corners are compared, not where they sit in the frame's lists: geometry earlier in the frame may
  // have grown.
  return now.textureId == shown.textureId && now.version == shown.version && now.count == shown.count &&
         now.indexCount == shown.indexCount &&
         std::equal(vertices_.begin() + now.first, vertices_.begin() + now.first + now.count,
                    shownVertices_.begin() + shown.first) &&
         std::equal(indices_.begin() + now.indexFirst, indices_.begin() + now.indexFirst + now.indexCount,
                    shownIndices_.begin() + shown.indexFirst);
}

namespace {
using Box = RenderDevice::PixelBox;

Box Intersect(const Box& a, const Box& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}
Box Union(const Box& a, const Box& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
bool Contains(const Box& outer, const Box& inner) {
  return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}
bool SameBox(const Box& a, const Box& b) { return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1; }

// The whole pixels a clip rectangle lets through, as ExecClip rounds it.
Box ClipPixels(const Rect& clip) {
  return {static_cast<int>(std::floor(clip.x)), static_cast<int>(std::floor(clip.y)),
          static_cast<int>(std::ceil(clip.xMax())), static_cast<int>(std::ceil(clip.yMax()))};
}

// Pairs of boxes for which join(a, b) holds become one, until no pair is left to join.
template <class Join>
void JoinPairs(std::vector<Box>& boxes, Join join) {
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < boxes.size() && !merged; ++i)
      for (size_t j = i + 1; j < boxes.size() && !merged; ++j)
        if (join(boxes[i], boxes[j])) {
          boxes[i] = Union(boxes[i], boxes[j]);
          boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
        }
  }
}

// Boxes that cost no more pixels together than apart become one; then the pairs that add the fewest
// pixels are joined until at most `most` are left.
void MergeBoxes(std::vector<Box>& boxes, size_t most) {
  JoinPairs(boxes, [](const Box& a, const Box& b) { return Union(a, b).Area() <= a.Area() + b.Area(); });
  while (boxes.size() > most) {
    size_t bi = 0, bj = 1;
    int64_t best = INT64_MAX;
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        int64_t extra = Union(boxes[i], boxes[j]).Area() - boxes[i].Area() - boxes[j].Area();
        if (extra < best) best = extra, bi = i, bj = j;
      }
    boxes[bi] = Union(boxes[bi], boxes[bj]);
    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bj));
  }
}
}  // namespace

RenderDevice::PixelBox RenderDevice::Footprint(const Command& c, const Vertex* vertices, const PixelBox& clip) const {
  float minX, minY, maxX, maxY, margin = 2;
  if (c.kind == Command::Kind::Geometry) {
    minX = minY = INFINITY;
    maxX = maxY = -INFINITY;
    for (size_t i = c.first; i < c.first + c.count; ++i) {
      minX = std::min(minX, vertices[i].position.x), maxX = std::max(maxX, vertices[i].position.x);
      minY = std::min(minY, vertices[i].position.y), maxY = std::max(maxY, vertices[i].position.y);
    }
  } else {
    // The turned rectangle's bounds, with room for smoothed edges and for the angle the prepared
    // picture rounds to.
    float w = std::fabs(c.size.x), h = std::fabs(c.size.y);
    float r = c.degrees * 0.017453292f, co = std::fabs(std::cos(r)), si = std::fabs(std::sin(r));
    float hw = 0.5f * (w * co + h * si), hh = 0.5f * (w * si + h * co);
    minX = c.centre.x - hw, maxX = c.centre.x + hw, minY = c.centre.y - hh, maxY = c.centre.y + hh;
    margin += 0.004f * (w + h);
  }
  constexpr float kFar = 1e6f;
  if (!(std::fabs(minX) < kFar && std::fabs(maxX) < kFar && std::fabs(minY) < kFar && std::fabs(maxY) < kFar &&
        margin < kFar))
    return clip;  // nothing sensible to bound: assume all of it
  Box b{static_cast<int>(std::floor(minX - margin)), static_cast<int>(std::floor(minY - margin)),
        static_cast<int>(std::ceil(maxX + margin)), static_cast<int>(std::ceil(maxY + margin))};
  return Intersect(b, clip);
}

bool RenderDevice::ChangedArea(int width, int height) {
  dirty_.clear();
  const size_t n0 = shown_.size(), n1 = commands_.size();
  size_t pre = 0;
  while (pre < n0 && pre < n1 && SameAsShown(commands_[pre], shown_[pre])) ++pre;
  size_t post = 0;
  while (post < n0 - pre && post < n1 - pre && SameAsShown(commands_[n1 - 1 - post], shown_[n0 - 1 - post])) ++post;
  const Box screen{0, 0, width, height};
  auto track = [&screen](const Command& c, Box& clip) {
    if (c.kind == Command::Kind::Clip) clip = Intersect(ClipPixels(c.src), screen);
    if (c.kind == Command::Kind::NoClip) clip = screen;
  };
  auto structural = [](const Command& c) {
    return c.kind == Command::Kind::Clear || c.kind == Command::Kind::Clip || c.kind == Command::Kind::NoClip;
  };
  auto add = [this](const Box& b) {
    if (!b.Empty()) dirty_.push_back(b);
  };
  Box clipNew = screen;
  for (size_t i = 0; i < pre; ++i) track(commands_[i], clipNew);
  Box clipOld = clipNew;
  const size_t m0 = n0 - pre - post, m1 = n1 - pre - post;
  if (m0 == m1) {
    // The same number of calls: compared pair by pair (a sprite moved, a label changed).
    for (size_t i = pre; i < pre + m0; ++i) {
      const Command &was = shown_[i], &now = commands_[i];
      bool same = SameAsShown(now, was);
      if (structural(was) || structural(now)) {
        // A clear or a clip that changed repaints everything after it.
        if (!same) return false;
        track(now, clipNew);
        clipOld = clipNew;
        continue;
      }
      if (same) continue;
      add(Footprint(was, shownVertices_.data(), clipOld));
      add(Footprint(now, vertices_.data(), clipNew));
    }
  } else {
    // Calls came or went: everything between the common start and end changed.
    for (size_t i = pre; i < pre + m0; ++i) {
      const Command& was = shown_[i];
      if (was.kind == Command::Kind::Clear) return false;
      track(was, clipOld);
      if (!structural(was)) add(Footprint(was, shownVertices_.data(), clipOld));
    }
    for (size_t i = pre; i < pre + m1; ++i) {
      const Command& now = commands_[i];
      if (now.kind == Command::Kind::Clear) return false;
      track(now, clipNew);
      if (!structural(now)) add(Footprint(now, vertices_.data(), clipNew));
    }
    // The common end must be drawn under the same clip as before.
    if (!SameBox(clipOld, clipNew)) return false;
  }
  MergeBoxes(dirty_, kMostDirtyBoxes);
  // SDL draws geometry; cut by a box edge it may fill other pixels than drawn whole, so a box that
  // reaches into some takes all of it.
  for (int round = 0;; ++round) {
    bool grown = false;
    Box clip = screen;
    for (const Command& c : commands_) {
      track(c, clip);
      if (c.kind != Command::Kind::Geometry) continue;
      Box g = Footprint(c, vertices_.data(), clip);
      if (g.Empty()) continue;
      for (Box& d : dirty_)
        if (!Intersect(d, g).Empty() && !Contains(d, g)) {
          d = Union(d, g);
          grown = true;
        }
    }
    if (!grown) break;
    if (round == 8) return false;
    MergeBoxes(dirty_, kMostDirtyBoxes);
  }
  int64_t area = 0;
  for (const Box& d : dirty_) area += d.Area();
  return static_cast<double>(area) <= kMostPartialShare * static_cast<double>(width) * height;
}

void RenderDevice::MarkPaced(const Rect& r) {
  // Past this many marks the frame simply is not paced (nothing is allocated in play).
  if (paced_.size() >= kMostPacedBoxes) {
    pacedOverflow_ = true;
    return;
  }
  // The same room a copy of that size gets around it when its change is bounded.
  float margin = 2 + 0.004f * (std::fabs(r.width) + std::fabs(r.height));
  paced_.push_back({static_cast<int>(std::floor(std::min(r.xMin(), r.xMax()) - margin)),
                    static_cast<int>(std::floor(std::min(r.yMin(), r.yMax()) - margin)),
                    static_cast<int>(std::ceil(std::max(r.xMin(), r.xMax()) + margin)),
                    static_cast<int>(std::ceil(std::max(r.yMin(), r.yMax()) + margin))});
}

bool RenderDevice::ChangesPaced() {
  if (paced_.empty() || pacedOverflow_) return false;
  // Overlapping marks (a step's old and new place) make one area, as their changed boxes are merged.
  JoinPairs(paced_, [](const Box& a, const Box& b) { return !Intersect(a, b).Empty(); });
  for (const Box& d : dirty_)
    if (std::none_of(paced_.begin(), paced_.end(), [&d](const Box& p) { return Contains(p, d); })) return false;
  return true;
}

namespace {
// The whole pixels a rectangle covers, rounded as unturned copies and fills round them.
void PixelEdges(Vec2 centre, Vec2 size, int& x0, int& y0, int& x1, int& y1) {
  size = {std::fabs(size.x), std::fabs(size.y)};
  x0 = static_cast<int>(std::round(centre.x - size.x * 0.5f));
  y0 = static_cast<int>(std::round(centre.y - size.y * 0.5f));
  x1 = static_cast<int>(std::round(centre.x + size.x * 0.5f));
  y1 = static_cast<int>(std::round(centre.y + size.y * 0.5f));
}

// Where a prepared copy lands: the angle step, the picture's size before turning and the top-left
// corner of its (turned) box.
struct SpriteSpot {
  int step = 0, dstW = 0, dstH = 0, x0 = 0, y0 = 0, boxW = 0, boxH = 0;
};
SpriteSpot PlaceSprite(Vec2 centre, Vec2 size, float clockwiseDegrees) {
  SpriteSpot s;
  float turns = clockwiseDegrees / 360.0f;
  turns -= std::floor(turns);
  s.step = static_cast<int>(std::lround(turns * kSpriteAngleSteps)) % kSpriteAngleSteps;
  if (s.step == 0) {
    // Edges on whole pixels by rounding both sides, so pieces that share an edge (9-slices, tiles)
    // meet exactly.
    int x1, y1;
    PixelEdges(centre, size, s.x0, s.y0, x1, y1);
    s.dstW = s.boxW = x1 - s.x0;
    s.dstH = s.boxH = y1 - s.y0;
  } else {
    s.dstW = static_cast<int>(std::lround(size.x));
    s.dstH = static_cast<int>(std::lround(size.y));
    TurnedBox(s.dstW, s.dstH, s.step, s.boxW, s.boxH);
    s.x0 = static_cast<int>(std::lround(centre.x - s.boxW * 0.5f));
    s.y0 = static_cast<int>(std::lround(centre.y - s.boxH * 0.5f));
  }
  return s;
}

uint32_t Packed(const Color& c) {
  Color32 p = Color32::From(c);
  return static_cast<uint32_t>(p.a) << 24 | static_cast<uint32_t>(p.r) << 16 | static_cast<uint32_t>(p.g) << 8 | p.b;
}

// The texel region a copy of src reads.
void SourceTexels(const Texture& texture, const Rect& src, int& sx, int& sy, int& sx1, int& sy1) {
  sx = std::clamp(static_cast<int>(std::floor(src.x)), 0, texture.Width());
  sy = std::clamp(static_cast<int>(std::floor(src.y)), 0, texture.Height());
  sx1 = std::clamp(static_cast<int>(std::ceil(src.xMax())), sx, texture.Width());
  sy1 = std::clamp(static_cast<int>(std::ceil(src.yMax())), sy, texture.Height());
}

// The texel region of a copy and its size made positive (a negative size mirrors); false when the
// copy shows nothing.
bool CopySource(const Texture& texture, const Rect& src, Color tint, Vec2& size, bool& flipX, bool& flipY, int& sx,
                int& sy, int& sx1, int& sy1) {
  if (tint.a <= 0.0f || size.x == 0 || size.y == 0) return false;
  if (size.x < 0) {
    size.x = -size.x;
    flipX = !flipX;
  }
  if (size.y < 0) {
    size.y = -size.y;
    flipY = !flipY;
  }
  SourceTexels(texture, src, sx, sy, sx1, sy1);
  return sx1 > sx && sy1 > sy;
}
}  // namespace

void RenderDevice::FindOccluder(size_t first) {
  occluder_ = kNoOccluder;
  // A recorded frame is replayed elsewhere copy by copy, so each is drawn whole.
  if (!occlusion_ || !cache_ || copyLog_ || occludedRows_.size() < 2 * static_cast<size_t>(outH_) || !Target()) return;
  // Only a copy drawn without a clip of its own hides what came before: everything before it was
  // drawn within the same redrawn box at most.
  bool clipped = false;
  int64_t best = 0;
  CopySpot spot, bestSpot;
  const PreparedPicture* bestPicture = nullptr;
  for (size_t i = first + 1; i < commands_.size(); ++i) {
    const Command& c = commands_[i];
    if (c.kind == Command::Kind::Clip || c.kind == Command::Kind::NoClip) clipped = c.kind == Command::Kind::Clip;
    if (clipped || c.kind != Command::Kind::Texture || !c.texture) continue;
    Vec2 size = c.size;
    bool flipX = c.flipX, flipY = c.flipY;
    int sx, sy, sx1, sy1;
    if (!CopySource(*c.texture, c.src, c.color, size, flipX, flipY, sx, sy, sx1, sy1) ||
        !SpotCopy(*c.texture, sx, sy, sx1 - sx, sy1 - sy, c.centre, size, c.degrees, flipX, flipY, c.color, spot) ||
        spot.alpha != 255 || !spot.Inside() ||
        static_cast<int64_t>(spot.vx1 - spot.vx0) * (spot.vy1 - spot.vy0) <= best)
      continue;
    // Drawing it takes the kept picture all the same, so marking it drawn changes nothing.
    const PreparedPicture* pic = cache_->Touch(spot.p);
    if (!pic || !pic->rowSpans) continue;
    const int shift = spot.x0 + spot.p.winX, top = spot.y0 + spot.p.winY;
    int64_t covered = 0;
    for (int y = spot.vy0; y < spot.vy1; ++y) {
      const uint32_t* span = pic->rowSpans + static_cast<size_t>(y - top) * PreparedPicture::kRowSpanWords;
      covered += std::max(0, std::min<int>(spot.vx1, shift + static_cast<int>(span[3])) -
                                 std::max<int>(spot.vx0, shift + static_cast<int>(span[2])));
    }
    if (covered <= best) continue;
    best = covered;
    occluder_ = i;
    bestSpot = spot;
    bestPicture = pic;
  }
  if (occluder_ == kNoOccluder) return;
  std::fill(occludedRows_.begin(), occludedRows_.end(), 0);
  const int shift = bestSpot.x0 + bestSpot.p.winX, top = bestSpot.y0 + bestSpot.p.winY;
  for (int y = bestSpot.vy0; y < bestSpot.vy1; ++y) {
    const uint32_t* span = bestPicture->rowSpans + static_cast<size_t>(y - top) * PreparedPicture::kRowSpanWords;
    occludedRows_[2 * static_cast<size_t>(y)] = std::max<int>(bestSpot.vx0, shift + static_cast<int>(span[2]));
    occludedRows_[2 * static_cast<size_t>(y) + 1] = std::min<int>(bestSpot.vx1, shift + static_cast<int>(span[3]));
  }
}

void RenderDevice::Place(Command& c) const {
  // As ExecTexture and ExecFill hand the call to the blitter.
  Vec2 size = c.size;
  bool flipX = c.flipX, flipY = c.flipY;
  if (c.kind == Command::Kind::Texture) {
    if (size.x < 0) size.x = -size.x, flipX = !flipX;
    if (size.y < 0) size.y = -size.y, flipY = !flipY;
  } else {
    size = {std::fabs(size.x), std::fabs(size.y)};
  }
  c.placed = true;
  c.placeFlipX = flipX;
  c.placeFlipY = flipY;
  c.placeColour = Packed(c.color);
  if (c.kind == Command::Kind::Fill && std::fabs(c.degrees) < 1e-3f) {
    int x1, y1;
    PixelEdges(c.centre, size, c.placeX, c.placeY, x1, y1);
    c.placeW = x1 - c.placeX;
    c.placeH = y1 - c.placeY;
    c.placeStep = -1;
    return;
  }
  SpriteSpot spot = PlaceSprite(c.centre, size, c.degrees);
  c.placeX = spot.x0;
  c.placeY = spot.y0;
  c.placeW = spot.dstW;
  c.placeH = spot.dstH;
  c.placeStep = spot.step;
}

size_t RenderDevice::FirstShownCommand(int width, int height) {
  size_t first = 0;
  bool clipped = false;
  for (size_t i = 0; i < commands_.size(); ++i) {
    const Command& c = commands_[i];
    if (c.kind == Command::Kind::Clip || c.kind == Command::Kind::NoClip) clipped = c.kind == Command::Kind::Clip;
    bool plain = c.kind == Command::Kind::Fill || (c.kind == Command::Kind::Texture && c.texture);
    if (clipped || !plain || std::fabs(c.degrees) >= 1e-3f || Color32::From(c.color).a != 255) continue;
    int x0, y0, x1, y1;
    PixelEdges(c.centre, c.size, x0, y0, x1, y1);
    if (x0 > 0 || y0 > 0 || x1 < width || y1 < height) continue;
    if (c.kind == Command::Kind::Texture) {
      int sx, sy, sx1, sy1;
      SourceTexels(*c.texture, c.src, sx, sy, sx1, sy1);
      if (sx1 <= sx || sy1 <= sy || !OpaqueRegion(*c.texture, sx, sy, sx1, sy1)) continue;
    }
    first = i;
  }
  return first;
}

bool RenderDevice::OpaqueRegion(const Texture& texture, int x0, int y0, int x1, int y1) {
  for (const Opacity& o : opacity_)
    if (o.textureId == texture.Id() && o.version == texture.Version() && o.x0 == x0 && o.y0 == y0 && o.x1 == x1 &&
        o.y1 == y1)
      return o.opaque;
  bool opaque = true;
  const std::vector<uint8_t>& px = texture.Pixels();
  for (int y = y0; y < y1 && opaque; ++y)
    for (int x = x0; x < x1; ++x)
      if (px[(static_cast<size_t>(y) * texture.Width() + x) * 4 + 3] != 255) {
        opaque = false;
        break;
      }
  opacity_[nextOpacity_] = {texture.Id(), texture.Version(), x0, y0, x1, y1, opaque};
  nextOpacity_ = (nextOpacity_ + 1) % opacity_.size();
  return opaque;
}

void RenderDevice::ForgetShownFrame() {
  shown_.clear();
  shownW_ = shownH_ = -1;
}

void RenderDevice::Clear(Color color) {
  if (!recording_) return ExecClear(color);
  Command c;
  c.kind = Command::Kind::Clear;
  c.color = color;
  commands_.push_back(c);
}

void RenderDevice::DrawTexture(const Texture& texture, const Rect& src, Vec2 centre, Vec2 size,
                               float clockwiseDegrees, bool flipX, bool flipY, Color tint) {
  if (!recording_) return ExecTexture(texture, src, centre, size, clockwiseDegrees, flipX, flipY, tint);
  if (tint.a <= 0.0f || size.x == 0 || size.y == 0) return;
  commands_.push_back({.kind = Command::Kind::Texture,
                       .texture = &texture,
                       .textureId = texture.Id(),
                       .version = texture.Version(),
                       .filter = static_cast<int>(texture.Filter()),
                       .src = src,
                       .centre = centre,
                       .size = size,
                       .degrees = clockwiseDegrees,
                       .flipX = flipX,
                       .flipY = flipY,
                       .color = tint});
  if (placing_) Place(commands_.back());
  ++drawCalls_;
}

void RenderDevice::FillRect(Color color, Vec2 centre, Vec2 size, float clockwiseDegrees) {
  if (!recording_) return ExecFill(color, centre, size, clockwiseDegrees);
  if (color.a <= 0.0f) return;
  commands_.push_back(
      {.kind = Command::Kind::Fill, .centre = centre, .size = size, .degrees = clockwiseDegrees, .color = color});
  if (placing_) Place(commands_.back());
  ++drawCalls_;
}


void RenderDevice::DrawGeometry(const Texture* texture, const std::vector<Vertex>& vertices,
                                const std::vector<int>& indices) {
  if (!recording_) return ExecGeometry(texture, vertices.data(), vertices.size(), indices.data(), indices.size());
  if (vertices.empty() || indices.empty()) return;
  Command c;
  c.kind = Command::Kind::Geometry;
  c.texture = texture;
  c.textureId = texture ? texture->Id() : 0;
  c.version = texture ? texture->Version() : 0;
  c.first = vertices_.size();
  c.count = vertices.size();
  c.indexFirst = indices_.size();
  c.indexCount = indices.size();
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  indices_.insert(indices_.end(), indices.begin(), indices.end());
  commands_.push_back(c);
  ++drawCalls_;
}

void RenderDevice::SetClip(const Rect* clip) {
  if (!recording_) return ExecClip(clip);
  Command c;
  c.kind = clip ? Command::Kind::Clip : Command::Kind::NoClip;
  if (clip) c.src = *clip;
  commands_.push_back(c);
}

SDL_Texture* RenderDevice::Upload(const Texture& texture) {
  Upload_& up = uploads_[&texture];
  if (up.handle && (up.width != texture.Width() || up.height != texture.Height())) {
    // A label drawn again at another size keeps its texture object but not its pixel size.
    SDL_DestroyTexture(up.handle);
    up.handle = nullptr;
  }
  if (!up.handle) {
    up.handle = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, texture.Width(),
                                  texture.Height());
    if (!up.handle) {
      Log::Error(std::string("[Graphics]: cannot create a texture: ") + SDL_GetError());
      uploads_.erase(&texture);
      return nullptr;
    }
    SDL_SetTextureBlendMode(up.handle, SDL_BLENDMODE_BLEND);
    up.version = 0;
    up.filter = -1;
    up.width = texture.Width();
    up.height = texture.Height();
  }
  if (up.version != texture.Version()) {
    // Converted once per change: the software renderer blits ARGB fastest.
    std::vector<uint8_t>& argb = uploadScratch_;
    argb.resize(texture.Pixels().size());
    SDL_ConvertPixels(texture.Width(), texture.Height(), SDL_PIXELFORMAT_RGBA32, texture.Pixels().data(),
                      texture.Width() * 4, SDL_PIXELFORMAT_ARGB8888, argb.data(), texture.Width() * 4);
    SDL_UpdateTexture(up.handle, nullptr, argb.data(), texture.Width() * 4);
    up.version = texture.Version();
  }
  int filter = static_cast<int>(texture.Filter());
  if (up.filter != filter) {
    SDL_SetTextureScaleMode(up.handle,
                            texture.Filter() == FilterMode::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    up.filter = filter;
  }
  return up.handle;
}

void RenderDevice::ExecClear(Color color) {
  SDL_Color c = ToSdl(color);
  if (partial_) {
    // Only the box: the same fill SDL's clear makes, which ignores the clip as well.
    if (SDL_Surface* target = Target()) {
      SDL_Rect keep = target->clip_rect;
      SDL_SetClipRect(target, nullptr);
      SDL_Rect r{area_.x0, area_.y0, area_.x1 - area_.x0, area_.y1 - area_.y0};
      SDL_FillRect(target, &r, SDL_MapRGBA(target->format, c.r, c.g, c.b, 255));
      SDL_SetClipRect(target, &keep);
    }
    return;
  }
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
  SDL_RenderClear(renderer_);
  sdlPending_ = true;
}

void RenderDevice::FlushClear() {
  if (!clearPending_) return;
  clearPending_ = false;
  ExecClear(clearColor_);
}

void RenderDevice::ExecTexture(const Texture& texture, const Rect& src, Vec2 centre, Vec2 size,
                               float clockwiseDegrees, bool flipX, bool flipY, Color tint) {
  int sx, sy, sx1, sy1;
  if (!CopySource(texture, src, tint, size, flipX, flipY, sx, sy, sx1, sy1)) return;
  if (hidden_) {
    if (cache_) DrawPrepared(texture, sx, sy, sx1 - sx, sy1 - sy, centre, size, clockwiseDegrees, flipX, flipY, tint);
    return;
  }
  if (cache_ && Target()) {
    DrawPrepared(texture, sx, sy, sx1 - sx, sy1 - sy, centre, size, clockwiseDegrees, flipX, flipY, tint);
    return;
  }
  FlushClear();
  SDL_Texture* t = Upload(texture);
  if (!t) return;
  SDL_Color c = ToSdl(tint);
  SDL_SetTextureColorMod(t, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(t, c.a);
  SDL_Rect s{sx, sy, sx1 - sx, sy1 - sy};
  SDL_FRect d{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
  int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  if (std::fabs(clockwiseDegrees) < 1e-3f && flip == 0) {
    // Edges go to whole pixels by rounding both sides, so pieces that share an edge (9-slices,
    // tiles) meet exactly; truncating position and size separately opens hairline gaps.
    float x0 = std::round(d.x), y0 = std::round(d.y);
    d = {x0, y0, std::round(d.x + d.w) - x0, std::round(d.y + d.h) - y0};
    if (d.w <= 0 || d.h <= 0) return;
    SDL_RenderCopyF(renderer_, t, &s, &d);
  } else
    SDL_RenderCopyExF(renderer_, t, &s, &d, clockwiseDegrees, nullptr, static_cast<SDL_RendererFlip>(flip));
  sdlPending_ = true;
  ++drawCalls_;
}

bool RenderDevice::SpotCopy(const Texture& texture, int sx, int sy, int sw, int sh, Vec2 centre, Vec2 size,
                            float clockwiseDegrees, bool flipX, bool flipY, Color tint, CopySpot& out) const {
  Color32 c = Color32::From(tint);
  if (c.a == 0) return false;
  const SpriteSpot spot = PlaceSprite(centre, size, clockwiseDegrees);
  SpritePlacement& p = out.p;
  p = {};
  p.texture = &texture;
  p.version = texture.Version();
  p.srcX = sx, p.srcY = sy, p.srcW = sw, p.srcH = sh;
  p.angleStep = spot.step;
  p.flipX = flipX, p.flipY = flipY;
  p.tint = {c.r, c.g, c.b, 255};
  p.dstW = spot.dstW;
  p.dstH = spot.dstH;
  const int x0 = spot.x0, y0 = spot.y0, boxW = spot.boxW, boxH = spot.boxH;
  if (p.dstW <= 0 || p.dstH <= 0) return false;
  out.x0 = x0, out.y0 = y0, out.alpha = c.a;
  // What reaches the screen: the box within the clip and the output.
  out.vx0 = std::max({x0, 0, clipped_ ? clipX0_ : 0}), out.vy0 = std::max({y0, 0, clipped_ ? clipY0_ : 0});
  out.vx1 = std::min({x0 + boxW, outW_, clipped_ ? clipX1_ : outW_});
  out.vy1 = std::min({y0 + boxH, outH_, clipped_ ? clipY1_ : outH_});
  // A picture much larger than the screen (a stretched background) is prepared only where it shows.
  bool windowed = static_cast<int64_t>(boxW) * boxH > 2 * static_cast<int64_t>(outW_) * outH_;
  if (windowed) {
    p.winX = std::max(x0, 0) - x0;
    p.winY = std::max(y0, 0) - y0;
    p.winW = std::min(x0 + boxW, outW_) - x0 - p.winX;
    p.winH = std::min(y0 + boxH, outH_) - y0 - p.winY;
  } else {
    p.winW = boxW;
    p.winH = boxH;
  }
  return true;
}

void RenderDevice::DrawPrepared(const Texture& texture, int sx, int sy, int sw, int sh, Vec2 centre, Vec2 size,
                                float clockwiseDegrees, bool flipX, bool flipY, Color tint) {
  CopySpot spot;
  if (!SpotCopy(texture, sx, sy, sw, sh, centre, size, clockwiseDegrees, flipX, flipY, tint, spot)) return;
  const SpritePlacement& p = spot.p;
  const int x0 = spot.x0, y0 = spot.y0, vx0 = spot.vx0, vy0 = spot.vy0, vx1 = spot.vx1, vy1 = spot.vy1;
  const uint8_t alpha = spot.alpha;
  // Outside the box a partial redraw repaints, a picture still counts as shown.
  const bool inside = spot.Inside();
  if (!inside && !partial_) return;
  if (hidden_ || !inside) {
    cache_->Touch(p);
    return;
  }
  SDL_Surface* target = Target();
  if (!target) return;
  int fromX = vx0 - x0 - p.winX, fromY = vy0 - y0 - p.winY;
  const int pitch = target->pitch / 4;
  uint32_t* dst = static_cast<uint32_t*>(target->pixels) + static_cast<size_t>(vy0) * pitch + vx0;
  // A recorded frame is replayed elsewhere, so everything it draws is kept.
  const PreparedPicture* steady = copyLog_ ? &cache_->Get(p) : cache_->GetSteady(p);
  if (clearPending_) {
    // Clearing ignores the clip, so only a picture drawn unclipped over the whole output may stand in.
    bool covers = steady && steady->opaque && alpha == 255 && !clipped_ && vx0 == 0 && vy0 == 0 && vx1 == outW_ &&
                  vy1 == outH_ && target->w == outW_ && target->h == outH_;
    if (covers) {
      clearPending_ = false;
    } else {
      FlushClear();
      Target();  // lands the clear before our own pixels
    }
  }
  if (!steady) {
    // Sampled and composed straight into the frame, a row at a time.
    sampledPixels_ += static_cast<int64_t>(vx1 - vx0) * (vy1 - vy0);
    const SpriteSampler sampler(p);
    for (int y = 0; y < vy1 - vy0; ++y, dst += pitch) sampler.Compose(fromY + y, fromX, fromX + vx1 - vx0, alpha, dst);
    ++drawCalls_;
    return;
  }
  const PreparedPicture& pic = *steady;
  if (occluder_ != kNoOccluder && replaying_ < occluder_) {
    // Rows from vy0 on, in the window's columns.
    const int* skip = occludedRows_.data() + 2 * static_cast<size_t>(vy0);
    occludedPixels_ += BlendPicture(dst, pitch, pic, fromX, fromY, vx1 - vx0, vy1 - vy0, alpha, skip, fromX - vx0);
  } else {
    BlendPicture(dst, pitch, pic, fromX, fromY, vx1 - vx0, vy1 - vy0, alpha);
  }
  if (copyLog_) copyLog_->push_back({&pic, fromX, fromY, vx0, vy0, vx1 - vx0, vy1 - vy0, alpha, 0});
  ++drawCalls_;
}

SDL_Surface* RenderDevice::Target() {
  SDL_Surface* s = ownSurface_ ? ownSurface_ : (window_ ? SDL_GetWindowSurface(window_) : nullptr);
  if (!s || s->w < outW_ || s->h < outH_ || !s->pixels || SDL_MUSTLOCK(s)) return nullptr;
  Uint32 f = s->format->format;
  if (f != SDL_PIXELFORMAT_ARGB8888 && f != SDL_PIXELFORMAT_RGB888) return nullptr;
  // SDL queues its own drawing: it must land before ours.
  if (sdlPending_) {
    SDL_RenderFlush(renderer_);
    sdlPending_ = false;
  }
  return s;
}

void RenderDevice::ExecFill(Color color, Vec2 centre, Vec2 size, float clockwiseDegrees) {
  if (color.a <= 0.0f) return;
  FlushClear();
  size = {std::fabs(size.x), std::fabs(size.y)};
  if (std::fabs(clockwiseDegrees) < 1e-3f && cache_) {
    if (SDL_Surface* target = Target()) {
      int x0, y0, x1, y1;
      PixelEdges(centre, size, x0, y0, x1, y1);
      x0 = std::max({x0, 0, clipped_ ? clipX0_ : 0});
      y0 = std::max({y0, 0, clipped_ ? clipY0_ : 0});
      x1 = std::min({x1, outW_, clipped_ ? clipX1_ : outW_});
      y1 = std::min({y1, outH_, clipped_ ? clipY1_ : outH_});
      if (x1 > x0 && y1 > y0) {
        Color32 c = Color32::From(color);
        uint32_t premultiplied = static_cast<uint32_t>(c.a) << 24 | (c.r * c.a + 127) / 255 << 16 |
                                 (c.g * c.a + 127) / 255 << 8 | (c.b * c.a + 127) / 255;
        const int pitch = target->pitch / 4;
        FillRows(static_cast<uint32_t*>(target->pixels) + static_cast<size_t>(y0) * pitch + x0, pitch, x1 - x0,
                 y1 - y0, premultiplied);
        if (copyLog_) copyLog_->push_back({nullptr, 0, 0, x0, y0, x1 - x0, y1 - y0, c.a, premultiplied});
      }
      ++drawCalls_;
      return;
    }
  }
  if (std::fabs(clockwiseDegrees) < 1e-3f) {
    SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_FRect d{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
    SDL_RenderFillRectF(renderer_, &d);
    sdlPending_ = true;
    ++drawCalls_;
    return;
  }
  ExecTexture(*white_, Rect(1, 1, 2, 2), centre, size, clockwiseDegrees, false, false, color);
}

void RenderDevice::ExecGeometry(const Texture* texture, const Vertex* vertices, size_t vertexCount, const int* indices,
                                size_t indexCount) {
  if (vertexCount == 0 || indexCount == 0) return;
  FlushClear();
  SDL_Texture* t = texture ? Upload(*texture) : nullptr;
  if (texture && !t) return;
  if (t) {
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
  }
  geometryScratch_.resize(vertexCount);
  std::vector<SDL_Vertex>& v = geometryScratch_;
  for (size_t i = 0; i < vertexCount; ++i) {
    v[i].position = {vertices[i].position.x, vertices[i].position.y};
    v[i].color = ToSdl(vertices[i].color);
    v[i].tex_coord = {vertices[i].uv.x, vertices[i].uv.y};
  }
  SDL_RenderGeometry(renderer_, t, v.data(), static_cast<int>(vertexCount), indices, static_cast<int>(indexCount));
  sdlPending_ = true;
  ++drawCalls_;
}

void RenderDevice::ExecClip(const Rect* clip) {
  userClipped_ = clip != nullptr;
  if (clip) userClip_ = ClipPixels(*clip);
  ApplyClip();
}

void RenderDevice::ApplyClip() {
  if (!userClipped_ && !partial_) {
    clipped_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  Box b = userClipped_ ? userClip_ : area_;
  if (partial_) b = Intersect(b, area_);
  // SDL reads an empty clip as "no clip"; a one-pixel rect off screen clips everything instead.
  SDL_Rect r = !b.Empty() ? SDL_Rect{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0} : SDL_Rect{-10, -10, 1, 1};
  clipped_ = true;
  clipX0_ = r.x, clipY0_ = r.y, clipX1_ = r.x + r.w, clipY1_ = r.y + r.h;
  SDL_RenderSetClipRect(renderer_, &r);
}

bool RenderDevice::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  OutputSize(width, height);
  if (width <= 0 || height <= 0) return false;
  rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) != 0) {
    Log::Error(std::string("[Graphics]: cannot read pixels: ") + SDL_GetError());
    return false;
  }
  // What a screen shows is opaque; an offscreen surface keeps whatever alpha blending left in it,
  // which would make a headless frame differ from the same frame in a window.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

void RenderDevice::Present() {
  // A window drawn in part shows just those boxes; nothing else of its pixels changed.
  bool boxes = window_ && software_ && cache_ && !unpresentedWhole_ && !unpresented_.empty();
  if (boxes) {
    std::array<SDL_Rect, kMostUnpresentedBoxes> rects;
    for (size_t i = 0; i < unpresented_.size(); ++i) {
      const Box& b = unpresented_[i];
      rects[i] = {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
    }
    SDL_RenderFlush(renderer_);
    sdlPending_ = false;
    boxes = SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(unpresented_.size())) == 0;
  }
  if (!boxes) SDL_RenderPresent(renderer_);
  unpresented_.clear();
  unpresentedWhole_ = false;
}

void RenderDevice::SetPartialRedraws(bool on) { partialRedraws_ = on; }

}  // namespace engine
