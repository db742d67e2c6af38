/*
 * Runs the scrolling level map from one number, mapPosition, the bottom edge of chunk 0; a chunk
 * sits at mapPosition plus its ChunkOffset. Show measures the canvas, reads the player's progress
 * and picks the opening position. Drags, the wheel and running motions then change the number
 * through SetScroll, which only marks the layout dirty, and Update calls Layout to take chunks
 * from the pools or give them back. Measure has to run before chunks are taken, because their
 * scale and offsets come from it. Each chunk sets up its level buttons, which ask the map for the
 * reached level and report taps through a shared event.
 */
#include "screens/map/map_behavior.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/platform/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "screens/controller/ui_controller.h"
#include "screens/map/map_art.h"
#include "screens/ui/ui_kit.h"

using namespace engine;

namespace {

constexpr float kHalfPi = 1.5707963f;
// Chunks a little off screen stay loaded, so a small drag back does not rebuild them.
constexpr float kLoadMargin = 0.05f;
// Upper bound on the range Layout loads, however small the chunks are on screen.
constexpr int kMaxLoadedChunks = 24;
// This and the next two sizes are in template units, since the chunk's scale applies to everything
// inside a button.
constexpr float kDigitHeight = 58;
constexpr float kNumberMaxWidth = 104;
constexpr float kMarkerBob = 12;

struct MapStatics {
  Ref<MapBehavior> instance;
  Event<int> levelClicked;
};
MapStatics& Statics() { return Runtime::Current().Static<MapStatics>(); }

}  // namespace

// ---- level buttons ----

Event<int>& MapLevelAbstractBehavior::OnLevelClicked() { return Statics().levelClicked; }

// With level 5 reached, ids 0 to 4 look beaten, 5 is current and 6 onwards are locked. The map's
// reached level must therefore be up to date before chunks are initialised. Without a map, level 0
// counts as current.
void MapLevelAbstractBehavior::Init(int id) {
  levelId = id;
  MapBehavior* map = MapBehavior::Instance();
  int reached = map ? map->MaxLevelReached() : 0;
  if (reached > id) InitOpen();
  else if (reached == id) InitCurrent();
  else InitClose();
}

// Runs once per button; Init may then run many times as the chunk is reused, so the objects for
// every digit and the marker are made here and only restyled later.
void MapLevelBehavior::Build() {
  GameObject* go = gameObject();
  const map_art::ButtonArt& art = map_art::Buttons();
  innerCircle = ui::AddImage(go, art.locked);
  button = go->AddComponent<Button>();
  button->SetTargetGraphic(innerCircle);
  // White keeps the locked picture's own colours while the button is not interactable.
  button->SetDisabledColor(Color::White());
  for (int i = 0; i < MAX_DIGITS; ++i) {
    GameObject* d = ui::Centered(go, "Digit", {0.5f, 0.5f}, {10, kDigitHeight});
    digits[static_cast<size_t>(i)] = ui::AddImage(d, nullptr, Color::Clear());
    // Digits and marker let the pointer through, so a tap on them still reaches the circle.
    digits[static_cast<size_t>(i)]->SetRaycastTarget(false);
  }
  marker = ui::Element(go, "Marker", {0.5f, 1}, {96, 112}, {0, -4});
  // The pivot at the bottom centre makes the marker stand on the button's top edge, sunk 4 units
  // into it.
  marker->GetComponent<RectTransform>()->SetPivot({0.5f, 0});
  ui::AddImage(marker, art.marker)->SetRaycastTarget(false);
  marker->SetActive(false);
  // The handler holds a Ref and checks it, because DropPictures can destroy the button.
  Ref<MapLevelBehavior> self(this);
  button->onClick.Add([self] {
    MapLevelBehavior* b = self.get();
    if (!b || !(b->open || b->current)) return;
    ui::ButtonFeedback();
    OnLevelClicked().Invoke(b->levelId);
  });
}

