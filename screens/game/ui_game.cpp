/*
 * Builds the in-game page in code and runs its overlays: countdown, stage dots, no-more-moves
 * hint, stage-complete cover and replay offer. Build creates the widgets, Init connects their
 * handlers, and the show and hide animations attach and detach the countdown. The hint arms a
 * delayed call that opens the replay offer, and hiding the hint cancels that call and closes the
 * offer. Opening the offer pauses the level timer, which resumes once the panel has slid away and
 * the game is still active. Tweens and callbacks hold a Ref and check it before touching a
 * component, because they may run after it is gone.
 */
#include "screens/game/ui_game.h"

#include "ads/ads_manager.h"
#include "economy/currency_controller.h"
#include "economy/currency_ui_panel.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/format.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "powerups/ui/pu_ui_controller.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/timer/gameplay_timer.h"
#include "screens/controller/ui_controller.h"
#include "screens/pause/ui_pause.h"
#include "screens/ui/panel_icons.h"
#include "screens/ui/game_texts.h"
#include "screens/ui/ui_kit.h"
#include "screens/ui/widgets.h"

using namespace engine;

namespace {
// The colour of a dot is also its state: ActiveStageDots compares against kDotActive, so the two
// colours must stay different.
const Color kDotDefault(1, 1, 1, 0.3f);
const Color kDotActive = Color::Hex(0xFFC93C);
// Wait between the hint appearing and the replay offer opening by itself.
constexpr float kAutoOfferDelay = 5.0f;
// Distance below its resting place from which the offer's panel rises and to which it sinks; it
// has to be enough to carry the 820-high panel out of view.
constexpr float kPanelDrop = 2000;

bool GameTimerEnabled() { return GameController::Data().gameplayTimer.Enabled(); }
}  // namespace

// ---- Countdown ----

void TimerVisualiser::Show(class GameplayTimer* t) {
  // Drops any earlier subscription first, so a second Show does not leave two handlers redrawing
  // the label. Hide also switches the object off, which is why it is switched on only afterwards.
  Hide();
  timer = t;
  gameObject()->SetActive(true);
  if (timer) {
    Ref<TimerVisualiser> self(this);
    subscription = timer->OnTimeSpanChanged.Add([self](TimeSpan) {
      if (TimerVisualiser* v = self.get()) v->Redraw();
    });
  }
  Redraw();
}

// Also runs from OnDestroy, so the handler leaves the timer together with the component; the
// object is left alone in that case. A subscription of 0 means that none is held.
void TimerVisualiser::Hide() {
  if (timer && subscription) timer->OnTimeSpanChanged.Remove(subscription);
  subscription = 0;
  timer = nullptr;
  if (!IsDestroyed()) gameObject()->SetActive(false);
}

void TimerVisualiser::Redraw() {
  if (!timer || !timerText) return;
  // The count is in ticks of 100 nanoseconds, ten million to the second: 600,000,000 gives 60
  // seconds.
  double seconds = static_cast<double>(timer->CurrentTimeSpan().count()) / 1e7;
  timerText->SetText(FormatTimeSpan(seconds, "mm\\:ss"));
  // The warning colour starts just under 10.5 seconds: 105,000,000 ticks still draw white,
  // 104,000,000 (10.4 seconds) draw coral.
  timerText->SetColor(seconds < 10.5 ? ui::kCoral : Color::White());
}

// ---- Replay offer ----

void ReplayPopupBehavior::Hook() {
  // Needs the widgets that BuildReplayPopup assigns. Call it once, as UIGame::Init does: each
  // further call would add a second set of handlers, and one tap could then pay twice.
  fade = UIFadeAnimation(fadeImage);
  Ref<ReplayPopupBehavior> self(this);
  exitButton->onClick.Add([self] {
    ui::ButtonFeedback();
    if (auto* p = self.get()) p->Hide();
  });
  coinsButton->onClick.Add([self] {
    ui::ButtonFeedback(true);
    ReplayPopupBehavior* p = self.get();
    // A tap that arrives once the offer has closed must not cost coins.
    if (!p || !p->IsOpened()) return;
    int cost = GameController::Data().replayStageCost;
    // The balance is read again at the tap, because it may have changed since Show decided whether
    // the button is enabled.
    if (!CurrencyController::HasAmount(CurrencyType::Coins, cost)) return;
    CurrencyController::Substract(CurrencyType::Coins, cost);
    p->Restart();
  });
  adButton->onClick.Add([self] {
    ui::ButtonFeedback(true);
    ReplayPopupBehavior* p = self.get();
    if (!p || !p->IsOpened() || p->waitingForAd) return;
    // Holds off further requests until this video reports back. The callback clears the flag even
    // when the offer was closed meanwhile, but then leaves the stage as it is.
    p->waitingForAd = true;
    AdsManager::ShowRewardBasedVideo([self](bool) {
      // The stage restarts whatever the video's result.
      ReplayPopupBehavior* q = self.get();
      if (!q) return;
      q->waitingForAd = false;
      if (q->IsOpened()) q->Restart();
    });
  });
}

