/*
 * Keeps one controller per runtime and routes page and pop-up traffic through it: pages are looked
 * up by their exact class, shown or hidden, and reported through four shared events. Init has to
 * run before InitPages, which walks the list that Init builds. A hide is a round trip: HidePage
 * stores the callback and starts the page's animation, the page reports back through OnPageClosed,
 * and that disables the canvas, raises the event and runs the callback. Update passes the back key
 * to the newest pop-up, or else to the displayed pages from the top down.
 */
#include "screens/controller/ui_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/type_name.h"
#include "engine/input/input_system.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "screens/controller/overlay.h"

using namespace engine;

namespace {
// Held by the runtime rather than by the controller, so listeners stay subscribed when one
// controller is destroyed and another registers itself.
struct ControllerState {
  Ref<UIController> instance;
  Event<UIPage*, std::type_index> pageOpened, pageClosed;
  Event<IPopupWindow*, bool> popupOpened, popupClosed;
};
ControllerState& CurrentControllerState() { return Runtime::Current().Static<ControllerState>(); }
}  // namespace

UIController* UIController::Instance() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->Static<ControllerState>().instance.get() : nullptr;
}
Event<UIPage*, std::type_index>& UIController::PageOpened() { return CurrentControllerState().pageOpened; }
Event<UIPage*, std::type_index>& UIController::PageClosed() { return CurrentControllerState().pageClosed; }
Event<IPopupWindow*, bool>& UIController::PopupOpened() { return CurrentControllerState().popupOpened; }
Event<IPopupWindow*, bool>& UIController::PopupClosed() { return CurrentControllerState().popupClosed; }

void UIController::FitCanvas() {
  // A height of zero gives aspect 0, which counts as a phone. The small margin keeps an exact 9:16
  // screen on the phone side: 1080 x 1920 is 0.5625 and stays a phone, while 1536 x 2048 is 0.75
  // and becomes a tablet.
  float aspect = Screen::Height() > 0 ? static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()) : 0;
  // Wider than 9:16 counts as a tablet: the canvas matches the height so nothing is cut at the bottom.
  isTablet = aspect > 0.5625f + 1e-4f;
  if (mainCanvas) mainCanvas->SetMatchWidthOrHeight(isTablet ? 1.0f : 0.0f);
}

void UIController::Init() {
  CurrentControllerState().instance = this;
  mainCanvas = gameObject()->GetComponent<Canvas>();
  FitCanvas();
  pages.clear();
  pagesLink.clear();
  popupWindows.clear();
  for (int i = 0; i < gameObject()->ChildCount(); ++i) {
    GameObject* child = gameObject()->GetChild(i);
    UIPage* page = child ? child->GetComponent<UIPage>() : nullptr;
    if (!page) continue;
    page->CacheComponents();
    // The dynamic type is the key, so a lookup by a base class of the page finds nothing.
    std::type_index type(typeid(*page));
    if (pagesLink.count(type)) {
      Log::Error("[UI Controller] Page " + std::string(type.name()) +
                 " is already added to the UIController. Please remove the duplicate object to resolve this issue.");
      // The first page of a type wins. The duplicate is left out of both containers, so InitPages
      // neither initialises nor hides it.
      continue;
    }
    pagesLink.emplace(type, page);
    pages.push_back(page);
  }
  Overlay::Init(std::make_unique<FadeOverlayPanel>(gameObject()));
}

void UIController::InitPages() {
  notchSaveArea.Init();
  for (UIPage* page : pages) {
    page->Init();
    // Runs after Init, so a page ends up hidden whatever its Init did to the canvas. No close
    // event is raised for this.
    page->DisableCanvas();
  }
}

UIPage* UIController::Find(std::type_index type) {
  UIController* c = Instance();
  if (!c) return nullptr;
  auto it = c->pagesLink.find(type);
  return it == c->pagesLink.end() ? nullptr : it->second;
}

void UIController::ShowPage(UIPage* page) {
  if (!page || page->IsPageDisplayed()) return;
  // The page still counts as not displayed while this runs. A page that tests IsPageDisplayed in
  // its show code has to do so in a delayed callback.
  page->PlayShowAnimation();
  page->EnableCanvas();
  page->SetRaycasterEnabled(true);
}

