/*
 * Runs the popup that offers a life for watching a video and tells its caller whether one was
 * received. Show stores the caller's callback and asks the page controller for the page; Close
 * hides the page and answers with that callback. While shown, the panel redraws on each status
 * change from the lives system. The closing and waitingForAd flags keep presses during the
 * slide-out or a pending video from acting twice.
 */
#include "lives/ui/ui_add_lives_panel.h"

#include "ads/ads_manager.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/audio/audio_controller.h"
#include "lives/lives_system.h"
#include "screens/controller/ui_controller.h"
#include "screens/ui/game_texts.h"
#include "screens/ui/ui_kit.h"
#include "screens/ui/widgets.h"

using namespace engine;

void UIAddLivesPanel::Show(std::function<void(bool)> onPanelClosed) {
  UIAddLivesPanel* page = UIController::GetPage<UIAddLivesPanel>();
  if (!page) {
    // With no such page the caller still gets its answer, at once and negative.
    if (onPanelClosed) onPanelClosed(false);
    return;
  }
  if (page->IsOpened() && !page->closing) {
    // Already open: the newest caller hears the answer.
    page->panelClosed = std::move(onPanelClosed);
    return;
  }
  page->panelClosed = std::move(onPanelClosed);
  UIController::ShowPage<UIAddLivesPanel>();
}

bool UIAddLivesPanel::Exists() { return UIController::GetPage<UIAddLivesPanel>() != nullptr; }

void UIAddLivesPanel::Build() {
  ui::PopupCard c = ui::BuildPopupCard(gameObject(), "Add Lives", {880, 900}, GameText("add_lives_title"), ui::kCoral,
                                       false);
  panel = c.panel;
  closeButton = c.close;
  GameObject* heart = ui::Centered(c.panel, "Heart", {0.5f, 0.5f}, {230, 230}, {0, 170});
  ui::AddIcon(heart, ui::HeartIcon())->SetRaycastTarget(false);
  livesAmountText = ui::AddLabel(ui::Fill(heart, "Count"), "0", 96, Color::White(), ui::kHeavyFont);
  livesAmountText->SetOutline(Color(0.5f, 0.05f, 0.15f, 1), 4);

  timerPart = ui::Centered(c.panel, "Timer", {0.5f, 0.5f}, {760, 150}, {0, -40});
  Text* next = ui::AddLabel(ui::Centered(timerPart, "Label", {0.5f, 1}, {760, 60}, {0, -30}), GameText("add_lives_next"),
                            42, ui::kInk, ui::kBodyFont);
  next->SetWrap(false);
  GameObject* pill = ui::Centered(timerPart, "Time", {0.5f, 0}, {300, 80}, {0, 40});
  ui::AddImage(pill, ui::Pill(), ui::kInk)->SetRaycastTarget(false);
  timeText = ui::AddLabel(pill, "00:00", 52, Color::White(), ui::kHeavyFont);
  // Takes the same place as timerPart; Redraw shows one of the two at a time.
  fullPart = ui::Centered(c.panel, "Full", {0.5f, 0.5f}, {760, 150}, {0, -40});
  Text* full = ui::AddLabel(fullPart, GameText("add_lives_full"), 52, ui::kInk, ui::kTitleFont);
  full->SetBestFit(28, 52);
  full->SetWrap(false);
  Text* body = ui::AddLabel(ui::Centered(c.panel, "Body", {0.5f, 0}, {760, 60}, {0, 270}), GameText("add_lives_body"),
                            38, ui::kInk, ui::kBodyFont);
  body->SetBestFit(22, 38);
  body->SetWrap(false);

  GameObject* watch = ui::Centered(c.panel, "Watch", {0.5f, 0}, {520, 160}, {0, 130});
  button = ui::AddButton(watch, GameText("add_lives_watch"), ui::kGreen, 60);
  ui::ButtonLabel(button)->gameObject()->GetComponent<RectTransform>()->Stretch(150, 14, 40, 0);
  ui::AddIcon(ui::Centered(watch, "Video", {0, 0.5f}, {100, 76}, {96, 8}), ui::VideoIcon());
  slide = ui::PanelSlide(c.panel, c.backdrop, 0.55f);
}

void UIAddLivesPanel::Init() {
  // The popup entry is a member, and its address is what the controller is given when the panel
  // opens and closes.
  popup.page = this;
  Ref<UIAddLivesPanel> self(this);
  button->onClick.Add([self] {
    if (auto* p = self.get()) p->WatchVideo();
  });
  closeButton->onClick.Add([self] {
    UIAddLivesPanel* p = self.get();
    // A press during the slide-out is dropped, since the page has already been told to close.
    if (!p || !p->IsOpened() || p->closing) return;
    ui::ButtonFeedback();
    p->Close(false);
  });
  if (LivesSystem::IsInitialized()) Redraw(LivesSystem::Status());
}

