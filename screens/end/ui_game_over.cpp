/*
 * Runs the level-failed page, which offers a revive for a watched video, a replay that needs a
 * life, or the menu. Build has to come before Init, which attaches the click handlers. Showing and
 * hiding are each driven by a delayed call that the opposite action kills, so a late one cannot
 * undo the newer state. The flag leaving is set by whichever exit goes first and blocks the
 * others, and waitingForAd blocks them while a video is pending. While shown, the page follows
 * changes in the lives so that its notice stays current.
 */
#include "screens/end/ui_game_over.h"

#include <cmath>

#include "ads/ads_manager.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/format.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "lives/lives_system.h"
#include "lives/ui/lives_indicator.h"
#include "lives/ui/ui_add_lives_panel.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/timer/gameplay_timer.h"
#include "screens/controller/overlay.h"
#include "screens/controller/ui_controller.h"
#include "screens/game/ui_game.h"
#include "screens/ui/game_texts.h"
#include "screens/ui/ui_kit.h"
#include "screens/ui/widgets.h"

using namespace engine;

void UIGameOver::Build() {
  GameObject* root = gameObject();
  backgroundFade = UIFadeAnimation(ui::Backdrop(root, 0));
  safeAreaRectTransform = ui::Fill(root, "Safe Area");
  livesIndicator = LivesIndicator::Create(safeAreaRectTransform, {1, 1}, {-180, -95})->gameObject();

  GameObject* card = ui::Centered(safeAreaRectTransform, "Card", {0.5f, 0.5f}, {920, 880}, {0, 100});
  ui::AddImage(card, ui::RoundedPanel(), ui::kCream);
  Text* title = ui::RibbonTitle(card, GameText("level_failed"), {0.5f, 1}, {800, 180}, {0, 0}, ui::kCoral);
  levelFailed = UIScaleAnimation(title->gameObject()->Parent());
  GameObject* clock = ui::Centered(card, "Clock", {0.5f, 0.5f}, {200, 200}, {0, 150});
  ui::AddImage(clock, ui::Dot(), ui::kCoral);
  ui::AddIcon(ui::Centered(clock, "Glyph", {0.5f, 0.5f}, {130, 130}, {0, -4}), ui::ClockIcon());
  Text* body = ui::AddLabel(ui::Centered(card, "Body", {0.5f, 0.5f}, {760, 90}, {0, -10}), GameText("level_failed_body"),
                            50, ui::kInk, ui::kBodyFont);
  body->SetBestFit(26, 50);
  body->SetWrap(false);

  GameObject* revive = ui::Centered(card, "Revive", {0.5f, 0}, {600, 180}, {0, 170});
  // This text is replaced on each show with the configured extra time.
  reviveButton = ui::AddButton(revive, "+30s", ui::kGreen, 72);
  additionalTimeText = ui::ButtonLabel(reviveButton);
  additionalTimeText->gameObject()->GetComponent<RectTransform>()->Stretch(170, 14, 40, 0);
  ui::AddIcon(ui::Centered(revive, "Video", {0, 0.5f}, {110, 84}, {110, 8}), ui::VideoIcon());
  reviveButtonScalable = UIScaleAnimation(revive);

  GameObject* menu = ui::Centered(safeAreaRectTransform, "Menu", {0.5f, 0}, {380, 170}, {-215, 330});
  menuButton = ui::AddButton(menu, GameText("menu"), ui::kBlue, 62);
  menuButtonScalable = UIScaleAnimation(menu);
  GameObject* replay = ui::Centered(safeAreaRectTransform, "Replay", {0.5f, 0}, {380, 170}, {215, 330});
  replayButton = ui::AddButton(replay, GameText("replay"), ui::kOrange, 62);
  ui::ButtonLabel(replayButton)->gameObject()->GetComponent<RectTransform>()->Stretch(128, 14, 24, 0);
  GameObject* heart = ui::Centered(replay, "Heart", {0, 0.5f}, {92, 92}, {72, 8});
  ui::AddIcon(heart, ui::HeartIcon());
  replayButtonScalable = UIScaleAnimation(replay);
  noLivesText = ui::AddLabel(ui::Centered(safeAreaRectTransform, "No Lives", {0.5f, 0}, {900, 70}, {0, 200}),
                             GameText("no_lives"), 44, Color::White(), ui::kBodyFont);
  noLivesText->SetBestFit(24, 44);
  noLivesText->gameObject()->SetActive(false);
}

