/*
 * Routes the frame's pointer input to handlers on UI objects. BeginFrame() replays the queued
 * events in order: a press picks its down, click and drag targets by climbing from the graphic
 * hit, moves may turn the press into a drag, and the release ends the drag or clicks. The members
 * holding the press carry this state between events and frames, and Up() clears them. Scrolling is
 * handled apart, from the pointer's position.
 */
#include "engine/ui/event_system.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_tree.h"

namespace engine {

namespace {
// The nearest object from g upwards with an enabled component implementing H.
template <class H>
GameObject* FindHandler(GameObject* g) {
  for (; g; g = g->Parent())
    for (auto& c : g->Components())
      if (!c->IsDestroyed() && c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return g;
  return nullptr;
}

// Reaches only the first enabled component implementing H, and returns straight after the call, so
// the loop does not go on over components the handler may have changed.
template <class H, class F>
void Send(GameObject* g, F&& f) {
  if (!g) return;
  for (auto& c : g->Components())
    if (!c->IsDestroyed() && c->IsActiveAndEnabled())
      if (auto* h = dynamic_cast<H*>(c.get())) {
        f(*h);
        return;
      }
}

bool IsUnder(GameObject* g, GameObject* ancestor) {
  for (; g; g = g->Parent())
    if (g == ancestor) return true;
  return false;
}
}  // namespace

EventSystem* EventSystem::Instance() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->GetService<EventSystem>() : nullptr;
}

Graphic* EventSystem::RaycastAt(Vec2 p) const { return UiTree::Raycast(p); }
bool EventSystem::IsPointerOverUI(Vec2 p) const { return RaycastAt(p) != nullptr; }

void EventSystem::BeginFrame() {
  InputSystem* input = InputSystem::Instance();
  if (!input) return;
  for (const PointerEvent& e : input->FrameEvents()) {
    switch (e.type) {
      case PointerEventType::Down:
        Down(e.position);
        // Only a press that landed on a graphic is consumed; one that missed the UI is left for
        // other users of the input.
        if (pressActive_) input->ConsumePress();
        break;
      case PointerEventType::Move: Move(e.position); break;
      case PointerEventType::Up: Up(e.position); break;
    }
  }
  if (float steps = input->ScrollDelta(); steps != 0) {
    Vec2 p = input->PointerPosition();
    if (Graphic* hit = RaycastAt(p)) {
      PointerEventData data{p, p, {}, hit->gameObject()};
      Send<IScrollHandler>(FindHandler<IScrollHandler>(hit->gameObject()),
                           [&](IScrollHandler& h) { h.OnScroll(data, steps); });
    }
  }
}

void EventSystem::Down(Vec2 p) {
  Graphic* hit = RaycastAt(p);
  pressActive_ = hit != nullptr;
  dragging_ = false;
  pressPosition_ = lastPosition_ = p;
  pressedObject_ = hit ? hit->gameObject() : nullptr;
  // Cleared before the early return, so a press that hits nothing keeps no targets from an earlier
  // one.
  downTarget_ = nullptr;
  dragTarget_ = nullptr;
  if (!hit) return;
  GameObject* g = hit->gameObject();
  GameObject* target = FindHandler<IPointerDownHandler>(g);
  GameObject* clickTarget = FindHandler<IPointerClickHandler>(g);
  // The click goes to the nearest clicker; a down handler farther up does not steal it.
  downTarget_ = clickTarget ? clickTarget : target;
  dragTarget_ = FindHandler<IDragHandler>(g);
  PointerEventData data{p, p, {}, g};
  Send<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  // When the clicker is not the object just told, it gets the down event as well, so that its
  // later up and click follow a down.
  if (target != downTarget_.get())
    Send<IPointerDownHandler>(downTarget_.get(), [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::Move(Vec2 p) {
  if (!pressActive_) {
    lastPosition_ = p;
    return;
  }
  // Built before lastPosition_ moves on, as the delta is measured from the previous event.
  PointerEventData data{p, pressPosition_, p - lastPosition_, pressedObject_.get()};
  lastPosition_ = p;
  GameObject* drag = dragTarget_.get();
  // Measured from where the press began, so many small moves add up to a drag. The move that
  // crosses the threshold sends both the begin event and a first drag event.
  if (!dragging_ && drag && Vec2::Distance(p, pressPosition_) >= dragThreshold_) {
    dragging_ = true;
    // A drag ends the press: buttons under a scrolling list let go and will not click.
    if (GameObject* down = downTarget_.get()) {
      Send<IPointerUpHandler>(down, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
      // With no down target left, Up() sends neither a second up nor a click.
      downTarget_ = nullptr;
    }
    Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
  }
  if (dragging_ && drag) Send<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Up(Vec2 p) {
  if (!pressActive_) return;
  PointerEventData data{p, pressPosition_, p - lastPosition_, pressedObject_.get()};
  lastPosition_ = p;
  if (dragging_) {
    Send<IEndDragHandler>(dragTarget_.get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  }
  if (GameObject* down = downTarget_.get()) {
    Send<IPointerUpHandler>(down, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    Graphic* hit = RaycastAt(p);
    // Releasing on a child of the pressed object, such as a button's label, still counts as a
    // click; releasing elsewhere sends only the up event.
    if (hit && IsUnder(hit->gameObject(), down))
      Send<IPointerClickHandler>(down, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  }
  pressActive_ = false;
  dragging_ = false;
  pressedObject_ = nullptr;
  downTarget_ = nullptr;
  dragTarget_ = nullptr;
}

}  // namespace engine