bool ReplayPopupBehavior::IsOpened() const { return opened; }

void ReplayPopupBehavior::Restart() {
  // Closes first, so the offer is already off the controller's list of open pop-ups when the stage
  // starts again.
  Hide();
  GameController::ReplayStage();
}

void ReplayPopupBehavior::Show() {
  if (opened) return;
  opened = true;
  // Hide leaves the canvas on until its slide ends, so an enabled canvas here means the panel is
  // still on its way out.
  bool sliding = canvas->Enabled();
  canvas->SetEnabled(true);
  raycaster->SetEnabled(true);
  // A fresh opening starts from a clear backdrop; one that interrupts the closing slide fades on
  // from its current alpha.
  if (!sliding) fadeImage->SetAlpha(0);
  fade.FadeTo(0.55f, 0.3f);
  // The closing slide would otherwise go on moving the panel against the new one.
  if (moveCase) moveCase->Kill();
  auto* rt = panel->GetComponent<RectTransform>();
  // Opened again while sliding away: it turns back from where it is.
  Vec2 from = sliding ? rt->AnchoredPosition() : Vec2{0, -kPanelDrop};
  rt->SetAnchoredPosition(from);
  Ref<RectTransform> ref(rt);
  moveCase = Tween::Vector2(from, {0, 0}, 0.3f, [ref](Vec2 p) {
    if (auto* r = ref.get()) r->SetAnchoredPosition(p);
  });
  // Unscaled time keeps the panel moving even if the game's time scale is zero.
  moveCase->SetEasing(Ease::Type::SineOut)->SetUnscaledTime(true);
  // Price and affordability are read at each opening, so a changed balance or cost shows up
  // without rebuilding the pop-up.
  coinsText->SetText(std::to_string(GameController::Data().replayStageCost));
  bool affordable = CurrencyController::HasAmount(CurrencyType::Coins, GameController::Data().replayStageCost);
  coinsButton->SetInteractable(affordable);
  adButton->SetInteractable(true);
  // The player does not lose time while deciding; the completion in Hide starts the countdown
  // again.
  if (GameTimerEnabled())
    if (auto* t = LevelController::GetGameplayTimer()) t->Pause();
  // Paired with OnPopupWindowClosed in Hide. The early returns on the opened flag in both methods
  // keep the two calls balanced.
  UIController::OnPopupWindowOpened(this);
}

void ReplayPopupBehavior::Hide() {
  // Makes the call harmless on a closed offer, which PlayHideAnimation relies on.
  if (!opened) return;
  opened = false;
  // Touches go through at once: the fading backdrop must not catch the next tap.
  raycaster->SetEnabled(false);
  UIController::OnPopupWindowClosed(this);
  coinsButton->SetInteractable(false);
  adButton->SetInteractable(false);
  fade.FadeTo(0, 0.3f);
  if (moveCase) moveCase->Kill();
  auto* rt = panel->GetComponent<RectTransform>();
  Ref<RectTransform> ref(rt);
  Ref<ReplayPopupBehavior> self(this);
  moveCase = Tween::Vector2(rt->AnchoredPosition(), {0, -kPanelDrop}, 0.3f, [ref](Vec2 p) {
    if (auto* r = ref.get()) r->SetAnchoredPosition(p);
  });
  moveCase->SetEasing(Ease::Type::SineIn)->SetUnscaledTime(true)->OnComplete([self] {
    ReplayPopupBehavior* p = self.get();
    // Reopened during the slide: the canvas must stay on and the timer paused.
    if (!p || p->opened) return;
    p->canvas->SetEnabled(false);
    // The countdown resumes only after the 0.3 second slide, and not at all if the level ended or
    // was left meanwhile.
    if (GameTimerEnabled() && GameController::IsGameActive())
      if (auto* t = LevelController::GetGameplayTimer()) t->Resume();
  });
}

