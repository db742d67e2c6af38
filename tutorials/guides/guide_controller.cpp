/*
 * Puts one guide on screen by setting up the mask, the shape component, the pointing hand and the
 * text box for a given target. Awake finds the components, and each Guide overload then stores the
 * target and type through Begin, hands the work to the matching shape and places the hand and
 * text. The stored target also decides which touches the mask takes. Hiding goes through
 * SetDialogVisible, which leaves the target in place.
 */
#include "tutorials/guides/guide_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tutorials/guides/guide_shapes.h"

void GuideController::Awake() {
  if (!mask) mask = gameObject()->GetComponent<GuideMaskImage>();
  if (!mask) {
    engine::Log::Error("mask初始化失败");
    return;
  }
  // Each early return leaves ready_ false and both shape pointers null, so Guide would then skip
  // the shape step.
  if (!rectMat || !circleMat) {
    engine::Log::Error("材质未赋值");
    return;
  }
  circleGuide = gameObject()->GetComponent<CircleGuide>();
  rectGuide = gameObject()->GetComponent<RectGuide>();
  if (dialog) dialog->SetActive(false);
  mask->SetEnabled(false);
  ready_ = true;
}

void GuideController::Begin(engine::RectTransform* t, eGuideType type) {
  target = t;
  curGuideType = type;
  if (mask) mask->SetEnabled(true);
}

void GuideController::Guide(engine::Canvas* canvas, engine::RectTransform* t, eGuideType type, float scale,
                            float time, float margin, const std::string& text) {
  // Begin comes first because the placement code below reads the stored target and type.
  Begin(t, type);
  if (type == eGuideType::Circle && circleGuide) {
    if (mask) mask->material = circleMat;
    circleGuide->Guide(canvas, t, scale, margin, time);
  } else if (type == eGuideType::Rect && rectGuide) {
    if (mask) mask->material = rectMat;
    rectGuide->Guide(canvas, t, scale, margin, time);
  }
  SetDialogVisible(true, text);
  // The hand is placed after the shape's Guide call because its position is taken from that
  // shape's centre.
  SetTipImagePos();
}

// The variant without scale and time calls the shape's shorter Guide, which takes only the margin.
void GuideController::Guide(engine::Canvas* canvas, engine::RectTransform* t, eGuideType type, float margin,
                            const std::string& text) {
  Begin(t, type);
  if (type == eGuideType::Circle && circleGuide) {
    if (mask) mask->material = circleMat;
    circleGuide->Guide(canvas, t, margin);
  } else if (type == eGuideType::Rect && rectGuide) {
    if (mask) mask->material = rectMat;
    rectGuide->Guide(canvas, t, margin);
  }
  SetTipImagePos();
  SetDialogVisible(true, text);
}

GuideBase* GuideController::GetGuide() const {
  // Any type other than Rect falls to the circle. The result is null if Awake did not find that
  // component, and GetGuideCenter then answers the zero vector.
  if (curGuideType == eGuideType::Rect) return rectGuide;
  return circleGuide;
}

engine::Vec3 GuideController::GetGuideCenter() const {
  GuideBase* g = GetGuide();
  return g ? g->Center() : engine::Vec3{};
}

void GuideController::SetTipImagePos() {
  if (tipHand) {
    engine::Vec3 c = GetGuideCenter();
    tipHand->SetAnchoredPosition({c.x + 40, c.y - 40});
  }
  SetDialogPos();
}

void GuideController::SetDialogPos() {
  if (!dialogRT || !target) return;
  engine::Canvas* canvas = dialogRT->GetCanvas();
  if (!canvas) return;
  // Screen pixels with y up, as the rule is written; sizes are canvas units times the scale.
  float scale = canvas->ScaleFactor();
  float H = canvas->RootCanvas()->Size().y * scale;
  float W = canvas->RootCanvas()->Size().x * scale;
  engine::Rect targetRect = target->CanvasRect();
  // Here a is the part of the target below its pivot, c the height of that pivot on screen, and d
  // the part of the text box below its own pivot.
  float a = target->SizeDelta().y * target->Pivot().y * scale;
  float c = (targetRect.y + targetRect.height * target->Pivot().y) * scale;
  float d = dialogRT->SizeDelta().y * dialogRT->Pivot().y * scale;
  // H cancels out, so the test asks whether c is at least a + d + dialogOffsetY, meaning the box
  // fits below the target. With a 50, d 40 and offset 60, c 400 puts it below at 250, while c 120
  // is too low and puts it above at 270. The offset is not multiplied by the scale, so it counts
  // in screen pixels.
  float y = (H - c) + a + d <= H - dialogOffsetY ? c - (a + d + dialogOffsetY) : c + a + d + dialogOffsetY;
  // The text box sits in a full-screen parent anchored at its lower-left corner.
  dialogRT->SetAnchors({0, 0}, {0, 0});
  // Anchored positions are in canvas units, hence the division by the scale.
  dialogRT->SetAnchoredPosition({W * 0.5f / scale, y / scale});
}

void GuideController::SetDialogVisible(bool visible, const std::string& text) {
  if (dialogContent) dialogContent->SetText(text);
  if (dialog) dialog->SetActive(visible);
  if (mask) mask->SetEnabled(visible);
  if (tipHand) tipHand->gameObject()->SetActive(visible);
}

bool GuideController::IsRaycastLocationValid(engine::Vec2 screenPoint) const {
  // With no target there is no opening, so the mask takes every touch.
  if (!target) return true;
  return !target->ContainsScreenPoint(screenPoint);
}
