/*
 * Assembles the common popup frame and slides its panel in and out while the backdrop fades.
 * PanelSlide takes the panel's position at construction as its shown place, so the panel must be
 * laid out by then. In, Out and Stop share move_, which is set while a slide runs.
 */
#include "screens/ui/popup_card.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "screens/ui/ui_kit.h"
#include "screens/ui/widgets.h"

using namespace engine;

namespace ui {

PopupCard BuildPopupCard(GameObject* parent, const std::string& name, Vec2 size, const std::string& title,
                         Color ribbon, bool withCanvas) {
  PopupCard c;
  // Without its own canvas the card is built straight into parent, and parent's canvas and
  // raycaster are looked up instead of added.
  c.root = withCanvas ? Fill(parent, name) : parent;
  if (withCanvas) {
    c.canvas = c.root->AddComponent<Canvas>();
    c.raycaster = c.root->AddComponent<GraphicRaycaster>();
  } else {
    c.canvas = c.root->GetComponent<Canvas>();
    c.raycaster = c.root->GetComponent<GraphicRaycaster>();
  }
  c.backdrop = Backdrop(c.root, 0);
  c.panel = Centered(c.root, "Panel", {0.5f, 0.5f}, size);
  AddImage(c.panel, RoundedPanel(), kCream);
  c.title = RibbonTitle(c.panel, title, {0.5f, 1}, {size.x - 120, 170}, {0, 0}, ribbon);
  c.close = RoundIconButton(c.panel, "Close", {1, 1}, {-14, -14}, 110, CloseIcon(), kCoral);
  return c;
}

Button* RoundIconButton(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 position, float size,
                        SpritePtr icon, Color face) {
  GameObject* g = Centered(parent, name, anchor, {size, size}, position);
  AddImage(g, Dot(), face);
  auto* b = g->AddComponent<Button>();
  // The icon ignores raycasts so that a tap lands on the face, which carries the Button. A size of
  // 110 gives an icon of 60.5.
  AddIcon(Centered(g, "Icon", {0.5f, 0.5f}, {size * 0.55f, size * 0.55f}), std::move(icon))->SetRaycastTarget(false);
  return b;
}

PanelSlide::PanelSlide(GameObject* panel, CanvasGroup* backdrop, float dim, float drop)
    : panel_(panel), fade_(backdrop), dim_(dim), drop_(drop) {
  if (panel) showPos_ = panel->GetComponent<RectTransform>()->AnchoredPosition();
}

void PanelSlide::In(float duration, std::function<void()> onCompleted) {
  // From below the screen unless it is still on its way out.
  if (GameObject* p = panel_.get(); p && !move_) p->GetComponent<RectTransform>()->SetAnchoredPosition(showPos_ - Vec2{0, drop_});
  Move(showPos_, dim_, duration, Ease::Type::SineOut, std::move(onCompleted));
}

void PanelSlide::Out(float duration, std::function<void()> onCompleted) {
  Move(showPos_ - Vec2{0, drop_}, 0, duration, Ease::Type::SineIn, std::move(onCompleted));
}

void PanelSlide::Stop() {
  if (move_) move_->Kill();
  // With move_ empty, the next In starts from below again.
  move_ = nullptr;
  fade_.Stop();
}

void PanelSlide::Move(Vec2 to, float alpha, float duration, Ease::Type ease, std::function<void()> onCompleted) {
  GameObject* p = panel_.get();
  // With the panel gone there is nothing to slide, but the callback still runs, so a caller
  // waiting for it can go on.
  if (!p) {
    if (onCompleted) onCompleted();
    return;
  }
  if (move_) move_->Kill();
  auto* rt = p->GetComponent<RectTransform>();
  Ref<RectTransform> ref(rt);
  // Starting from the current position lets a slide turn round midway without a jump.
  move_ = Tween::Vector2(rt->AnchoredPosition(), to, duration, [ref](Vec2 v) {
    if (RectTransform* r = ref.get()) r->SetAnchoredPosition(v);
  });
  move_->SetEasing(ease)->SetUnscaledTime(true);
  // The fade has the slide's duration and signals the end of both. Its callback holds this, so the
  // PanelSlide must stay where it is until then.
  fade_.FadeTo(alpha, duration, [this, onCompleted = std::move(onCompleted)] {
    move_ = nullptr;
    if (onCompleted) onCompleted();
  });
}

}  // namespace ui
