#pragma once
// The UI's share of the pointer. Once per frame, after the input system took the frame's events, a new
// press is hit-tested against the UI's raycast targets from the top-most canvas and element down
// (canvas groups' blocksRaycasts and clipping respected). A press that lands on the UI belongs to it:
// the input system marks it consumed, so it does not reach the board's "Click" action, and the handlers
// above the hit object receive down, up, click and drag events.

#include "engine/core/object.h"
#include "engine/core/service.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {

class Graphic;

class EventSystem : public Service {
 public:
  static EventSystem* Instance();

  int Order() const override { return -190; }
  void BeginFrame() override;

  // Movement (screen pixels) after which a press becomes a drag.
  float DragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(float px) { dragThreshold_ = px; }
  // The object the current press landed on (null when none or not on the UI).
  GameObject* PressedObject() const { return pressedObject_.get(); }
  bool IsDragging() const { return dragging_; }
  // Whether a screen point is over a UI raycast target.
  bool IsPointerOverUI(Vec2 screenPoint) const;
  // The graphic hit at a screen point, or null.
  Graphic* RaycastAt(Vec2 screenPoint) const;

 private:
  void Down(Vec2 p);
  void Move(Vec2 p);
  void Up(Vec2 p);

  float dragThreshold_ = 12;
  Ref<GameObject> pressedObject_;
  Ref<GameObject> downTarget_;  // receives up and click
  Ref<GameObject> dragTarget_;  // receives drags once the threshold is passed
  bool pressActive_ = false;
  bool dragging_ = false;
  Vec2 pressPosition_;
  Vec2 lastPosition_;
};

}  // namespace engine