// A reused button may have been hidden as lying past the last level, so it is switched on again
// first.
void MapLevelBehavior::Init(int id) {
  gameObject()->SetActive(true);
  MapLevelAbstractBehavior::Init(id);
}

// Splits the number into digits, lays them out at full size, then shrinks the row if it is too
// wide. The row is centred on the button.
void MapLevelBehavior::SetNumber(int number, Color colour) {
  const map_art::ButtonArt& art = map_art::Buttons();
  int values[MAX_DIGITS];
  int count = 0;
  // The remainders come lowest digit first, so 42 gives 2, 4 and is reversed below. The do-while
  // yields one digit even for 0, and the count check keeps the array from overrunning.
  do {
    values[count++] = number % 10;
    number /= 10;
  } while (number > 0 && count < MAX_DIGITS);
  std::reverse(values, values + count);
  float widths[MAX_DIGITS];
  float total = 0;
  for (int i = 0; i < count; ++i) {
    const SpritePtr& s = art.digits[static_cast<size_t>(values[i])];
    // Without a sprite a 40 by 80 shape stands in, which gives a width of 29 at this height.
    Vec2 px = s ? s->PixelSize() : Vec2{40, 80};
    widths[i] = px.x / px.y * kDigitHeight;
    // The soft edges of neighbouring digits overlap.
    total += widths[i] - (i > 0 ? kDigitHeight * 0.12f : 0);
  }
  // Five digits of width 29 with four overlaps of 6.96 make 117.2, so fit is about 0.89 and the
  // row runs from -52 to 52. Widths, height and overlaps all take the same factor, or the row
  // would not end where it should.
  float fit = total > kNumberMaxWidth ? kNumberMaxWidth / total : 1;
  float x = -total * fit * 0.5f;
  for (int i = 0; i < MAX_DIGITS; ++i) {
    Image* img = digits[static_cast<size_t>(i)];
    // Unused digits are only made clear, as the same button may show a longer number after its
    // chunk is reused.
    if (i >= count) {
      img->SetColor(Color::Clear());
      continue;
    }
    if (i > 0) x -= kDigitHeight * 0.12f * fit;
    img->SetSprite(art.digits[static_cast<size_t>(values[i])]);
    img->SetColor(colour);
    auto* rt = img->gameObject()->GetComponent<RectTransform>();
    rt->SetSizeDelta({widths[i] * fit, kDigitHeight * fit});
    rt->SetAnchoredPosition({x + widths[i] * fit * 0.5f, 6});
    x += widths[i] * fit;
  }
}

// At most one of isOpen and isCurrent is set, so IsOpen() is false for the level to play; a tap
// counts when either is true.
void MapLevelBehavior::ApplyLook(const SpritePtr& sprite, bool isOpen, bool isCurrent, Color numberColour) {
  open = isOpen;
  current = isCurrent;
  innerCircle->SetSprite(sprite);
  // The level to play stands a little larger than the others.
  float size = isCurrent ? SIZE * 1.18f : SIZE;
  gameObject()->GetComponent<RectTransform>()->SetSizeDelta({size, size});
  button->SetInteractable(isOpen || isCurrent);
  marker->SetActive(isCurrent);
  // Ids are 0-based, the numbers on the buttons start at 1.
  SetNumber(levelId + 1, numberColour);
}

void MapLevelBehavior::InitOpen() { ApplyLook(map_art::Buttons().done, true, false, Color::White()); }
void MapLevelBehavior::InitCurrent() { ApplyLook(map_art::Buttons().current, false, true, Color::White()); }
void MapLevelBehavior::InitClose() { ApplyLook(map_art::Buttons().locked, false, false, Color::Hex(0x8A93A3)); }

// ---- chunks ----

