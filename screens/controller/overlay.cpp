/*
 * Covers the screen with a fading panel and runs the caller's callback once the fade ends. Overlay
 * holds the panel and the shown flag for the current runtime and passes calls on; FadeOverlayPanel
 * owns the scene objects and the one alpha tween. Init must supply a panel before anything is
 * drawn. Without one, Show and Hide just run their callbacks, so the scene flow goes on.
 */
#include "screens/controller/overlay.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "screens/ui/ui_kit.h"

using namespace engine;

namespace {
struct OverlayState {
  std::unique_ptr<IOverlayPanel> panel;
  bool shown = false;
};
OverlayState& CurrentOverlayState() { return Runtime::Current().Static<OverlayState>(); }
}  // namespace

FadeOverlayPanel::FadeOverlayPanel(GameObject* parent) {
  GameObject* g = GameObject::Create("[OVERLAY]", parent);
  g->AddComponent<RectTransform>()->Stretch();
  auto* c = g->AddComponent<Canvas>();
  // The sort order counts for a nested canvas only once it overrides its parent's sorting.
  c->SetOverrideSorting(true);
  c->SetSortOrder(999);
  g->AddComponent<GraphicRaycaster>();
  ui::AddImage(g, ui::Gradient(Color::Hex(0x3B4A9C), Color::Hex(0x1A2350)));
  GameObject* spinner = ui::Centered(g, "Loading", {0.5f, 0.5f}, {140, 140});
  ui::AddIcon(spinner, ui::CoinIcon());
  root = g;
  canvas = c;
  canvasGroup = ui::AddGroup(g, 0);
  loadingObject = spinner;
}

void FadeOverlayPanel::Init() {}

void FadeOverlayPanel::Clear() {
  if (tweenCase) tweenCase->Kill();
  if (GameObject* g = root.get()) engine::Destroy(g);
}

void FadeOverlayPanel::Fade(float to, float duration, Ease::Type ease, std::function<void()> done) {
  // One tween at a time drives the alpha; a Hide during a Show would otherwise compete with it.
  if (tweenCase) tweenCase->Kill();
  CanvasGroup* g = canvasGroup.get();
  if (!g) {
    // With the group destroyed there is nothing to fade, but callers wait on the callback to
    // continue.
    if (done) done();
    return;
  }
  Ref<CanvasGroup> ref = canvasGroup;
  // Starts from the present alpha, so a Hide that interrupts a Show at 0.4 fades from 0.4 without
  // a jump. The lambda rechecks the group because it may be destroyed during the fade.
  tweenCase = Tween::Float(g->Alpha(), to, duration, [ref](float a) {
    if (CanvasGroup* c = ref.get()) c->SetAlpha(a);
  });
  // Unscaled time keeps the fade running while the game's time scale is 0.
  tweenCase->SetEasing(ease)->SetUnscaledTime(true);
  if (done) tweenCase->OnComplete(std::move(done));
}

void FadeOverlayPanel::Show(float duration, std::function<void()> done) {
  Fade(1, duration, showEasingType, std::move(done));
}
void FadeOverlayPanel::Hide(float duration, std::function<void()> done) {
  Fade(0, duration, hideEasingType, std::move(done));
}
void FadeOverlayPanel::SetState(bool enabled) {
  if (Canvas* c = canvas.get()) c->SetEnabled(enabled);
}
void FadeOverlayPanel::SetLoadingState(bool loading) {
  if (GameObject* g = loadingObject.get()) g->SetActive(loading);
}

void Overlay::Init(std::unique_ptr<IOverlayPanel> panel) {
  auto& s = CurrentOverlayState();
  s.panel = std::move(panel);
  s.shown = false;
  if (!s.panel) return;
  s.panel->Init();
  s.panel->SetState(false);
  s.panel->SetLoadingState(false);
}

void Overlay::Show(float duration, std::function<void()> onCompleted, bool showLoadingAnimation) {
  auto& s = CurrentOverlayState();
  if (!s.panel) {
    if (onCompleted) onCompleted();
    return;
  }
  s.shown = true;
  // The canvas is enabled before the fade, since Init and the last Hide leave it disabled.
  s.panel->SetState(true);
  s.panel->Show(duration, std::move(onCompleted));
  if (showLoadingAnimation) s.panel->SetLoadingState(true);
}

void Overlay::Hide(float duration, std::function<void()> onCompleted) {
  auto& s = CurrentOverlayState();
  if (!s.panel) {
    if (onCompleted) onCompleted();
    return;
  }
  s.panel->Hide(duration, [cb = std::move(onCompleted)] {
    // The state is fetched again because Clear may have dropped the panel by the time the fade
    // ends.
    auto& st = CurrentOverlayState();
    st.shown = false;
    if (st.panel) {
      st.panel->SetState(false);
      st.panel->SetLoadingState(false);
    }
    // Runs last, so the callback sees IsShown as false and may start a new Show without this code
    // undoing it.
    if (cb) cb();
  });
}

void Overlay::Clear() {
  auto& s = CurrentOverlayState();
  if (s.panel) s.panel->Clear();
  s.panel.reset();
  s.shown = false;
}

bool Overlay::IsShown() { return CurrentOverlayState().shown; }
