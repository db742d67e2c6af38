#pragma once
// The scrolling level map behind the main menu: a column of chunk pieces, each a painted picture with
// a few level buttons, repeated in the authored order for as many levels as there are (or without end
// when levels are infinite). Only the chunks on screen exist; the others go back to a pool per
// template, so a long map costs no more than a short one. Positions are fractions of the visible
// height, 0 at the bottom of the screen.

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/render/sprite.h"
#include "engine/ui/pointer_handlers.h"
#include "screens/map/map_asset.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class Image;
class RectTransform;
}  // namespace engine

class MapBehavior;

// Base of a level button: the level it stands for and the three looks.
class MapLevelAbstractBehavior : public engine::Component {
 public:
  // Raised by a tap on a beaten or current level, with its 0-based index.
  static engine::Event<int>& OnLevelClicked();

  virtual void Init(int levelId);
  int LevelId() const { return levelId; }
  engine::Button* GetButton() const { return button; }

 protected:
  virtual void InitOpen() = 0;
  virtual void InitClose() = 0;
  virtual void InitCurrent() = 0;
  engine::Button* button = nullptr;
  int levelId = 0;
};

class MapLevelBehavior : public MapLevelAbstractBehavior {
 public:
  static constexpr int MAX_DIGITS = 6;
  static constexpr float SIZE = 170;  // template units

  // Makes the button's objects under the chunk.
  void Build();
  void Init(int levelId) override;
  bool IsCurrent() const { return current; }
  bool IsOpen() const { return open; }
  engine::GameObject* Marker() const { return marker; }

 protected:
  void InitOpen() override;
  void InitClose() override;
  void InitCurrent() override;

 private:
  void SetNumber(int number, engine::Color colour);
  void ApplyLook(const engine::SpritePtr& sprite, bool isOpen, bool isCurrent, engine::Color numberColour);
  engine::Image* innerCircle = nullptr;
  std::array<engine::Image*, MAX_DIGITS> digits{};
  engine::GameObject* marker = nullptr;
  bool current = false;
  bool open = false;
};

class MapChunkBehavior : public engine::Component {
 public:
  void Build(MapBehavior* map, int templateId, const MapChunkTemplate& t, engine::SpritePtr background,
             engine::SpritePtr bottom);
  void Init(int chunkId, int startLevelCount);
  void SetPosition(float position);

  int ChunkId() const { return chunkId; }
  int TemplateId() const { return templateId; }
  int StartLevelCount() const { return startLevelCount; }
  int LevelsCount() const { return static_cast<int>(levels.size()); }
  float Position() const { return position; }
  // Height in canvas units at the current column width, and as a fraction of the visible height.
  float Height() const;
  float AdjustedHeight() const;
  // Height of the current level within the chunk (fraction of the visible height), or -1.
  float CurrentLevelPosition() const { return currentLevelPosition; }
  MapLevelBehavior* FirstDisabledLevel() const { return firstDisabledLevel; }
  bool HasDisabledLevels() const { return firstDisabledLevel != nullptr; }
  float FirstDisabledLevelPostion() const;
  const std::vector<MapLevelBehavior*>& Levels() const { return levels; }

 private:
  float LevelHeight(int index) const;  // fraction of the visible height above the chunk's bottom
  MapBehavior* map = nullptr;
  const MapChunkTemplate* tmpl = nullptr;
  engine::RectTransform* rect = nullptr;
  engine::GameObject* bottom = nullptr;
  std::vector<MapLevelBehavior*> levels;
  MapLevelBehavior* firstDisabledLevel = nullptr;
  int chunkId = 0;
  int templateId = 0;
  int startLevelCount = 0;
  float position = 0;
  float currentLevelPosition = -1;
};