void MapChunkBehavior::Build(MapBehavior* owner, int templ, const MapChunkTemplate& t, SpritePtr background,
                             SpritePtr bottomSprite) {
  map = owner;
  // Points into the map's own asset, so the template list must not change while chunks exist.
  tmpl = &t;
  templateId = templ;
  rect = gameObject()->GetComponent<RectTransform>();
  // Anchor and pivot both sit at the bottom centre, so the chunk scales upwards from its lower
  // edge and its anchored y is that edge.
  rect->SetAnchors({0.5f, 0}, {0.5f, 0});
  rect->SetPivot({0.5f, 0});
  rect->SetSizeDelta({MapAsset::TEMPLATE_WIDTH, t.height});
  ui::AddImage(ui::Fill(gameObject(), "Background"), std::move(background))->SetRaycastTarget(false);
  bottom = ui::Element(gameObject(), "Bottom", {0.5f, 0}, {MapAsset::TEMPLATE_WIDTH, map_art::kBottomHeight});
  // With its pivot at the top, this ground hangs below the chunk's lower edge.
  bottom->GetComponent<RectTransform>()->SetPivot({0.5f, 1});
  ui::AddImage(bottom, std::move(bottomSprite))->SetRaycastTarget(false);
  for (Vec2 at : t.levels) {
    // Anchors are fractions of the chunk, so a button at x 270 of 1080 gets 0.25.
    GameObject* b = ui::Centered(gameObject(), "Level", {at.x / MapAsset::TEMPLATE_WIDTH, at.y / t.height},
                                 {MapLevelBehavior::SIZE, MapLevelBehavior::SIZE});
    auto* level = b->AddComponent<MapLevelBehavior>();
    level->Build();
    levels.push_back(level);
  }
}

float MapChunkBehavior::Height() const { return tmpl ? tmpl->height * map->TemplateScale() : 0; }
float MapChunkBehavior::AdjustedHeight() const { return Height() / map->MapVisibleRectHeight(); }

// At scale 1 and a visible height of 1920, a button at y 960 gives 0.5.
float MapChunkBehavior::LevelHeight(int index) const {
  return tmpl->levels[static_cast<size_t>(index)].y * map->TemplateScale() / map->MapVisibleRectHeight();
}

// Gives a place on screen, using the position from the last SetPosition, or -1 when no level here
// is past the end.
float MapChunkBehavior::FirstDisabledLevelPostion() const {
  if (!firstDisabledLevel) return -1;
  for (size_t i = 0; i < levels.size(); ++i)
    if (levels[i] == firstDisabledLevel) return position + LevelHeight(static_cast<int>(i));
  return -1;
}

// Runs each time the chunk is taken, new or pooled, so everything left from its former id is reset
// here.
void MapChunkBehavior::Init(int id, int startLevel) {
  chunkId = id;
  startLevelCount = startLevel;
  currentLevelPosition = -1;
  firstDisabledLevel = nullptr;
  float scale = map->TemplateScale();
  // The column may have changed width while the chunk lay in the pool.
  gameObject()->transform().SetLocalScale({scale, scale, 1});
  for (size_t i = 0; i < levels.size(); ++i) {
    int index = startLevel + static_cast<int>(i);
    // With 50 levels, a chunk starting at 45 with 8 buttons shows 45 to 49 and hides 50 to 52; the
    // button for 50 is remembered as the first disabled one.
    if (map->LevelsFinite() && index >= map->LevelCount()) {
      levels[i]->gameObject()->SetActive(false);
      if (!firstDisabledLevel) firstDisabledLevel = levels[i];
      continue;
    }
    levels[i]->Init(index);
    if (index == map->MaxLevelReached()) currentLevelPosition = LevelHeight(static_cast<int>(i));
  }
  // Only the first chunk has open space below it; a pooled chunk reused higher up must hide this
  // ground.
  bottom->SetActive(startLevel == 0);
}

void MapChunkBehavior::SetPosition(float p) {
  position = p;
  rect->SetAnchoredPosition({0, p * map->MapVisibleRectHeight()});
}

// ---- the map ----

MapBehavior* MapBehavior::Instance() { return Statics().instance.get(); }