// ---- Page ----

void UIGame::Build() {
  GameObject* root = gameObject();
  safeArea = ui::Fill(root, "Safe Area");

  coinsPanel = ui::CoinCounter(safeArea, {0, 1}, {175, -95});

  GameObject* label = ui::Centered(safeArea, "Level", {0.5f, 1}, {400, 110}, {0, -95});
  // Shows level 1 until UpdateLevelNumber writes the real number.
  levelNumberText = ui::AddLabel(label, Format(GameText(LEVEL_LABEL_ID), 1), 72, Color::White(), ui::kTitleFont);
  levelNumberText->SetShadow(Color(0, 0, 0, 0.35f), {0, -5});
  levelNumberText->SetBestFit(34, 72);
  levelNumberText->SetWrap(false);
  levelLabelScale = UIScaleAnimation(label);

  // An empty row; SpawnLevelStages fills it with dots and spacers, and the layout group places
  // them.
  stageContainer = ui::Centered(safeArea, "Stages", {0.5f, 1}, {600, 44}, {0, -180});
  auto* row = stageContainer->AddComponent<LayoutGroup>();
  row->spacing = 6;

  timerObject = ui::Centered(safeArea, "Timer", {1, 1}, {230, 96}, {-145, -95});
  ui::AddImage(timerObject, ui::Pill(), Color(0.05f, 0.04f, 0.15f, 0.45f))->SetRaycastTarget(false);
  // A bar under the time: what is left of a freeze.
  timerFreezeFill = ui::AddImage(ui::Centered(timerObject, "Freeze", {0.5f, 0}, {170, 10}, {12, 12}), nullptr,
                                 Color(0.55f, 0.85f, 1, 1));
  // A horizontal fill lets SetTimerFreezeFill shorten the bar through the fill amount alone,
  // without resizing it.
  timerFreezeFill->SetType(Image::Type::Filled);
  timerFreezeFill->SetFillMethod(Image::FillMethod::Horizontal);
  timerFreezeFill->SetRaycastTarget(false);
  timerFreezeFill->gameObject()->SetActive(false);
  ui::AddIcon(ui::Centered(timerObject, "Icon", {0, 0.5f}, {64, 64}, {46, 2}), ui::ClockIcon());
  GameObject* timeText = ui::Fill(timerObject, "Time");
  // The left margin clears the clock icon: 64 wide and centred at 46, it spans 14 to 78.
  timeText->GetComponent<RectTransform>()->Stretch(78, 0, 16, 0);
  timerVisualiser = timerObject->AddComponent<TimerVisualiser>();
  timerVisualiser->timerText = ui::AddLabel(timeText, "00:00", 52, Color::White(), ui::kHeavyFont);
  timerVisualiser->timerText->SetBestFit(28, 52);
  timerVisualiser->timerText->SetWrap(false);

  GameObject* replay = ui::Centered(safeArea, "Replay", {0, 0}, {150, 150}, {125, 125});
  ui::AddImage(replay, ui::ButtonFace(), ui::kBlue);
  replayButton = replay->AddComponent<Button>();
  ui::AddIcon(ui::Centered(replay, "Icon", {0.5f, 0.5f}, {84, 84}, {0, 6}), ui::ReplayIcon());
  // The group starts transparent, and PlayShowAnimation fades it in.
  replayButtonFadeAnimation = UIFadeAnimation(ui::AddGroup(replay, 0));
  GameObject* pause = ui::Centered(safeArea, "Pause", {1, 0}, {150, 150}, {-125, 125});
  ui::AddImage(pause, ui::ButtonFace(), ui::kBlue);
  pauseButton = pause->AddComponent<Button>();
  ui::AddIcon(ui::Centered(pause, "Icon", {0.5f, 0.5f}, {80, 80}, {0, 6}), ui::PauseIcon());
  powerUps = PUUIController::Create(safeArea);

  GameObject* hint = ui::Centered(safeArea, "No More Moves", {0.5f, 0}, {860, 170}, {0, 330});
  ui::AddImage(hint, ui::RoundedPanel(), Color(0.1f, 0.08f, 0.22f, 0.85f))->SetRaycastTarget(false);
  Text* title = ui::AddLabel(ui::Centered(hint, "Title", {0.5f, 1}, {780, 80}, {0, -52}), GameText("no_more_moves"), 56,
                             ui::kGold, ui::kTitleFont);
  title->SetBestFit(30, 56);
  title->SetWrap(false);
  Text* body = ui::AddLabel(ui::Centered(hint, "Body", {0.5f, 0}, {780, 60}, {0, 46}), GameText("no_more_moves_hint"),
                            38, Color::White(), ui::kBodyFont);
  body->SetBestFit(22, 38);
  body->SetWrap(false);
  noMoreMovesIndicator = ui::AddGroup(hint, 0);
  // The hint lies over the page but lets touches through, so it cannot block what is underneath.
  noMoreMovesIndicator->SetBlocksRaycasts(false);
  noMoreMovesCase = UIFadeAnimation(noMoreMovesIndicator);
  // Whether this object is active tells the other methods if the hint is up, so it has to start
  // switched off.
  hint->SetActive(false);

  GameObject* cover = ui::Fill(root, "Stage Complete");
  ui::AddImage(cover, ui::Gradient(Color::Hex(0x4C63B6), Color::Hex(0x232E66)));
  stageCompleteText = ui::AddLabel(ui::Centered(cover, "Text", {0.5f, 0.5f}, {1000, 200}), GameText("stage_clear"), 110,
                                   ui::kGold, ui::kTitleFont);
  stageCompleteText->SetShadow(Color(0, 0, 0, 0.4f), {0, -6});
  stageCompleteText->SetBestFit(48, 110);
  stageCompleteText->SetWrap(false);
  stageCompletePopup = ui::AddGroup(cover, 0);
  cover->SetActive(false);

  BuildReplayPopup(root);
  // The power-up bar sits in the safe area, while its pop-ups get the page root, as the replay
  // offer does.
  powerUps->BuildPopups(root);
}

