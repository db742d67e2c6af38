#pragma once
// Interfaces a UI component implements to hear about the pointer. The event system sends each to the
// nearest component on the pressed object or above it that implements it.

#include "engine/core/math.h"

namespace engine {

class GameObject;

struct PointerEventData {
  Vec2 position;       // screen pixels
  Vec2 pressPosition;  // where the press started
  Vec2 delta;          // movement since the last event (drags)
  GameObject* pressed = nullptr;  // the object the press landed on
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& data) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& data) = 0;
};
// A release on the pressed object (or inside it) that did not become a drag.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& data) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& data) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& data) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& data) = 0;
};

// Mouse-wheel steps over the object (positive: scrolled up, away from the user).
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(const PointerEventData& data, float steps) = 0;
};

}  // namespace engine