void UIGameOver::Init() {
  Ref<UIGameOver> self(this);
  reviveButton->onClick.Add([self] {
    if (auto* p = self.get()) p->ReviveButton();
  });
  replayButton->onClick.Add([self] {
    if (auto* p = self.get()) p->ReplayButton();
  });
  menuButton->onClick.Add([self] {
    if (auto* p = self.get()) p->MenuButton();
  });
  if (UIController* c = UIController::Instance())
    c->notchSaveArea.RegisterRectTransform(safeAreaRectTransform->GetComponent<RectTransform>());
}

void UIGameOver::SetButtons(bool interactable) {
  reviveButton->SetInteractable(interactable);
  replayButton->SetInteractable(interactable);
  menuButton->SetInteractable(interactable);
}

void UIGameOver::RefreshLives() {
  // ReplayButton uses the same test to decide whether a replay can start. Keep the two in step, or
  // the notice and the button will disagree.
  noLivesText->gameObject()->SetActive(LivesSystem::Lives() < 1 && !LivesSystem::InfiniteMode());
}

void UIGameOver::PlayShowAnimation() {
  leaving = false;
  waitingForAd = false;
  // A page unloaded in the middle of its fade leaves the delayed close pending. Left alive, it
  // would shut the page again soon after this show.
  if (hideDelay) hideDelay->Kill();
  levelFailed.Hide(1.1f, 0.5f, 0, true);
  menuButtonScalable.Hide(1.1f, 0.5f, 0, true);
  replayButtonScalable.Hide(1.1f, 0.5f, 0, true);
  reviveButtonScalable.Hide(1.1f, 0.5f, 0, true);
  backgroundFade.FadeTo(0.6f, 0.3f);
  additionalTimeText->SetText(Format(GameText("revive"), static_cast<int>(GameController::Data().additionalTimerTimeOnFail)));
  livesIndicator->SetActive(true);
  RefreshLives();
  // A non-zero handle means the page is still subscribed. The check prevents a second subscription
  // when the page was dropped without its hide animation.
  if (!livesSubscription) {
    Ref<UIGameOver> self(this);
    livesSubscription = LivesSystem::StatusChanged().Add([self](const LivesStatus&) {
      if (auto* p = self.get()) p->RefreshLives();
    });
  }
  SetButtons(true);
  Ref<UIGameOver> self(this);
  if (showDelay) showDelay->Kill();
  // By the time this fires ShowPage has marked the page as displayed, so the test inside can tell
  // whether it was dropped meanwhile. Counted from the show, the title starts at 0.24 s, revive at
  // 0.49 s, and menu and replay at 0.99 s.
  showDelay = Tween::DelayedCall(0.24f, [self] {
    UIGameOver* p = self.get();
    if (!p || !p->IsPageDisplayed()) return;
    p->levelFailed.Show(1.1f, 0.5f);
    p->menuButtonScalable.Show(1.05f, 0.5f, 0.75f);
    p->replayButtonScalable.Show(1.05f, 0.5f, 0.75f);
    // The pulse starts once the button has finished scaling in, because both drive the scale of
    // the same button.
    p->reviveButtonScalable.Show(1.05f, 0.5f, 0.25f, false, [self] {
      UIGameOver* q = self.get();
      if (!q || !q->IsPageDisplayed()) return;
      if (q->continuePingPongCase) q->continuePingPongCase->Kill();
      // The pulse holds the button's object instead of the page, and does nothing once that object
      // is gone.
      Ref<GameObject> target(q->reviveButton->gameObject());
      // 1 -> 1.05 (quad in) -> 1 (quad out), 0.9 s each way, repeating.
      q->continuePingPongCase = Tween::Float(0, 1e6f, 1e6f, [target](float t) {
        GameObject* g = target.get();
        if (!g) return;
        // The value grows by one per second, so this is the position within a 1.8 s cycle. At 2.25
        // s the phase is 0.45, halfway up: quad in gives 0.25 and the scale is 1.0125. At 3.15 s
        // the phase is 1.35, halfway down: quad out gives 0.75 and the scale is again 1.0125.
        float phase = std::fmod(t, 1.8f);
        float s = phase < 0.9f ? 1 + 0.05f * Ease::Evaluate(Ease::Type::QuadIn, phase / 0.9f)
                               : 1.05f - 0.05f * Ease::Evaluate(Ease::Type::QuadOut, (phase - 0.9f) / 0.9f);
        g->transform().SetLocalScale({s, s, 1});
      });
      q->continuePingPongCase->SetUnscaledTime(true)->SetTarget(target.get());
    });
    // The open event goes out as the widgets start to move, not when they have settled.
    UIController::OnPageOpened(p);
  }, true);
}