void UIGame::BuildReplayPopup(GameObject* root) {
  GameObject* pop = ui::Fill(root, "Replay Offer");
  // Its own canvas and raycaster let Hide stop touches at once while the panel is still drawn
  // sliding away.
  auto* canvas = pop->AddComponent<Canvas>();
  auto* raycaster = pop->AddComponent<GraphicRaycaster>();
  auto* r = pop->AddComponent<ReplayPopupBehavior>();
  r->canvas = canvas;
  r->raycaster = raycaster;
  r->fadeImage = ui::Backdrop(pop, 0);
  GameObject* panel = ui::Centered(pop, "Panel", {0.5f, 0.5f}, {900, 820});
  ui::AddImage(panel, ui::RoundedPanel(), ui::kCream);
  r->panel = panel;
  ui::RibbonTitle(panel, GameText("replay_title"), {0.5f, 1}, {740, 170}, {0, 0}, ui::kBlue);
  GameObject* icon = ui::Centered(panel, "Icon", {0.5f, 0.5f}, {170, 170}, {0, 120});
  ui::AddImage(icon, ui::Dot(), ui::kBlue);
  ui::AddIcon(ui::Centered(icon, "Glyph", {0.5f, 0.5f}, {110, 110}, {0, 4}), ui::ReplayIcon());
  Text* body = ui::AddLabel(ui::Centered(panel, "Body", {0.5f, 0.5f}, {760, 120}, {0, -40}), GameText("replay_body"), 44,
                            ui::kInk, ui::kBodyFont);
  body->SetWrap(true);
  body->SetBestFit(26, 44);

  // The two buttons are 360 wide and sit at -195 and 195, so their inner edges fall at -15 and 15,
  // a gap of 30.
  GameObject* ad = ui::Centered(panel, "Ad", {0.5f, 0}, {360, 150}, {-195, 130});
  r->adButton = ui::AddButton(ad, GameText("replay_free"), ui::kGreen, 54);
  ui::ButtonLabel(r->adButton)->gameObject()->GetComponent<RectTransform>()->Stretch(110, 14, 20, 0);
  ui::AddIcon(ui::Centered(ad, "Video", {0, 0.5f}, {84, 64}, {78, 8}), ui::VideoIcon());

  GameObject* coins = ui::Centered(panel, "Coins", {0.5f, 0}, {360, 150}, {195, 130});
  r->coinsButton = ui::AddButton(coins, "100", ui::kOrange, 58);
  // Kept so that Show can write the current cost on the button.
  r->coinsText = ui::ButtonLabel(r->coinsButton);
  r->coinsText->gameObject()->GetComponent<RectTransform>()->Stretch(110, 14, 20, 0);
  ui::AddIcon(ui::Centered(coins, "Coin", {0, 0.5f}, {84, 84}, {76, 8}), ui::CoinIcon());

  GameObject* exit = ui::Centered(panel, "Close", {1, 1}, {110, 110}, {-14, -14});
  ui::AddImage(exit, ui::Dot(), ui::kCoral);
  r->exitButton = exit->AddComponent<Button>();
  ui::AddIcon(ui::Centered(exit, "X", {0.5f, 0.5f}, {60, 60}), ui::CloseIcon());
  replayPopupBehavior = r;
}

