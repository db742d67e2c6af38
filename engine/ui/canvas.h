#pragma once
// Root of a UI tree drawn over the world. Canvas units scale with the screen from a reference
// resolution (portrait 1080x1920 by default), matching the width, the height or a blend of both, so
// one layout fits every window. Canvas points have their origin at the screen's bottom-left, y up.
// A canvas nested in another shares its scale; with override sorting it is drawn on its own by sort
// order, otherwise as part of its parent. A disabled canvas hides its whole tree.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"

namespace engine {

class Canvas final : public Component {
 public:
  Canvas();
  ~Canvas() override;

  Vec2 ReferenceResolution() const { return reference_; }
  void SetReferenceResolution(Vec2 r);
  // 0 matches the width, 1 the height; between them the scales blend logarithmically.
  float MatchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float m) { match_ = mathf::Clamp01(m); }
  // Drawn in increasing order; higher ones are on top and take touches first.
  int SortOrder() const { return sortOrder_; }
  void SetSortOrder(int order) { sortOrder_ = order; }
  bool OverrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool v) { overrideSorting_ = v; }

  // Screen pixels per canvas unit (a nested canvas answers its root's).
  float ScaleFactor() const;
  // Size of the root canvas in canvas units.
  Vec2 Size() const;
  bool IsRootCanvas() const;
  // The outermost canvas above (or this one).
  Canvas* RootCanvas();
  // The sort order this canvas is drawn with (its own when root or overriding, else its parent's).
  int EffectiveSortOrder() const;
  // Whether this canvas and the canvases above it are all enabled and active.
  bool IsVisible() const;

  // Screen pixels (top-left origin) to canvas points (bottom-left origin) and back.
  Vec2 ScreenToCanvasPoint(Vec2 screen) const;
  Vec2 CanvasToScreenPoint(Vec2 canvasPoint) const;

  // Per runtime; draw and touch order breaks ties by it.
  uint64_t CreationIndex() const { return creationIndex_; }

 private:
  Vec2 reference_{1080, 1920};
  float match_ = 0;
  int sortOrder_ = 0;
  bool overrideSorting_ = false;
  uint64_t creationIndex_ = 0;
};

// Hit-tests of a canvas (and the canvases below it) stop while this component is disabled; pages
// switch it off during their hide animation. A canvas without one takes touches.
class GraphicRaycaster final : public Component {};

}  // namespace engine
