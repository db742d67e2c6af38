#pragma once
// The tutorial canvas over every page: a dimming layer, UI elements lifted onto it so they stand out
// over the dimmed screen (put back exactly where they were), an animated pointer hand that points at a
// board position, and the message bubble placed at a board height.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/rect.h"
#include "engine/time/tween.h"

namespace engine {
class Canvas;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class TutorialCanvasController : public engine::Component {
 public:
  static constexpr int SORT_ORDER = 40;
  // Pointer animations: a tap at the spot, or a nudge towards a button.
  static constexpr int POINTER_DEFAULT = 1;  // "Click"
  static constexpr int POINTER_SHOW_PU = 2;  // "Show"

  struct TransformCase {
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::GameObject> parent;
    int siblingIndex = 0;
    engine::Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    engine::Vec3 localScale;
    engine::Ref<engine::GameObject> placeholder;
    bool isActive = false;
  };

  static TutorialCanvasController* Create(engine::GameObject* parent);
  static TutorialCanvasController* Instance();

  static void ActivateTutorialCanvas(engine::RectTransform* element, bool createDummy, bool fadeImage);
  // Shows the hand with its fingertip on a board point: pointing up for POINTER_DEFAULT, down for
  // POINTER_SHOW_PU.
  static void ActivatePointer(engine::Vec3 worldPosition, int animation);
  static void ResetTutorialCanvas();
  static void ResetPointer();

  // The bubble: text at a board height, centred across the screen.
  static void ShowMessage(const std::string& text, float worldY, int fontSize);
  static void HideMessage();
  // Lifts the bubble above the dimming (no placeholder, no dimming of its own).
  static void LiftMessage();

  // The end of every tutorial: its sound and the "Tutorial Complete" burst at a board point.
  static void PlayTutorialComplete(engine::Vec3 worldPosition);

  bool IsPointerShown() const;
  bool IsMessageShown() const;
  bool IsDimmed() const;
  // Screen pixel under the fingertip, and the bubble's screen rectangle centre.
  engine::Vec2 PointerScreenPoint() const;
  engine::Vec2 MessageScreenCentre() const;
  // The screen rectangles of the hand and of the bubble.
  engine::Rect PointerScreenRect() const;
  engine::Rect MessageScreenRect() const;
  const std::string& MessageText() const;
  engine::Vec3 PointerTarget() const { return pointerTarget; }

  void LateUpdate() override;

 private:
  engine::Vec2 CanvasPointOf(engine::Vec3 world) const;
  // The bubble's centre: at its board height, or lower when the hand hanging from the fingertip would
  // cover it (a narrow window draws the board small but the hand at its canvas size).
  engine::Vec2 MessageCanvasPoint() const;
  void Enable();
  engine::Canvas* canvas = nullptr;
  engine::GameObject* content = nullptr;
  engine::CanvasGroup* fadeCanvasGroup = nullptr;
  engine::RectTransform* pointer = nullptr;
  engine::Image* hand = nullptr;
  engine::RectTransform* message = nullptr;
  engine::Text* messageText = nullptr;
  std::vector<TransformCase> activeTransformCases;
  engine::TweenCaseRef fadeTweenCase, bounceCase;
  engine::Vec3 pointerTarget;
  float messageWorldY = 0;
  int pointerAnimation = 0;
  double pointerTime = 0;
};
