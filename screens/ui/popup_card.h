#pragma once
// The card every pop-up of the panels is built on: its own canvas and touch receiver over a dimmed
// backdrop, a cream card with a ribbon title and a round close button; and the slide that brings a
// card up from below the screen and sends it back down.

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "engine/time/tween.h"
#include "screens/controller/ui_animations.h"
#include "screens/controller/ui_page.h"

namespace engine {
class Button;
class Canvas;
class GraphicRaycaster;
class Text;
}  // namespace engine

namespace ui {

struct PopupCard {
  engine::GameObject* root = nullptr;
  engine::Canvas* canvas = nullptr;
  engine::GraphicRaycaster* raycaster = nullptr;
  engine::CanvasGroup* backdrop = nullptr;
  engine::GameObject* panel = nullptr;
  engine::Text* title = nullptr;
  engine::Button* close = nullptr;
};

// A page that is also a pop-up while displayed, as the controller's pop-up list holds it (a page's
// back key answers whether it was handled, a pop-up's does not, so one object cannot be both).
template <class Page>
struct PageAsPopup : IPopupWindow {
  Page* page = nullptr;
  bool IsOpened() const override { return page && page->IsPageDisplayed(); }
  void OnBack() override {
    if (page) page->OnBack();
  }
};

// withCanvas: a pop-up inside a page gets its own canvas; a page root already has one.
PopupCard BuildPopupCard(engine::GameObject* parent, const std::string& name, engine::Vec2 size,
                         const std::string& title, engine::Color ribbon, bool withCanvas = true);
// A round button with an icon on a coloured disc.
engine::Button* RoundIconButton(engine::GameObject* parent, const std::string& name, engine::Vec2 anchor,
                                engine::Vec2 position, float size, engine::SpritePtr icon, engine::Color face);

// The panel slides between its place and `drop` units below it while the backdrop fades between 0
// and `dim`. A new move starts from where the last one left the panel.
class PanelSlide {
 public:
  PanelSlide() = default;
  PanelSlide(engine::GameObject* panel, engine::CanvasGroup* backdrop, float dim = 0.3f, float drop = 2000);
  void In(float duration, std::function<void()> onCompleted = nullptr);
  void Out(float duration, std::function<void()> onCompleted = nullptr);
  void Stop();
  engine::Vec2 ShowPos() const { return showPos_; }

 private:
  void Move(engine::Vec2 to, float alpha, float duration, engine::Ease::Type ease, std::function<void()> onCompleted);
  engine::Ref<engine::GameObject> panel_;
  UIFadeAnimation fade_;
  engine::Vec2 showPos_;
  float dim_ = 0.3f;
  float drop_ = 2000;
  engine::TweenCaseRef move_;
};

}  // namespace ui