MapBehavior* MapBehavior::Create(GameObject* parent, MapAsset mapAsset, int sortOrder) {
  Canvas* canvas = ui::MakeCanvas("[LEVEL MAP]", sortOrder);
  GameObject* root = canvas->gameObject();
  if (parent) root->SetParent(parent, false);
  auto* map = root->AddComponent<MapBehavior>();
  map->canvas = canvas;
  // The asset has to be in its final place before any chunk is built, as chunks keep pointers into
  // it.
  map->asset = std::move(mapAsset);
  // Beside a 9:16 column on wide windows: the deep colour of the map's edges.
  ui::AddImage(ui::Fill(root, "Backdrop"), nullptr, Color::Hex(0x2F5D50));
  GameObject* col = ui::Element(root, "Column", {0.5f, 0}, {1080, 1920});
  map->column = col->GetComponent<RectTransform>();
  // Anchored to the full height of the canvas, so Measure has only the width to set.
  map->column->SetAnchors({0.5f, 0}, {0.5f, 1});
  map->column->SetPivot({0.5f, 0});
  // Painted when the map first needs them (TakeChunk): a new player's first levels never show the map,
  // and its pictures hold some 25 MB.
  map->backgrounds.resize(map->asset.chunks.size());
  map_art::Buttons();
  // One list per template: a pooled chunk keeps its picture and buttons, so it can only stand in
  // for the same template.
  map->pool.resize(map->asset.chunks.size());
  for (auto& p : map->pool) p.reserve(8);
  map->loadedChunks.reserve(kMaxLoadedChunks + 2);
  Statics().instance = Ref<MapBehavior>(map);
  map->SetEnabled(false);
  canvas->SetEnabled(false);
  return map;
}

int MapBehavior::PaintedChunkPictures() const {
  return static_cast<int>(std::count_if(backgrounds.begin(), backgrounds.end(), [](const SpritePtr& s) { return s != nullptr; }));
}

// Callers release the loaded chunks first, because a chunk picks up a new scale only in Init, when
// it is taken again.
void MapBehavior::Measure() {
  Vec2 size = canvas ? canvas->Size() : Vec2{1080, 1920};
  measuredCanvas = size;
  measuredScreenWidth = Screen::Width();
  // Keeps the divisions by visibleHeight valid for a canvas of no height.
  visibleHeight = std::max(size.y, 1.0f);
  visibleWidth = map_layout::VisibleWidth(asset.data, visibleHeight, size.x / visibleHeight);
  if (column) column->SetSizeDelta({visibleWidth, 0});
  // Pictures painted for a smaller screen would show blurred: painted again at this one's size.
  if (pictureScale > 0 && PicturePixelScale() > pictureScale * 1.02f) DropPictures();
  templateOffsets.clear();
  cycleHeight = 0;
  for (const MapChunkTemplate& t : asset.chunks) {
    // Each offset is the sum of the heights before it: 960 and 1920 units at scale 1 on a 1920
    // canvas give offsets 0 and 0.5 and a cycle of 1.5.
    templateOffsets.push_back(cycleHeight);
    cycleHeight += t.height * TemplateScale() / visibleHeight;
  }
  layoutDirty = true;
}

// Same unit as mapPosition, so the map follows the pointer one to one until a limit damps it.
float MapBehavior::PointerHeight(Vec2 screen) const {
  if (!canvas) return 0;
  return canvas->ScreenToCanvasPoint(screen).y / visibleHeight;
}

// With 3 templates, chunk 7 lies two whole cycles up plus the offset of template 1.
float MapBehavior::ChunkOffset(int chunkId) const {
  const int templates = static_cast<int>(asset.chunks.size());
  if (templates == 0) return 0;
  return static_cast<float>(chunkId / templates) * cycleHeight + templateOffsets[static_cast<size_t>(chunkId % templates)];
}

bool MapBehavior::HasTopLimit() const { return finite && !asset.chunks.empty(); }

// levelCount used as a 0-based index is the first level past the end. Needs at least one template,
// so callers check HasTopLimit first. Adding mapPosition gives its height on screen.
float MapBehavior::FirstDisabledOffset() const {
  MapChunkSpan span = map_layout::ChunkOfLevel(asset.data, levelCount);
  const MapChunkTemplate& t = asset.chunks[static_cast<size_t>(span.templateId)];
  return ChunkOffset(span.chunkId) +
         t.levels[static_cast<size_t>(levelCount - span.startLevelCount)].y * TemplateScale() / visibleHeight;
}