// Runs after Build, since it uses the widgets created there.
void UIGame::Init() {
  coinsPanel->Init();
  Ref<UIGame> self(this);
  replayButton->onClick.Add([self] {
    if (UIGame* g = self.get()) g->ShowReplayPopup();
  });
  // Hides at once instead of fading, so the button is not seen before the first show.
  replayButtonFadeAnimation.Hide(0.4f, 0, true);
  pauseButton->onClick.Add([self] {
    if (UIGame* g = self.get()) g->PauseButton();
  });
  replayPopupBehavior->Hook();
  // With the canvas off, the first Show takes the fresh path and brings the panel up from below.
  replayPopupBehavior->canvas->SetEnabled(false);
  if (UIController* c = UIController::Instance())
    c->notchSaveArea.RegisterRectTransform(safeArea->GetComponent<RectTransform>());
}

void UIGame::ActivateTutorial() {
  pauseButton->gameObject()->SetActive(false);
  replayButton->gameObject()->SetActive(false);
  levelNumberText->gameObject()->SetActive(false);
  if (powerUps) powerUps->HidePanels();
  // Detaches only the display; nothing here stops the level timer itself.
  timerVisualiser->Hide();
}

void UIGame::PlayShowAnimation() {
  coinsPanel->gameObject()->SetActive(true);
  pauseButton->gameObject()->SetActive(true);
  coinsPanel->Activate();
  replayButton->gameObject()->SetActive(true);
  replayButton->SetInteractable(true);
  replayButtonFadeAnimation.Show(0.4f);
  levelNumberText->gameObject()->SetActive(true);
  // The flag lets the label pop in once per show and hide pair; showing the page again without
  // hiding it does not replay the animation.
  if (!levelLabelDisplayed) {
    levelLabelDisplayed = true;
    levelLabelScale.Show(1.05f, 0.5f);
  }
  // Attaches to the timer LevelController holds at this moment. Without timed levels the countdown
  // object is switched off.
  if (GameTimerEnabled())
    timerVisualiser->Show(LevelController::GetGameplayTimer());
  else
    timerVisualiser->Hide();
  // Opening is reported at once, without waiting for the fades, whereas closing is reported only
  // when the replay button has faded out.
  UIController::OnPageOpened(this);
}

void UIGame::PlayHideAnimation() {
  coinsPanel->Disable();
  coinsPanel->gameObject()->SetActive(false);
  // The button stays visible during its fade, so it must stop taking taps now; PlayShowAnimation
  // enables it again.
  replayButton->SetInteractable(false);
  Ref<UIGame> self(this);
  replayButtonFadeAnimation.Hide(0.4f, 0, false, [self] {
    if (UIGame* g = self.get()) UIController::OnPageClosed(g);
  });
  if (levelLabelDisplayed) {
    levelLabelDisplayed = false;
    levelLabelScale.Hide(1.05f, 0.5f);
  }
  if (GameTimerEnabled()) timerVisualiser->Hide();
  replayPopupBehavior->Hide();
  // Removes the hint and its pending offer with the page, without a fade.
  if (noMoreMovesIndicator->gameObject()->ActiveSelf()) HideNoMoreMovesIndicator(true);
}

