#pragma once
// A pressable UI element: onClick fires when a press that started on it is released on it. While held
// it shrinks slightly (scale transition) and/or darkens its target graphic (tint transition); it is
// dimmed and silent when not interactable, or when a canvas group above it is not.

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {

class RectTransform;

class Button final : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  enum Transition { None = 0, Scale = 1, ColorTint = 2, ScaleAndTint = 3 };

  Event<> onClick;

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }
  // Interactable here and in every canvas group above.
  bool IsInteractable() const;
  Transition GetTransition() const { return transition_; }
  void SetTransition(Transition t) { transition_ = t; }
  float PressedScale() const { return pressedScale_; }
  void SetPressedScale(float s) { pressedScale_ = s; }
  void SetPressedColor(Color c) { pressedColor_ = c; }
  void SetDisabledColor(Color c) { disabledColor_ = c; }
  // The graphic tinted by the colour transition (the object's own graphic by default).
  void SetTargetGraphic(Graphic* g) {
    target_ = g;
    seenStructure_ = 0;
  }
  Graphic* TargetGraphic() const;
  bool IsPressed() const { return pressed_; }

  // Clicks from code (tools, tutorials): fires onClick when interactable.
  void Click();

  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  void OnPointerClick(const PointerEventData& data) override;
  void Update() override;
  void OnDisable() override;

 private:
  void ApplyVisuals(float dt);
  // The groups' answer, the drawn graphic and the rect, worked out again only when the tree or a group
  // changed: every visible button asks each frame, and walking the tree for it costs more than the
  // rest of its frame. (A change of the tree also marks any destroyed component, so the pointers hold.)
  bool GroupsAllowInteraction();
  Graphic* VisualTarget();

  bool interactable_ = true;
  Transition transition_ = ScaleAndTint;
  float pressedScale_ = 0.94f;
  Color pressedColor_{0.88f, 0.88f, 0.88f, 1};
  Color disabledColor_{0.78f, 0.78f, 0.78f, 0.6f};
  Ref<Graphic> target_;
  bool pressed_ = false;
  float currentScale_ = 1;
  uint64_t seenStructure_ = 0, seenGroups_ = 0;
  bool groupsAllow_ = true;
  Graphic* foundTarget_ = nullptr;
  RectTransform* rect_ = nullptr;
};

// Forwards pointer events of its object to callbacks (for elements that are not buttons).
class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
 public:
  Event<const PointerEventData&> pointerDown;
  Event<const PointerEventData&> pointerUp;
  Event<const PointerEventData&> pointerClick;
  void OnPointerDown(const PointerEventData& d) override { pointerDown.Invoke(d); }
  void OnPointerUp(const PointerEventData& d) override { pointerUp.Invoke(d); }
  void OnPointerClick(const PointerEventData& d) override { pointerClick.Invoke(d); }
};

}  // namespace engine
