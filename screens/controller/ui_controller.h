#pragma once
// The page controller: every screen of the game scene is a page under its canvas. It shows and hides
// pages by type, keeps the list of open pop-ups (the board ignores touches while one is open), hands
// Esc to the top pop-up, and owns the safe-area fitter and the overlay that covers scene changes.

#include <functional>
#include <map>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "screens/controller/notch_save_area.h"
#include "screens/controller/ui_page.h"

namespace engine {
class Canvas;
}

class UIController : public engine::Component {
 public:
  NotchSaveArea notchSaveArea;

  static UIController* Instance();
  static engine::Event<UIPage*, std::type_index>& PageOpened();
  static engine::Event<UIPage*, std::type_index>& PageClosed();
  static engine::Event<IPopupWindow*, bool>& PopupOpened();
  static engine::Event<IPopupWindow*, bool>& PopupClosed();

  // Finds the pages among the direct children and sets up the overlay.
  void Init();
  // Initialises every page and hides it.
  void InitPages();

  template <class T>
  static T* GetPage() {
    return dynamic_cast<T*>(Find(std::type_index(typeid(T))));
  }
  template <class T>
  static bool IsDisplayed() {
    UIPage* p = Find(std::type_index(typeid(T)));
    return p && p->IsPageDisplayed();
  }
  template <class T>
  static void ShowPage() {
    ShowPage(Find(std::type_index(typeid(T))));
  }
  template <class T>
  static void HidePage(std::function<void()> onPageClosed = nullptr) {
    HidePage(Find(std::type_index(typeid(T))), std::move(onPageClosed));
  }
  template <class T>
  static void DisablePage() {
    DisablePage(Find(std::type_index(typeid(T))));
  }
  static void ShowPage(UIPage* page);
  static void HidePage(UIPage* page, std::function<void()> onPageClosed);
  static void DisablePage(UIPage* page);

  // Called by a page when its show (hide) animation has finished.
  static void OnPageOpened(UIPage* page);
  static void OnPageClosed(UIPage* page);

  static void OnPopupWindowOpened(IPopupWindow* window);
  static void OnPopupWindowClosed(IPopupWindow* window);
  static bool IsPopupOpened();
  static int OpenPopupCount();

  static bool IsTablet();
  static engine::Canvas* MainCanvas();
  // Unloads every displayed page.
  static void ResetPages();

  void Update() override;
  void OnDestroy() override;

 private:
  static UIPage* Find(std::type_index type);
  void FitCanvas();
  std::vector<UIPage*> pages;
  std::map<std::type_index, UIPage*> pagesLink;
  std::vector<IPopupWindow*> popupWindows;
  std::function<void()> localPageClosedCallback;
  engine::Canvas* mainCanvas = nullptr;
  bool isTablet = false;
};