void UIGame::SetTimerFreezeFill(float fill) {
  timerFreezeFill->gameObject()->SetActive(fill > 0);
  timerFreezeFill->SetFillAmount(fill);
}

// Reads 0 for a hidden bar, even if the last fill passed in was negative.
float UIGame::TimerFreezeFill() const {
  return timerFreezeFill->gameObject()->ActiveSelf() ? timerFreezeFill->FillAmount() : 0;
}

void UIGame::UpdateLevelNumber(int levelNumber) {
  levelNumberText->SetText(Format(GameText(LEVEL_LABEL_ID), levelNumber));
}

// Lays out dots with spacers between them: an amount of 3 gives dot, spacer, dot, spacer, dot.
// Pooled objects are used before new ones are created, and an amount of 0 leaves the row empty.
void UIGame::SpawnLevelStages(int amount) {
  GideLevelStages();
  for (int i = 0; i < amount; ++i) {
    GameObject* dot;
    if (!dotPool.empty()) {
      dot = dotPool.back();
      dotPool.pop_back();
    } else {
      dot = ui::Centered(stageContainer, "Stage", {0.5f, 0.5f}, {40, 40});
      ui::AddImage(dot, ui::Dot(), kDotDefault)->SetRaycastTarget(false);
    }
    dot->SetActive(true);
    // A pooled object keeps its old place among the children; moving it to the end makes the row
    // follow the order of this loop.
    dot->SetSiblingIndex(stageContainer->ChildCount() - 1);
    auto* image = dot->GetComponent<Image>();
    // A pooled dot may still carry the active colour from an earlier level.
    image->SetColor(kDotDefault);
    stages.push_back(image);
    if (i + 1 < amount) {
      GameObject* spacer;
      if (!spacerPool.empty()) {
        spacer = spacerPool.back();
        spacerPool.pop_back();
      } else {
        spacer = ui::Centered(stageContainer, "Spacer", {0.5f, 0.5f}, {34, 8});
        ui::AddImage(spacer, ui::Pill(), Color(1, 1, 1, 0.3f))->SetRaycastTarget(false);
      }
      spacer->SetActive(true);
      spacer->SetSiblingIndex(stageContainer->ChildCount() - 1);
    }
  }
  // A single stage needs no progress row. The dot stays in the list, so index 0 remains valid, but
  // ActiveStageDots does not count it.
  if (amount == 1) stages[0]->gameObject()->SetActive(false);
}

void UIGame::GideLevelStages() {
  for (int i = 0; i < stageContainer->ChildCount(); ++i) {
    GameObject* c = stageContainer->GetChild(i);
    // Pooled children are inactive and stay in the container; without this test they would enter
    // their pool a second time.
    if (!c->ActiveSelf()) continue;
    // The object's name picks the pool, so it must match the one given in SpawnLevelStages.
    // Deactivating does not detach the child, so the loop index stays correct.
    c->SetActive(false);
    (c->Name() == "Spacer" ? spacerPool : dotPool).push_back(c);
  }
  stages.clear();
}

void UIGame::SetActiveStage(int index) {
  // A new stage: no countdown of an abandoned freeze stays on the buttons or the timer.
  powerUps->OnStageStarted();
  // Earlier dots are not reset, so they show progress: after stages 0 and 1 two dots are lit. An
  // index outside the list lights nothing.
  if (index >= 0 && index < static_cast<int>(stages.size())) stages[static_cast<size_t>(index)]->SetColor(kDotActive);
  timerVisualiser->Redraw();
}

int UIGame::ActiveStageDots() const {
  int n = 0;
  for (Image* s : stages)
    if (s->gameObject()->ActiveSelf() && s->color() == kDotActive) ++n;
  return n;
}