class MapBehavior : public engine::Component,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler,
                    public engine::IScrollHandler {
 public:
  // Share of the screen height one mouse-wheel step moves the map.
  static constexpr float WHEEL_STEP = 0.08f;
  static constexpr float SPRING_DURATION = 0.3f;

  // Builds the map's canvas (drawn under the pages) with the authored chunks; starts hidden.
  static MapBehavior* Create(engine::GameObject* parent, MapAsset asset, int sortOrder);
  static MapBehavior* Instance();

  void Show();
  void Hide();
  static void EnableScroll();
  static void DisableScroll();
  bool IsShown() const { return shown; }
  int MaxLevelReached() const { return maxReached; }

  const MapData& Data() const { return asset.data; }
  float MapVisibleRectWidth() const { return visibleWidth; }
  float MapVisibleRectHeight() const { return visibleHeight; }
  const std::vector<MapChunkBehavior*>& LoadedChunks() const { return loadedChunks; }
  // Chunk objects made so far, pooled or on screen.
  int ChunkObjectCount() const { return createdChunks; }
  // Chunk templates whose pictures have been painted.
  int PaintedChunkPictures() const;
  // Bottom edge of chunk 0 (it need not be loaded), which fixes every chunk's place.
  float ScrollPosition() const { return mapPosition; }
  bool IsDragging() const { return isMouseDown; }
  bool IsMoving() const { return motion != Motion::None; }
  // Where the first level past a finite database sits, or nothing with infinite levels.
  bool HasTopLimit() const;
  // The level button on screen for a level, or null.
  MapLevelBehavior* FindLevel(int levelId) const;
  float TemplateScale() const { return visibleWidth / MapAsset::TEMPLATE_WIDTH; }
  bool LevelsFinite() const { return finite; }
  int LevelCount() const { return levelCount; }

  void OnBeginDrag(const engine::PointerEventData& data) override;
  void OnDrag(const engine::PointerEventData& data) override;
  void OnEndDrag(const engine::PointerEventData& data) override;
  void OnScroll(const engine::PointerEventData& data, float steps) override;
  void Update() override;
  void OnDisable() override;

 private:
  enum class Motion { None, Spring, Fling };
  void Measure();
  float PointerHeight(engine::Vec2 screen) const;
  float ChunkOffset(int chunkId) const;  // chunk id's bottom edge above chunk 0's, fractions
  float FirstDisabledOffset() const;
  float ConstrainDrag(float position) const;
  float ClampHard(float position) const;
  void SetScroll(float position);
  void Layout();
  // Picture pixels per template unit that the screen shows (at most the painted art's full size).
  float PicturePixelScale() const;
  // Lets every chunk picture and pooled chunk go, to be painted again at pictureScale when next needed.
  void DropPictures();
  MapChunkBehavior* TakeChunk(int chunkId);
  void ReleaseChunk(MapChunkBehavior* chunk);
  void DropDrag();
  void StartSpring(float to);
  void SpringBackIfPastLimits();
  void StepMotion(float dt);

  MapAsset asset;
  std::vector<engine::SpritePtr> backgrounds;
  engine::SpritePtr bottomArt;
  float pictureScale = 0;  // of the pictures painted, 0 before any
  engine::Canvas* canvas = nullptr;
  engine::RectTransform* column = nullptr;
  std::vector<MapChunkBehavior*> loadedChunks;
  std::vector<std::vector<MapChunkBehavior*>> pool;
  std::vector<float> templateOffsets;  // bottom edge of each template within a cycle, fractions
  float cycleHeight = 0;
  int createdChunks = 0;
  float visibleWidth = 1080;
  float visibleHeight = 1920;
  engine::Vec2 measuredCanvas;
  int measuredScreenWidth = 0;
  bool shown = false;
  bool finite = false;
  int levelCount = 0;
  int maxReached = 0;
  float mapPosition = 0;
  bool layoutDirty = true;
  // Drag state.
  bool isMouseDown = false;
  float mousePressPosY = 0;
  float pressMapPosition = 0;
  float mousePrevFramePosY = 0;
  float mouseMoveDeltaY = 0;
  float pointerPosY = 0;
  // Running spring or fling.
  Motion motion = Motion::None;
  float motionTime = 0, motionDuration = 0, springFrom = 0, springTo = 0, flingSpeed = 0;
  float markerTime = 0;
};
