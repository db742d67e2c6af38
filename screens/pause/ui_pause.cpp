/*
 * Builds and runs the card that halts a level, with a smaller confirmation card nested inside it.
 * Build creates both cards and the buttons that Init then hooks up, so it has to come first. A
 * quit click opens the confirmation, whose cancel and confirm events lead back into UIPause. Two
 * flags link the steps: leaving blocks further clicks once a way out has been chosen, and
 * heldTimer records that the countdown was paused here.
 */
#include "screens/pause/ui_pause.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "lives/lives_system.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/timer/gameplay_timer.h"
#include "screens/controller/overlay.h"
#include "screens/controller/ui_controller.h"
#include "screens/game/ui_game.h"
#include "screens/ui/game_texts.h"
#include "screens/ui/panel_icons.h"
#include "screens/ui/ui_kit.h"
#include "screens/ui/widgets.h"

using namespace engine;

namespace {
bool PauseTimerEnabled() { return GameController::Data().gameplayTimer.Enabled(); }
}  // namespace

// ---- Quit confirmation ----

UILevelQuitPopUp* UILevelQuitPopUp::Create(GameObject* parent) {
  ui::PopupCard c = ui::BuildPopupCard(parent, "Level Quit", {920, 900}, GameText("quit_title"), ui::kCoral);
  auto* q = c.root->AddComponent<UILevelQuitPopUp>();
  q->cardScale = UIScaleAnimation(c.panel);
  q->backdrop = UIFadeAnimation(c.backdrop);
  q->closeSmallButton = c.close;
  GameObject* heart = ui::Centered(c.panel, "Heart", {0.5f, 0.5f}, {190, 190}, {0, 130});
  ui::AddIcon(heart, ui::HeartIcon());
  Text* minus = ui::AddLabel(ui::Fill(heart, "Minus"), "-1", 64, Color::White(), ui::kHeavyFont);
  minus->SetOutline(Color(0.5f, 0.05f, 0.15f, 1), 3);
  Text* body = ui::AddLabel(ui::Centered(c.panel, "Body", {0.5f, 0.5f}, {740, 120}, {0, -50}), GameText("quit_body"),
                            44, ui::kInk, ui::kBodyFont);
  body->SetBestFit(24, 44);
  GameObject* stay = ui::Centered(c.panel, "Stay", {0.5f, 0}, {340, 150}, {-190, 120});
  q->closeBigButton = ui::AddButton(stay, GameText("quit_stay"), ui::kGreen, 58);
  GameObject* leave = ui::Centered(c.panel, "Leave", {0.5f, 0}, {340, 150}, {190, 120});
  q->confirmButton = ui::AddButton(leave, GameText("quit_leave"), ui::kCoral, 58);
  // The click handlers hold a Ref and test it, so a click that outlives the component does
  // nothing.
  Ref<UILevelQuitPopUp> self(q);
  auto cancel = [self] {
    if (auto* p = self.get(); p && p->IsOpened()) p->ExitPopCloseButton();
  };
  q->closeSmallButton->onClick.Add(cancel);
  q->closeBigButton->onClick.Add(cancel);
  q->confirmButton->onClick.Add([self] {
    if (auto* p = self.get(); p && p->IsOpened()) p->ExitPopUpConfirmExitButton();
  });
  // Starts inactive, so IsOpened is false and the first Show passes its guard.
  c.root->SetActive(false);
  return q;
}

// The object's own active flag is the open state; no separate field has to be kept in step.
bool UILevelQuitPopUp::IsOpened() const { return gameObject()->ActiveSelf(); }

// The guard reports one opening to UIController however often this is called. The object is
// activated before its animations start.
void UILevelQuitPopUp::Show() {
  if (IsOpened()) return;
  gameObject()->SetActive(true);
  backdrop.FadeTo(0.35f, 0.2f);
  cardScale.Show(1.05f, 0.35f);
  UIController::OnPopupWindowOpened(this);
}

// Callable from several paths: a repeated call returns at the guard, so each opening is matched by
// one closing report.
void UILevelQuitPopUp::Hide() {
  if (!IsOpened()) return;
  cardScale.Stop();
  backdrop.Stop();
  gameObject()->SetActive(false);
  UIController::OnPopupWindowClosed(this);
}

// UIPause's listener already hides the card during Invoke, so the Hide below then returns at its
// guard. It still closes the card when nobody listens.
void UILevelQuitPopUp::ExitPopCloseButton() {
  ui::ButtonFeedback();
  OnCancelExitEvent.Invoke();
  Hide();
}

// Leaves the card open; UIPause hides it later, once the overlay's callback runs.
void UILevelQuitPopUp::ExitPopUpConfirmExitButton() {
  ui::ButtonFeedback();
  OnConfirmExitEvent.Invoke();
}

// ---- Pause ----

void UIPause::Build() {
  GameObject* root = gameObject();
  ui::PopupCard c = ui::BuildPopupCard(root, "Pause", {860, 860}, GameText("pause_title"), ui::kBlue, false);
  closeButton = c.close;
  GameObject* icon = ui::Centered(c.panel, "Icon", {0.5f, 0.5f}, {170, 170}, {0, 140});
  ui::AddImage(icon, ui::Dot(), ui::kBlue);
  ui::AddIcon(ui::Centered(icon, "Glyph", {0.5f, 0.5f}, {96, 96}), ui::PauseIcon());
  GameObject* go = ui::Centered(c.panel, "Continue", {0.5f, 0.5f}, {560, 160}, {0, -80});
  continueButton = ui::AddButton(go, GameText("pause_continue"), ui::kGreen, 64);
  GameObject* quit = ui::Centered(c.panel, "Quit", {0.5f, 0.5f}, {560, 160}, {0, -270});
  quitButton = ui::AddButton(quit, GameText("pause_quit"), ui::kCoral, 64);
  levelQuitPopUp = UILevelQuitPopUp::Create(root);
  slide = ui::PanelSlide(c.panel, c.backdrop, 0.3f);
}

