#pragma once
// Base of the framework's views, pop-ups and list items: its rectangle and its canvas group (added to
// the object when missing, fetched once).

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

class UIElement : public engine::Component {
 public:
  engine::RectTransform* RectT() {
    if (!rectT_) rectT_ = gameObject()->GetOrAddComponent<engine::RectTransform>();
    return rectT_;
  }
  engine::CanvasGroup* UICG() {
    if (!uicg_) uicg_ = gameObject()->GetOrAddComponent<engine::CanvasGroup>();
    return uicg_;
  }

 private:
  engine::RectTransform* rectT_ = nullptr;
  engine::CanvasGroup* uicg_ = nullptr;
};
