#pragma once
// The pause pop-up of a level: it holds the count-down while open, and offers to go on or to leave;
// leaving costs the level's life unless lives are infinite, so it first asks in a small quit pop-up.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "screens/controller/ui_page.h"
#include "screens/ui/popup_card.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

class UILevelQuitPopUp : public engine::Component, public IPopupWindow {
 public:
  engine::Button* closeSmallButton = nullptr;
  engine::Button* closeBigButton = nullptr;
  engine::Button* confirmButton = nullptr;
  engine::Event<> OnCancelExitEvent;
  engine::Event<> OnConfirmExitEvent;

  static UILevelQuitPopUp* Create(engine::GameObject* parent);
  void Show();
  void Hide();
  void ExitPopCloseButton();
  void ExitPopUpConfirmExitButton();
  bool IsOpened() const override;
  void OnBack() override { ExitPopCloseButton(); }

 private:
  UIScaleAnimation cardScale;
  UIFadeAnimation backdrop;
};

class UIPause : public UIPage {
 public:
  engine::Button* closeButton = nullptr;
  engine::Button* continueButton = nullptr;
  engine::Button* quitButton = nullptr;
  UILevelQuitPopUp* levelQuitPopUp = nullptr;

  void Build();
  void Init() override;
  void PlayShowAnimation() override;
  void PlayHideAnimation() override;
  bool OnBack() override;

  void OnContinueButtonClicked();
  void OnQuitButtonClicked();
  void ExitPopCloseButton();
  void ExitPopUpConfirmExitButton();
  bool IsOpened() const { return isPageDisplayed; }
  // The page as the controller's pop-up list holds it (a page's and a pop-up's back keys differ).
  IPopupWindow* AsPopup() { return &popup; }

  void OnDestroy() override;

 private:
  ui::PageAsPopup<UIPause> popup;
  ui::PanelSlide slide;
  // The count-down was running when the pause took it; only then does continuing restart it.
  bool heldTimer = false;
  bool leaving = false;
};