// The top limit applies to where the first missing level shows, p + off, and the result is turned
// back by subtracting off. With a limit of 0.5 and off 10, damping starts below p = -9.5.
float MapBehavior::ConstrainDrag(float p) const {
  if (HasTopLimit()) {
    float off = FirstDisabledOffset();
    if (p + off < asset.data.lastLevelVerticalOffset)
      p = map_layout::Damp(asset.data.lastLevelVerticalOffset, p + off, false) - off;
  }
  // The bottom wins when a short map meets both limits.
  return map_layout::Damp(asset.data.firstChunkMaxLevelVerticalOffset, p, true);
}

// The resting range without any give: limit 0.5 and off 10 raise -9.8 to -9.5. The bottom limit
// comes last, so it wins here too.
float MapBehavior::ClampHard(float p) const {
  if (HasTopLimit()) p = std::max(p, asset.data.lastLevelVerticalOffset - FirstDisabledOffset());
  return std::min(p, asset.data.firstChunkMaxLevelVerticalOffset);
}

// Only marks the layout, so several pointer events in one frame cost a single Layout.
void MapBehavior::SetScroll(float p) {
  if (p == mapPosition) return;
  mapPosition = p;
  layoutDirty = true;
}

// A 720-pixel screen on a 1080-unit canvas with a full-width column gives 0.667.
float MapBehavior::PicturePixelScale() const {
  const float pixelsPerUnit = measuredCanvas.x > 0 ? static_cast<float>(measuredScreenWidth) / measuredCanvas.x : 1.0f;
  return std::clamp(TemplateScale() * pixelsPerUnit, 0.1f, 1.0f) * map_art::kChunkPixelScale;
}

// Loaded chunks go to the pools first, so the loop over the pools destroys them all. The objects
// must go along with the pictures, since their images were built with the old sprites.
void MapBehavior::DropPictures() {
  for (MapChunkBehavior* c : loadedChunks) ReleaseChunk(c);
  loadedChunks.clear();
  for (auto& free : pool) {
    for (MapChunkBehavior* c : free) engine::Destroy(c->gameObject());
    createdChunks -= static_cast<int>(free.size());
    free.clear();
  }
  for (SpritePtr& b : backgrounds) b.reset();
  bottomArt.reset();
  // Zero makes the next TakeChunk fix a new scale.
  pictureScale = 0;
  layoutDirty = true;
}

// Reuses a pooled chunk of the right template, or paints what is missing and builds one. The
// caller adds it to loadedChunks and sets its position.
MapChunkBehavior* MapBehavior::TakeChunk(int chunkId) {
  MapChunkSpan span = map_layout::Chunk(asset.data, chunkId);
  auto& free = pool[static_cast<size_t>(span.templateId)];
  MapChunkBehavior* chunk = nullptr;
  if (!free.empty()) {
    chunk = free.back();
    free.pop_back();
    chunk->gameObject()->SetActive(true);
  } else {
    const MapChunkTemplate& t = asset.chunks[static_cast<size_t>(span.templateId)];
    SpritePtr& background = backgrounds[static_cast<size_t>(span.templateId)];
    // Fixed at the first painting, so all pictures share one scale until they are dropped.
    if (pictureScale <= 0) pictureScale = PicturePixelScale();
    if (!background) background = map_art::PaintChunk(t, pictureScale);
    if (!bottomArt) bottomArt = map_art::PaintBottom(asset.chunks.front(), pictureScale);
    GameObject* go = ui::Element(column->gameObject(), "Chunk", {0.5f, 0}, {MapAsset::TEMPLATE_WIDTH, 100});
    chunk = go->AddComponent<MapChunkBehavior>();
    chunk->Build(this, span.templateId, t, background, bottomArt);
    ++createdChunks;
  }
  // Pooled chunks need this as well: their id, level numbers and looks are those of their last
  // use.
  chunk->Init(chunkId, span.startLevelCount);
  return chunk;
}