void UIGame::ShowStageComplete(std::function<void()> onMaxFade) {
  GameObject* cover = stageCompletePopup->gameObject();
  cover->SetActive(true);
  // While this is set, pause and the replay button are refused and GameScreens reports the board
  // as covered.
  stageCoverActive = true;
  // Both fades are kept in this one member, so a new call stops whichever is running.
  if (stageCoverCase) stageCoverCase->Kill();
  Ref<CanvasGroup> group(stageCompletePopup);
  Ref<UIGame> self(this);
  stageCompletePopup->SetAlpha(0);
  stageCoverCase = Tween::Float(0, 1, 0.3f, [group](float a) {
    if (auto* g = group.get()) g->SetAlpha(a);
  });
  stageCoverCase->SetEasing(Ease::Type::SineOut)->SetUnscaledTime(true)->OnComplete([self, group, onMaxFade] {
    // Runs at full cover, so the caller can change the board unseen. It comes before the page
    // check and is therefore called even if the page has gone.
    if (onMaxFade) onMaxFade();
    UIGame* g = self.get();
    if (!g) return;
    g->stageCoverCase = Tween::Float(1, 0, 0.3f, [group](float a) {
      if (auto* c = group.get()) c->SetAlpha(a);
    });
    // The cover stays full for 0.35 seconds after the callback. With both fades the whole passage
    // takes about 0.95 seconds.
    g->stageCoverCase->SetDelay(0.35f)->SetEasing(Ease::Type::SineIn)->SetUnscaledTime(true)->OnComplete([self] {
      if (UIGame* p = self.get()) {
        p->stageCoverActive = false;
        p->stageCompletePopup->gameObject()->SetActive(false);
      }
    });
  });
}

bool UIGame::IsNoMoreMovesShown() const {
  // Alpha is tested as well, so a hint that was just switched on and is still fully transparent
  // does not count as shown.
  return noMoreMovesIndicator->gameObject()->ActiveSelf() && noMoreMovesIndicator->Alpha() > 0;
}

void UIGame::StartAutoOffer() {
  if (autoOffer) autoOffer->Kill();
  Ref<UIGame> self(this);
  autoOffer = Tween::DelayedCall(kAutoOfferDelay, [self] {
    UIGame* g = self.get();
    // The situation is checked when the delay ends, not when it starts: the page may have gone, or
    // the player may have opened the offer already.
    if (!g || !g->IsPageDisplayed() || !g->isCanShowReplay || g->replayPopupBehavior->IsOpened()) return;
    // One automatic offer per hint; closing it does not bring it back until the hint is shown
    // afresh.
    g->isCanShowReplay = false;
    g->replayPopupBehavior->Show();
  });
}

void UIGame::ShowNoMoreMovesIndicator() {
  GameObject* hint = noMoreMovesIndicator->gameObject();
  // Repeated calls while the hint is fully up must not restart the wait, or the offer might never
  // come.
  if (hint->ActiveSelf() && noMoreMovesIndicator->Alpha() >= 1) return;
  // A fade-out still running would switch the hint off when it ends.
  noMoreMovesCase.Stop();
  if (autoOffer) autoOffer->Kill();
  isCanShowReplay = true;
  StartAutoOffer();
  hint->SetActive(true);
  noMoreMovesCase.FadeTo(1, 0.3f);
}

void UIGame::HideNoMoreMovesIndicator(bool instantly) {
  GameObject* hint = noMoreMovesIndicator->gameObject();
  // With no hint up nothing is touched, so an offer the player opened with the replay button stays
  // open.
  if (!hint->ActiveSelf()) return;
  if (autoOffer) autoOffer->Kill();
  // Moves are possible again or the stage is over, so the offer goes with the hint, whoever opened
  // it.
  if (replayPopupBehavior->IsOpened()) {
    isCanShowReplay = false;
    replayPopupBehavior->Hide();
  }
  isCanShowReplay = false;
  noMoreMovesCase.Stop();
  if (instantly) {
    hint->SetActive(false);
    noMoreMovesIndicator->SetAlpha(0);
    return;
  }
  // The object is switched off only after the fade, so until then it still counts as active and a
  // new show can fade it back in.
  Ref<GameObject> ref(hint);
  noMoreMovesCase.FadeTo(0, 0.3f, [ref] {
    if (GameObject* h = ref.get()) h->SetActive(false);
  });
}

void UIGame::PauseButton() {
  if (!IsPageDisplayed() || !GameController::IsGameActive() || stageCoverActive || UIController::IsPopupOpened()) return;
  ui::ButtonFeedback();
  UIController::ShowPage<UIPause>();
}

void UIGame::ShowReplayPopup() {
  ui::ButtonFeedback();
  if (!GameController::IsGameActive() || stageCoverActive) return;
  // Stops a waiting automatic offer from opening again after the player has closed this one.
  isCanShowReplay = false;
  replayPopupBehavior->Show();
}
