#pragma once
// Base of every page of the page controller. A page runs its own show and hide animations and
// reports their ends to the controller (OnPageOpened / OnPageClosed).

#include "engine/core/component.h"

namespace engine {
class Canvas;
class GraphicRaycaster;
}  // namespace engine

class UIPage : public engine::Component {
 public:
  bool IsPageDisplayed() const { return isPageDisplayed; }

  virtual void Init() = 0;
  virtual void PlayShowAnimation() = 0;
  virtual void PlayHideAnimation() = 0;
  // Drops the page at once, without its animation.
  virtual void Unload() { DisableCanvas(); }
  // Esc or the back key while this page is on top; answers whether it handled it.
  virtual bool OnBack() { return false; }

  void CacheComponents();
  void EnableCanvas();
  void DisableCanvas();
  void SetRaycasterEnabled(bool enabled);
  engine::Canvas* PageCanvas() const { return canvas; }

 protected:
  bool isPageDisplayed = false;
  engine::Canvas* canvas = nullptr;
  engine::GraphicRaycaster* graphicRaycaster = nullptr;
};

// A pop-up window: registers itself with the page controller while open, so that the board and the
// map ignore touches.
class IPopupWindow {
 public:
  virtual ~IPopupWindow() = default;
  virtual bool IsOpened() const = 0;
  // Esc or the back key while this pop-up is on top.
  virtual void OnBack() {}
};