void UIPause::Init() {
  popup.page = this;
  Ref<UIPause> self(this);
  auto onContinue = [self] {
    if (auto* p = self.get()) p->OnContinueButtonClicked();
  };
  continueButton->onClick.Add(onContinue);
  closeButton->onClick.Add(onContinue);
  quitButton->onClick.Add([self] {
    if (auto* p = self.get()) p->OnQuitButtonClicked();
  });
  // However the page goes (also dropped without its animation), it stops being a pop-up.
  UIController::PageClosed().Add([self](UIPage* page, std::type_index) {
    UIPause* p = self.get();
    // PageClosed reports every page, so other pages are filtered out here.
    if (!p || page != p) return;
    p->levelQuitPopUp->Hide();
    UIController::OnPopupWindowClosed(p->AsPopup());
  });
  levelQuitPopUp->OnCancelExitEvent.Add([self] {
    if (auto* p = self.get()) p->ExitPopCloseButton();
  });
  levelQuitPopUp->OnConfirmExitEvent.Add([self] {
    if (auto* p = self.get()) p->ExitPopUpConfirmExitButton();
  });
}

// The quit pop-up's events go with it: it is part of this page.
void UIPause::OnDestroy() { UIController::OnPopupWindowClosed(&popup); }

// Resets both flags, since the same page object is shown again and again. A timer that is already
// inactive is left alone and heldTimer stays false, so continuing won't start it.
void UIPause::PlayShowAnimation() {
  leaving = false;
  slide.In(0.3f);
  heldTimer = false;
  if (PauseTimerEnabled())
    if (GameplayTimer* t = LevelController::GetGameplayTimer(); t && t->IsActive()) {
      t->Pause();
      heldTimer = true;
    }
  // Reported at once, without waiting for the slide to end.
  UIController::OnPageOpened(this);
  UIController::OnPopupWindowOpened(&popup);
}

void UIPause::PlayHideAnimation() {
  // Touches reach the board again at once; the card slides away on its own.
  UIController::OnPopupWindowClosed(&popup);
  Ref<UIPause> self(this);
  // If the page was dropped while the card slid out, IsPageDisplayed is false and the closing
  // isn't reported a second time.
  slide.Out(0.3f, [self] {
    if (auto* p = self.get(); p && p->IsPageDisplayed()) UIController::OnPageClosed(p);
  });
}

// Closes the topmost layer first: the confirmation if it is open, otherwise the pause itself.
bool UIPause::OnBack() {
  if (levelQuitPopUp->IsOpened())
    levelQuitPopUp->ExitPopCloseButton();
  else
    OnContinueButtonClicked();
  return true;
}

// Ignored while the confirmation is open, so the level can't resume underneath it.
void UIPause::OnContinueButtonClicked() {
  if (!isPageDisplayed || leaving || levelQuitPopUp->IsOpened()) return;
  ui::ButtonFeedback();
  leaving = true;
  UIController::HidePage<UIPause>([] {
    // The page is looked up again because this runs after hiding. heldTimer is cleared before the
    // remaining checks, so one pause gives at most one Resume, and none if the game is no longer
    // active.
    UIPause* p = UIController::GetPage<UIPause>();
    if (!p || !p->heldTimer) return;
    p->heldTimer = false;
    if (PauseTimerEnabled() && GameController::IsGameActive())
      if (GameplayTimer* t = LevelController::GetGameplayTimer()) t->Resume();
  });
}

void UIPause::OnQuitButtonClicked() {
  if (!isPageDisplayed || leaving) return;
  ui::ButtonFeedback();
  // With infinite lives there is nothing to lose, so the confirmation is skipped.
  if (LivesSystem::InfiniteMode())
    ExitPopUpConfirmExitButton();
  else
    levelQuitPopUp->Show();
}

void UIPause::ExitPopCloseButton() { levelQuitPopUp->Hide(); }

void UIPause::ExitPopUpConfirmExitButton() {
  // Reached from the confirmation or straight from the quit button. Setting leaving below keeps a
  // second press from taking another life.
  if (!isPageDisplayed || leaving) return;
  leaving = true;
  ui::ButtonFeedback();
  // The level's life is lost (infinite mode takes none).
  LivesSystem::UnlockLife(true);
  // The pages are switched in the overlay's callback, not at the click. The pause and its pop-ups
  // are closed before the game page is disabled and the menu returns, and the overlay is lifted
  // last.
  Overlay::Show(0.3f, [] {
    if (UIPause* p = UIController::GetPage<UIPause>()) {
      p->levelQuitPopUp->Hide();
      // Drops the claim on the timer, as the level is being left and must not resume.
      p->heldTimer = false;
      UIController::DisablePage<UIPause>();
      UIController::OnPopupWindowClosed(p->AsPopup());
    }
    UIController::DisablePage<UIGame>();
    GameController::ReturnToMenu();
    Overlay::Hide(0.3f);
  });
}