void UIGameOver::PlayHideAnimation() {
  // A hide soon after the show would otherwise still bring the title and buttons in over the
  // fading page.
  if (showDelay) showDelay->Kill();
  SetButtons(false);
  backgroundFade.FadeTo(0, 0.3f);
  if (livesSubscription) LivesSystem::StatusChanged().Remove(livesSubscription);
  // Zero marks the page as unsubscribed, so the next show subscribes again.
  livesSubscription = 0;
  Ref<UIGameOver> self(this);
  if (hideDelay) hideDelay->Kill();
  // Matches the 0.3 s fade. The page counts as displayed until this fires, and the callback given
  // to HidePage runs from here.
  hideDelay = Tween::DelayedCall(0.3f, [self] {
    UIGameOver* p = self.get();
    if (!p) return;
    // The pulse is set to last a million seconds, so it has to be killed rather than left to end.
    if (p->continuePingPongCase) p->continuePingPongCase->Kill();
    p->continuePingPongCase.reset();
    p->livesIndicator->SetActive(false);
    UIController::OnPageClosed(p);
  }, true);
}

void UIGameOver::ReviveButton() {
  if (leaving || waitingForAd || !IsPageDisplayed()) return;
  ui::ButtonFeedback(true);
  // Set before the request: if the result came back at once, setting it afterwards would leave the
  // page waiting for good.
  waitingForAd = true;
  Ref<UIGameOver> self(this);
  AdsManager::ShowRewardBasedVideo([self](bool watched) {
    if (auto* p = self.get()) p->ReviveCallback(watched);
  });
}

void UIGameOver::ReviveCallback(bool watchedRV) {
  // Cleared before the tests, so an unwatched video leaves the page usable.
  waitingForAd = false;
  if (!watchedRV || leaving || !IsPageDisplayed()) return;
  leaving = true;
  UIController::HidePage<UIGameOver>();
  // The game page comes up while this one is still fading, so for 0.3 s both count as displayed.
  UIController::ShowPage<UIGame>();
  if (GameplayTimer* t = LevelController::GetGameplayTimer()) {
    // The extra time alone is passed as the maximum, and it is set before the timer is reset and
    // started. A level without a timer goes straight on to the revive.
    t->SetMaxTime(GameController::Data().additionalTimerTimeOnFail);
    t->Reset();
    t->Start();
    if (UIGame* game = UIController::GetPage<UIGame>())
      if (game->GameplayTimer()) game->GameplayTimer()->Redraw();
  }
  GameController::Revive();
}

void UIGameOver::ReplayButton() {
  if (leaving || waitingForAd || !IsPageDisplayed()) return;
  ui::ButtonFeedback(true);
  if (LivesSystem::Lives() < 1 && !LivesSystem::InfiniteMode()) {
    RefreshLives();
    Ref<UIGameOver> self(this);
    UIAddLivesPanel::Show([self](bool lifeReceived) {
      // Once a life arrives the press is replayed from the top, so the page state and the lives
      // are tested again. The flag leaving is still unset here, which leaves the other buttons
      // usable if no life comes.
      if (auto* p = self.get(); p && lifeReceived) p->ReplayButton();
    });
    return;
  }
  leaving = true;
  LivesSystem::UnlockLife(true);
  UIController::HidePage<UIGameOver>();
  // The overlay comes in while the page fades out. Its callback captures nothing, so the replay
  // goes ahead whether or not the page still exists.
  Overlay::Show(0.3f, [] {
    GameController::ReplayLevel();
    Overlay::Hide(0.3f);
  }, true);
}

void UIGameOver::MenuButton() {
  if (leaving || waitingForAd || !IsPageDisplayed()) return;
  ui::ButtonFeedback();
  leaving = true;
  // The lost level's life is settled here: leaving a lost level costs it, as quitting does.
  LivesSystem::UnlockLife(true);
  // The menu is loaded from the close callback, after the 0.3 s fade.
  UIController::HidePage<UIGameOver>([] { GameController::ReturnToMenu(); });
}

bool UIGameOver::OnBack() {
  // The back key takes the same path as the menu button, life included. It counts as handled even
  // when the button refuses, so a page underneath does not react.
  MenuButton();
  return true;
}