// Leaves loadedChunks alone; the caller must remove the chunk there, or it would be both loaded
// and free.
void MapBehavior::ReleaseChunk(MapChunkBehavior* chunk) {
  chunk->gameObject()->SetActive(false);
  pool[static_cast<size_t>(chunk->TemplateId())].push_back(chunk);
}

// Finds the range lo to hi of chunk ids to show, trims loadedChunks to it, then fills it up.
// loadedChunks always holds consecutive ids in rising order.
void MapBehavior::Layout() {
  layoutDirty = false;
  if (asset.chunks.empty() || cycleHeight <= 0) return;
  // The search for lo skips whole cycles first, so a far scroll needs few steps: position -3.2 and
  // cycle 1.5 give floor(3.15 / 1.5) = 2 cycles, so with 3 templates it starts at chunk 6.
  const int templates = static_cast<int>(asset.chunks.size());
  // The lowest chunk whose top edge is on screen (or nearly), then every chunk up to the top.
  int lo = std::max(0, static_cast<int>(std::floor((-kLoadMargin - mapPosition) / cycleHeight)) * templates);
  auto top = [&](int id) {
    return mapPosition + ChunkOffset(id) + asset.chunks[static_cast<size_t>(id % templates)].height * TemplateScale() / visibleHeight;
  };
  while (top(lo) < -kLoadMargin) ++lo;
  int hi = lo;
  while (hi - lo + 1 < kMaxLoadedChunks && mapPosition + ChunkOffset(hi + 1) <= 1 + kLoadMargin) ++hi;
  // Releasing before taking lets chunks that left at one end be reused at the other in the same
  // pass.
  while (!loadedChunks.empty() && loadedChunks.front()->ChunkId() < lo) {
    ReleaseChunk(loadedChunks.front());
    loadedChunks.erase(loadedChunks.begin());
  }
  while (!loadedChunks.empty() && loadedChunks.back()->ChunkId() > hi) {
    ReleaseChunk(loadedChunks.back());
    loadedChunks.pop_back();
  }
  // After a long jump nothing is left; one chunk is needed before front() and back() can be used
  // below.
  if (loadedChunks.empty()) loadedChunks.push_back(TakeChunk(lo));
  while (loadedChunks.front()->ChunkId() > lo) loadedChunks.insert(loadedChunks.begin(), TakeChunk(loadedChunks.front()->ChunkId() - 1));
  while (loadedChunks.back()->ChunkId() < hi) loadedChunks.push_back(TakeChunk(loadedChunks.back()->ChunkId() + 1));
  for (MapChunkBehavior* c : loadedChunks) c->SetPosition(mapPosition + ChunkOffset(c->ChunkId()));
}

// Finds only levels in loaded chunks; a hidden button past the last level counts as not found.
MapLevelBehavior* MapBehavior::FindLevel(int levelId) const {
  for (MapChunkBehavior* c : loadedChunks) {
    int i = levelId - c->StartLevelCount();
    if (i >= 0 && i < c->LevelsCount()) {
      MapLevelBehavior* l = c->Levels()[static_cast<size_t>(i)];
      return l->gameObject()->ActiveSelf() ? l : nullptr;
    }
  }
  return nullptr;
}