void UIAddLivesPanel::OnDestroy() {
  if (subscription) LivesSystem::StatusChanged().Remove(subscription);
  subscription = {};
  // The entry goes away with the panel, so it is reported closed here too, in case the slide-out
  // never reached its end.
  UIController::OnPopupWindowClosed(&popup);
}

void UIAddLivesPanel::Redraw(const LivesStatus& status) {
  livesAmountText->SetText(std::to_string(status.LivesCount()));
  bool restoring = status.NewLifeTimerEnabled() && status.LivesCount() < LivesSystem::MaxLivesCount();
  timerPart->SetActive(restoring);
  fullPart->SetActive(!restoring);
  if (restoring) timeText->SetText(LivesSystem::GetFormatedTime(status.NewLifeTime()));
}

void UIAddLivesPanel::PlayShowAnimation() {
  // Both flags may be left over from the previous showing: closing stays set after a hide, and it
  // would block every button.
  closing = false;
  waitingForAd = false;
  button->SetInteractable(true);
  if (!subscription) {
    Ref<UIAddLivesPanel> self(this);
    subscription = LivesSystem::StatusChanged().Add([self](const LivesStatus& s) {
      if (auto* p = self.get()) p->Redraw(s);
    });
  }
  // Lives may have changed while the panel was hidden and not subscribed, so it draws the current
  // status before sliding in.
  if (LivesSystem::IsInitialized()) Redraw(LivesSystem::Status());
  UIController::OnPopupWindowOpened(&popup);
  Ref<UIAddLivesPanel> self(this);
  slide.In(0.3f, [self] {
    // Checked again at the end of the slide, so a panel closed on its way in is not reported as
    // opened.
    if (auto* p = self.get(); p && p->IsPageDisplayed() && !p->closing) UIController::OnPageOpened(p);
  });
}

void UIAddLivesPanel::PlayHideAnimation() {
  // Set before the slide starts, so the buttons and OnBack do nothing while the panel moves out.
  // The controller hears of the closing only when the slide has ended.
  closing = true;
  if (subscription) LivesSystem::StatusChanged().Remove(subscription);
  subscription = {};
  Ref<UIAddLivesPanel> self(this);
  slide.Out(0.3f, [self] {
    UIAddLivesPanel* p = self.get();
    if (!p) return;
    UIController::OnPopupWindowClosed(&p->popup);
    if (p->IsPageDisplayed()) UIController::OnPageClosed(p);
  });
}

bool UIAddLivesPanel::OnBack() {
  if (IsOpened() && !closing) Close(false);
  // The result is true even when the panel is already closing and the press changes nothing.
  return true;
}

void UIAddLivesPanel::Close(bool lifeReceived) {
  // Taken out and cleared before anything else runs, so it is called once. A callback that opens
  // the panel again can then store a new one without losing it here.
  auto callback = std::move(panelClosed);
  panelClosed = nullptr;
  UIController::HidePage<UIAddLivesPanel>();
  // Told at once rather than through the page controller's one close callback, which a second page
  // hidden meanwhile would replace.
  if (callback) callback(lifeReceived);
}

void UIAddLivesPanel::WatchVideo() {
  // waitingForAd stays set until the video answers, so repeated presses ask for one video only.
  if (!IsOpened() || closing || waitingForAd) return;
  ui::ButtonFeedback();
  waitingForAd = true;
  Ref<UIAddLivesPanel> self(this);
  AdsManager::ShowRewardBasedVideo([self](bool watched) {
    UIAddLivesPanel* p = self.get();
    if (!p) return;
    p->waitingForAd = false;
    if (!watched) {
      // A failed video closes the page without a life and without an answer.
      p->panelClosed = nullptr;
      if (p->IsOpened() && !p->closing) p->Close(false);
      return;
    }
    // The life is added before checking whether the page is still open, so closing it during the
    // video does not forfeit the reward. The maximum is overridden because the timer may have
    // filled the lives meanwhile: 5 of 5 becomes 6.
    LivesSystem::AddLife(1, true);
    if (p->lifeRecievedAudio) AudioController::PlaySound(p->lifeRecievedAudio);
    if (p->IsOpened() && !p->closing) p->Close(true);
  });
}
