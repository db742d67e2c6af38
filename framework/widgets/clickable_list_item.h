#pragma once
// A list entry that knows its index and data and reports clicks on its button.

#include <any>
#include <functional>

#include "engine/ui/button.h"
#include "framework/ui_views/ui_element.h"

class ClickableListItem : public UIElement {
 public:
  engine::Button* uiButton = nullptr;
  int Index = -1;
  std::any Data;
  std::function<void(int, const std::any&)> OnListItemClicked;

  void Start() override {
    if (!uiButton) uiButton = gameObject()->GetComponent<engine::Button>();
    if (uiButton && !hooked_) {
      hooked_ = true;
      engine::Ref<ClickableListItem> self(this);
      uiButton->onClick.Add([self] {
        if (ClickableListItem* item = self.get())
          if (item->OnListItemClicked) item->OnListItemClicked(item->Index, item->Data);
      });
    }
  }

 private:
  bool hooked_ = false;
};