// Progress and sizes are read anew at each opening, so the steps keep their order: release,
// measure, read progress, position, lay out.
void MapBehavior::Show() {
  if (asset.chunks.empty()) return;
  canvas->SetEnabled(true);
  SetEnabled(true);
  shown = true;
  DropDrag();
  motion = Motion::None;
  // Chunks still loaded would keep the old scale and the looks of the old progress.
  for (MapChunkBehavior* c : loadedChunks) ReleaseChunk(c);
  loadedChunks.clear();
  Measure();
  const LevelDatabase* db = LevelController::Database();
  levelCount = db ? db->AmountOfLevels() : 0;
  finite = !GameController::Data().infiniteLevels;
  maxReached = std::max(LevelController::MaxReachedLevelIndex(), 0);
  // With 50 levels all beaten, a reached index of 50 becomes 49, so the map opens on the last real
  // level.
  int shownLevel = finite ? std::clamp(maxReached, 0, std::max(levelCount - 1, 0)) : maxReached;
  MapChunkSpan span = map_layout::ChunkOfLevel(asset.data, shownLevel);
  const MapChunkTemplate& t = asset.chunks[static_cast<size_t>(span.templateId)];
  float levelHeight = t.levels[static_cast<size_t>(shownLevel - span.startLevelCount)].y * TemplateScale() / visibleHeight;
  float chunkPosition = map_layout::OpeningPosition(asset.data, span.chunkId, levelHeight);
  // OpeningPosition places the level's own chunk; taking off its offset gives chunk 0's place, for
  // example 0.2 - 3.0 = -2.8.
  mapPosition = chunkPosition - ChunkOffset(span.chunkId);
  Layout();
  // Opening near the end may show too much past the last level; the map then glides back to its
  // limit.
  if (HasTopLimit() && mapPosition + FirstDisabledOffset() <= asset.data.lastLevelVerticalOffset) StartSpring(ClampHard(mapPosition));
}

// The chunks return to the pools and the pictures stay, so the next Show has little to build.
void MapBehavior::Hide() {
  shown = false;
  SetEnabled(false);
  motion = Motion::None;
  for (MapChunkBehavior* c : loadedChunks) ReleaseChunk(c);
  loadedChunks.clear();
  if (canvas) canvas->SetEnabled(false);
}

void MapBehavior::EnableScroll() {
  // The shown check keeps a late call from waking a map that is already hidden.
  if (MapBehavior* m = Instance(); m && m->shown) m->SetEnabled(true);
}

void MapBehavior::DisableScroll() {
  if (MapBehavior* m = Instance()) m->SetEnabled(false);
}

// A drag cut off here stays ended: further OnDrag calls return early until a new drag begins.
void MapBehavior::OnDisable() { DropDrag(); }

void MapBehavior::DropDrag() {
  isMouseDown = false;
  mouseMoveDeltaY = 0;
}

void MapBehavior::StartSpring(float to) {
  motion = Motion::Spring;
  motionTime = 0;
  motionDuration = SPRING_DURATION;
  springFrom = mapPosition;
  springTo = to;
}

// The small tolerance keeps rounding errors from starting a spring.
void MapBehavior::SpringBackIfPastLimits() {
  float limited = ClampHard(mapPosition);
  if (std::fabs(limited - mapPosition) > 1e-5f) StartSpring(limited);
}

void MapBehavior::OnBeginDrag(const PointerEventData& data) {
  if (!Enabled() || !shown || UIController::IsPopupOpened()) return;
  isMouseDown = true;
  motion = Motion::None;
  // Measured from the press, not from where the drag was recognised, so the distance moved before
  // that is included.
  mousePressPosY = PointerHeight(data.pressPosition);
  mousePrevFramePosY = pointerPosY = PointerHeight(data.position);
  pressMapPosition = mapPosition;
  mouseMoveDeltaY = 0;
}

void MapBehavior::OnDrag(const PointerEventData& data) {
  if (!isMouseDown) return;
  pointerPosY = PointerHeight(data.position);
  // Computed from the press each time, so damping never builds on a position already damped.
  // Pressed at 0.4 and now at 0.55, a map at -2.0 moves to -1.85.
  SetScroll(ConstrainDrag(pressMapPosition + pointerPosY - mousePressPosY));
}