void UIController::HidePage(UIPage* page, std::function<void()> onPageClosed) {
  UIController* c = Instance();
  // With nothing to hide, the callback still runs, and does so before this call returns, so a
  // caller can chain its next step on it either way.
  if (!page || !c || !page->IsPageDisplayed()) {
    if (onPageClosed) onPageClosed();
    return;
  }
  // Stored before the animation starts, because a page may report its close from inside
  // PlayHideAnimation, as UIComplete does.
  c->localPageClosedCallback = std::move(onPageClosed);
  page->SetRaycasterEnabled(false);
  page->PlayHideAnimation();
}

// Closes a page without its hide animation, yet still raises the close event and runs a waiting
// callback.
void UIController::DisablePage(UIPage* page) {
  if (!page || !page->IsPageDisplayed()) return;
  page->DisableCanvas();
  OnPageClosed(page);
}

void UIController::OnPageOpened(UIPage* page) {
  if (page) CurrentControllerState().pageOpened.Invoke(page, std::type_index(typeid(*page)));
}

void UIController::OnPageClosed(UIPage* page) {
  if (!page) return;
  page->DisableCanvas();
  CurrentControllerState().pageClosed.Invoke(page, std::type_index(typeid(*page)));
  if (UIController* c = Instance()) {
    // The slot is emptied before the call, so a callback that hides another page can store its own
    // without having it wiped afterwards.
    auto cb = std::move(c->localPageClosedCallback);
    c->localPageClosedCallback = nullptr;
    if (cb) cb();
  }
}

void UIController::OnPopupWindowOpened(IPopupWindow* window) {
  UIController* c = Instance();
  if (!c || !window) return;
  // A window that reports twice is listed once, so a single close removes it; the event is raised
  // on both reports.
  if (std::find(c->popupWindows.begin(), c->popupWindows.end(), window) == c->popupWindows.end())
    c->popupWindows.push_back(window);
  CurrentControllerState().popupOpened.Invoke(window, true);
}

void UIController::OnPopupWindowClosed(IPopupWindow* window) {
  UIController* c = Instance();
  if (!c || !window) return;
  auto it = std::find(c->popupWindows.begin(), c->popupWindows.end(), window);
  if (it != c->popupWindows.end()) c->popupWindows.erase(it);
  CurrentControllerState().popupClosed.Invoke(window, false);
}

bool UIController::IsPopupOpened() {
  UIController* c = Instance();
  return c && !c->popupWindows.empty();
}

int UIController::OpenPopupCount() {
  UIController* c = Instance();
  return c ? static_cast<int>(c->popupWindows.size()) : 0;
}

bool UIController::IsTablet() {
  UIController* c = Instance();
  return c && c->isTablet;
}

Canvas* UIController::MainCanvas() {
  UIController* c = Instance();
  return c ? c->mainCanvas : nullptr;
}

void UIController::ResetPages() {
  UIController* c = Instance();
  if (!c) return;
  // The default Unload just disables the canvas, so a page that keeps it raises no close event
  // here.
  for (UIPage* p : c->pages)
    if (p->IsPageDisplayed()) p->Unload();
}

void UIController::Update() {
  notchSaveArea.Refresh();
  // A resized window (fullscreen, a dragged edge) may cross the tablet line.
  FitCanvas();
  InputSystem* input = InputSystem::Instance();
  if (!input || !input->WasBackPressedThisFrame() || Overlay::IsShown()) return;
  if (!popupWindows.empty()) {
    // The press is used up here even if the pop-up ignores it. Returning at once also matters
    // because OnBack may close the window and change the list.
    popupWindows.back()->OnBack();
    return;
  }
  // The top-most displayed page (latest in child order) may take it.
  for (auto it = pages.rbegin(); it != pages.rend(); ++it)
    if ((*it)->IsPageDisplayed()) {
      // A page that answers false lets the press fall through to the next displayed page below it.
      if ((*it)->OnBack()) return;
    }
}

void UIController::OnDestroy() {
  Overlay::Clear();
  // Cleared only while it still points here, so a newer controller that has already run Init keeps
  // its registration.
  if (CurrentControllerState().instance.get() == this) CurrentControllerState().instance.reset();
}