void MapBehavior::OnEndDrag(const PointerEventData& data) {
  if (!isMouseDown) return;
  OnDrag(data);
  isMouseDown = false;
  const float bottomLimit = asset.data.firstChunkMaxLevelVerticalOffset;
  // A map past a limit springs back; only one within its limits may be flung.
  if (mapPosition > bottomLimit) {
    StartSpring(bottomLimit);
  } else if (HasTopLimit() && mapPosition + FirstDisabledOffset() <= asset.data.lastLevelVerticalOffset) {
    StartSpring(ClampHard(mapPosition));
  } else if (std::fabs(mouseMoveDeltaY) > 0.001f) {
    motion = Motion::Fling;
    motionTime = 0;
    flingSpeed = mouseMoveDeltaY;
    // A last frame's movement of 0.05 runs for 0.5 seconds, and 0.1 or more for the full second.
    motionDuration = std::min(std::fabs(flingSpeed) / 0.1f, 1.0f);
  }
}

void MapBehavior::OnScroll(const PointerEventData&, float steps) {
  if (!Enabled() || !shown || UIController::IsPopupOpened() || isMouseDown) return;
  motion = Motion::None;
  // Rolling away shows the levels above: the map moves down.
  SetScroll(ClampHard(mapPosition - steps * WHEEL_STEP));
}

void MapBehavior::StepMotion(float dt) {
  if (motion == Motion::None) return;
  motionTime += dt;
  // A motion of zero length counts as finished at once.
  float k = motionDuration > 0 ? std::min(motionTime / motionDuration, 1.0f) : 1.0f;
  if (motion == Motion::Spring) {
    // Fast at first, then slowing: halfway through the time, three quarters of the way is done.
    float eased = 1 - (1 - k) * (1 - k);
    SetScroll(springFrom + (springTo - springFrom) * eased);
    if (k >= 1) motion = Motion::None;
    return;
  }
  // The step shrinks from the full speed to 0: at half time it is about 0.29 of it.
  float step = flingSpeed * (1 - std::sin(k * kHalfPi));
  float before = mapPosition;
  SetScroll(ConstrainDrag(mapPosition + step));
  // Damping can hold the map still before the time is up; the fling ends then as well, and the map
  // returns to its limit.
  if (k >= 1 || std::fabs(mapPosition - before) < 1e-6f) {
    motion = Motion::None;
    SpringBackIfPastLimits();
  }
}

// Size changes come first and the marker last, so motion works with current measures and the
// marker is sought among the chunks just laid out.
void MapBehavior::Update() {
  if (!shown) return;
  if (canvas->Size() != measuredCanvas || Screen::Width() != measuredScreenWidth) {
    // The window changed shape: keep the same chunk at the bottom edge's fraction of the screen.
    for (MapChunkBehavior* c : loadedChunks) ReleaseChunk(c);
    loadedChunks.clear();
    Measure();
  }
  if (UIController::IsPopupOpened()) {
    DropDrag();
    motion = Motion::None;
  }
  if (InputSystem* input = InputSystem::Instance(); input && input->WasPressedThisFrame() && motion != Motion::None) {
    // A finger on the map catches it mid-fling.
    EventSystem* events = EventSystem::Instance();
    Graphic* hit = events ? events->RaycastAt(input->PointerPosition()) : nullptr;
    // Only a press that lands on this map stops it; one on a page above leaves the motion running.
    if (hit && hit->gameObject()->GetComponentInParent<MapBehavior>() == this) motion = Motion::None;
  }
  if (isMouseDown) {
    // Sampled once per frame, so a finger held still before lifting gives 0 and no fling.
    mouseMoveDeltaY = pointerPosY - mousePrevFramePosY;
    mousePrevFramePosY = pointerPosY;
  }
  StepMotion(Time::DeltaTime());
  // Runs after the motion step, so the new position shows in this same frame.
  if (layoutDirty) Layout();
  markerTime += Time::DeltaTime();
  // The absolute value turns the sine into bounces from 0 to 12 units, so the marker never dips
  // below its resting place.
  float bob = std::fabs(std::sin(markerTime * 3.2f)) * kMarkerBob;
  if (MapLevelBehavior* current = FindLevel(maxReached); current && current->IsCurrent())
    current->Marker()->GetComponent<RectTransform>()->SetAnchoredPosition({0, -4 + bob});
}
