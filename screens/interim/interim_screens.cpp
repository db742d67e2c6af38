/*
 * Draws the level flow's HUD, stage cover and end card on one canvas made by Build, which has to
 * run before a level starts because OnLevelStarted and the cards use its pointers directly.
 * OnLevelStarted resets the HUD, SetActiveStage recolours the dots, and Update loads the pending
 * level and keeps the timer text current. Both ends of a level go through ShowCard, which stores
 * the next step in cardThen_, and CloseCard, which runs it from the button or the timer, whichever
 * comes first. Tween callbacks hold a Ref and test it before touching this object.
 */
#include "screens/interim/interim_screens.h"

#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/format.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/audio/audio_clips.h"
#include "framework/audio/audio_controller.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/timer/gameplay_timer.h"
#include "screens/ui/ui_kit.h"
#include "startup/loading/loading_graphics.h"

using namespace engine;

namespace {
const Color kInk = Color::Hex(0x2B2140);
const Color kGold = Color::Hex(0xFFC93C);
const Color kGreen = Color::Hex(0x4CC76A);
const Color kCoral = Color::Hex(0xF26B63);
constexpr float kCoverFade = 0.3f;

// Stays silent when either the clip set or the button clip is absent.
void PlayButtonSound() {
  if (auto clips = AudioController::AudioClips())
    if (clips->buttonSound) AudioController::PlaySound(clips->buttonSound);
}
}  // namespace

void InterimScreens::Build() {
  Canvas* canvas = ui::MakeCanvas("[GAME SCREENS]", 10);
  canvas->gameObject()->SetParent(gameObject(), false);
  GameObject* root = canvas->gameObject();

  hud_ = ui::Fill(root, "HUD");
  GameObject* title = ui::Element(hud_, "Level", {0.5f, 1}, {520, 110}, {0, -120});
  levelLabel_ = ui::AddLabel(title, "Level 1", 68, Color::White(), ui::kTitleFont);
  levelLabel_->SetShadow(Color(0, 0, 0, 0.35f), {0, -5});
  dotsRow_ = ui::Element(hud_, "Stages", {0.5f, 1}, {600, 40}, {0, -205});

  timerPill_ = ui::Element(hud_, "Timer", {1, 1}, {200, 92}, {-130, -120});
  ui::AddImage(timerPill_, ui::Pill(), Color(0, 0, 0, 0.28f));
  timerLabel_ = ui::AddLabel(ui::Fill(timerPill_, "Time"), "2:00", 50, Color::White(), ui::kHeavyFont);

  GameObject* hint = ui::Element(hud_, "No More Moves", {0.5f, 0}, {860, 120}, {0, 190});
  ui::AddImage(hint, ui::Pill(), Color(0.1f, 0.08f, 0.2f, 0.78f));
  ui::AddLabel(ui::Fill(hint, "Text"), "No more moves! Try another screw", 44, Color::White(), ui::kBodyFont);
  hint_ = ui::AddGroup(hint, 0);
  // Nothing here turns raycasts on for the hint, so it takes no touches meant for the board.
  hint_->SetBlocksRaycasts(false);

  GameObject* cover = ui::Fill(root, "Stage Cover");
  ui::AddImage(cover, ui::Gradient(Color::Hex(0x4C63B6), Color::Hex(0x232E66)));
  coverLabel_ = ui::AddLabel(ui::Element(cover, "Text", {0.5f, 0.5f}, {1000, 200}), "Stage Clear!", 110, kGold,
                             ui::kTitleFont);
  coverLabel_->SetShadow(Color(0, 0, 0, 0.4f), {0, -6});
  cover_ = ui::AddGroup(cover, 0);
  // The cover does not block touches either; while it is up, covering_ makes IsPopupOpened return
  // true.
  cover_->SetBlocksRaycasts(false);

  GameObject* card = ui::Fill(root, "Card");
  ui::AddImage(card, nullptr, Color(0.05f, 0.04f, 0.12f, 0.6f));
  cardPanel_ = ui::Element(card, "Panel", {0.5f, 0.5f}, {860, 640});
  ui::AddImage(cardPanel_, ui::RoundedPanel(), Color::Hex(0xFFF6E6));
  cardTitle_ = ui::AddLabel(ui::Element(cardPanel_, "Title", {0.5f, 1}, {800, 140}, {0, -120}), "", 84, kInk, ui::kTitleFont);
  cardDetail_ = ui::AddLabel(ui::Element(cardPanel_, "Detail", {0.5f, 0.5f}, {800, 120}, {0, 30}), "", 64, kInk,
                             ui::kHeavyFont);
  cardButton_ = ui::Element(cardPanel_, "Button", {0.5f, 0}, {480, 150}, {0, 130});
  auto* button = ui::AddButton(cardButton_, "Next", kGreen);
  // ShowCard recolours and relabels the button through these two pointers, so the "Next" and green
  // given above are just starting values.
  cardButtonFace_ = cardButton_->GetComponent<Image>();
  cardButtonLabel_ = cardButton_->GetComponentInChildren<Text>();
  button->onClick.Add([this] {
    PlayButtonSound();
    CloseCard();
  });
  card_ = ui::AddGroup(card, 0);
  card_->SetBlocksRaycasts(false);
  // Zero alpha hides the card but is no input switch, so raycasts and interaction stay off until
  // ShowCard turns them on.
  card_->SetInteractable(false);
  hud_->SetActive(false);  // until a level is on the board
}

// Starts from the group's present alpha, so a fade begun halfway through another does not jump.
// Unscaled time keeps it moving while game time is stopped.
void InterimScreens::Fade(CanvasGroup* group, float to, float duration, std::function<void()> done) {
  Ref<CanvasGroup> ref(group);
  auto tween = Tween::Float(group->Alpha(), to, duration, [ref](float a) {
    if (CanvasGroup* g = ref.get()) g->SetAlpha(a);
  });
  tween->SetEasing(Ease::Type::SineInOut)->SetUnscaledTime(true);
  if (done) tween->OnComplete(std::move(done));
}

void InterimScreens::OpenMainMenu() {
  // No menu yet: the player goes straight into the next level to play, once the loading screen is
  // gone so that no time of its count-down is spent behind it.
  startPending_ = true;
}

void InterimScreens::ShowGamePage() {
  if (hud_) hud_->SetActive(true);
}

void InterimScreens::OnLevelStarted(int levelNumber, int stageCount) {
  hud_->SetActive(true);
  levelLabel_->SetText(Format("Level {0}", levelNumber));
  // The old dots are destroyed and the list emptied together, so SetActiveStage below sees just
  // the new ones.
  for (auto* d : dots_) Destroy(d->gameObject());
  dots_.clear();
  float spacing = 56;
  for (int i = 0; i < stageCount; ++i) {
    // Centres the row on zero: three dots sit at -56, 0 and 56, two at -28 and 28. Dividing by
    // 2.0f keeps the half step for even counts.
    GameObject* dot = ui::Element(dotsRow_, "Stage " + std::to_string(i + 1), {0.5f, 0.5f}, {30, 30},
                                  {(i - (stageCount - 1) / 2.0f) * spacing, 0});
    dots_.push_back(ui::AddImage(dot, ui::Dot(), Color(1, 1, 1, 0.35f)));
  }
  dotsRow_->SetActive(stageCount > 1);
  // Hiding the pill also stops the timer work in Update, which tests ActiveSelf.
  timerPill_->SetActive(GameController::Data().gameplayTimer.Enabled());
  // Forgets the last level's second, so the label is written again even if the new level starts on
  // the same number.
  lastShownSecond_ = -1;
  SetActiveStage(0);
  HideNoMoreMovesIndicator(true);
}

// With index 1 of three, dot 0 turns gold, dot 1 white and larger, and dot 2 stays faint. The
// index is kept for the text of ShowStageComplete.
void InterimScreens::SetActiveStage(int stageIndex) {
  activeStage_ = stageIndex;
  for (int i = 0; i < static_cast<int>(dots_.size()); ++i) {
    Color c = i < stageIndex ? kGold : i == stageIndex ? Color::White() : Color(1, 1, 1, 0.35f);
    dots_[i]->SetColor(c);
    float s = i == stageIndex ? 1.35f : 1.0f;
    dots_[i]->transform()->SetLocalScale({s, s, 1});
  }
}

// The cover fades in for 0.3 s, holds for 0.35 s and fades out for 0.3 s, so covering_ stays set
// for about 0.95 s. The text takes activeStage_ before onCovered can move it on: index 0 reads
// "Stage 1 Clear!".
void InterimScreens::ShowStageComplete(std::function<void()> onCovered) {
  covering_ = true;
  coverLabel_->SetText(Format("Stage {0} Clear!", activeStage_ + 1));
  Ref<InterimScreens> self(this);
  Fade(cover_, 1, kCoverFade, [self, onCovered] {
    // Runs at full cover, so whatever the callback changes on the board happens out of sight.
    if (onCovered) onCovered();
    Tween::DelayedCall(
        0.35f,
        [self] {
          if (InterimScreens* s = self.get()) s->Fade(s->cover_, 0, kCoverFade, [self] {
              if (InterimScreens* s2 = self.get()) s2->covering_ = false;
            });
        },
        true);
  });
}

void InterimScreens::ShowNoMoreMovesIndicator() {
  hintShown_ = true;
  Fade(hint_, 1, 0.35f);
}

void InterimScreens::HideNoMoreMovesIndicator(bool immediately) {
  // A repeated soft hide starts no new fade, while an immediate one still forces alpha to zero.
  if (!hintShown_ && !immediately) return;
  hintShown_ = false;
  if (immediately)
    hint_->SetAlpha(0);
  else
    Fade(hint_, 0, 0.25f);
}

void InterimScreens::ShowCard(const std::string& title, const std::string& detail, const std::string& buttonLabel,
                              Color buttonColor, std::function<void()> then) {
  cardOpen_ = true;
  cardTitle_->SetText(title);
  cardDetail_->SetText(detail);
  cardButtonLabel_->SetText(buttonLabel);
  cardButtonFace_->SetColor(buttonColor);
  cardThen_ = std::move(then);
  card_->SetBlocksRaycasts(true);
  card_->SetInteractable(true);
  // Each card starts at 0.8 size; BackOut carries it slightly past full size before it settles.
  cardPanel_->transform().SetLocalScale({0.8f, 0.8f, 1});
  Tween::LocalScale(cardPanel_->transform(), {1, 1, 1}, 0.35f)->SetEasing(Ease::Type::BackOut)->SetUnscaledTime(true);
  Fade(card_, 1, 0.25f);
  Ref<InterimScreens> self(this);
  // A timer left from an earlier card would close this one too soon.
  if (cardTimer_) cardTimer_->Kill();
  cardTimer_ = Tween::DelayedCall(
      CARD_TIME,
      [self] {
        if (InterimScreens* s = self.get()) s->CloseCard();
      },
      true);
}

// The button and the timer both end here, and the cardOpen_ test lets just the first of them go
// on.
void InterimScreens::CloseCard() {
  if (!cardOpen_) return;
  cardOpen_ = false;
  if (cardTimer_) cardTimer_->Kill();
  card_->SetBlocksRaycasts(false);
  card_->SetInteractable(false);
  Fade(card_, 0, 0.2f);
  // The next step is moved out and the field cleared before the call, so a step that opens another
  // card can store its own without it being wiped.
  auto then = std::move(cardThen_);
  cardThen_ = nullptr;
  if (then) then();
}

// cardOpen_ is set before the delay, so IsPopupOpened is already true while the board is still in
// view. The reward is read now, for the level just won. Without a press the next level loads after
// about 1.0 + 2.2 = 3.2 s.
void InterimScreens::OnLevelCompleted() {
  HideNoMoreMovesIndicator(true);
  int reward = LevelController::GetCurrentLevelReward();
  // A moment for the last plank's fall and confetti before the card covers the board.
  cardOpen_ = true;
  Ref<InterimScreens> self(this);
  Tween::DelayedCall(
      CARD_DELAY,
      [self, reward] {
        if (InterimScreens* s = self.get())
          s->ShowCard("Level Complete!", Format("+{0} coins", reward), "Next", kGreen,
                      [] { GameController::LoadNextLevel(nullptr); });
      },
      true);
}

void InterimScreens::OnLevelFailed() {
  HideNoMoreMovesIndicator(true);
  cardOpen_ = true;
  ShowCard("Time's Up!", "Give it another go", "Retry", kCoral, [] { GameController::ReplayLevel(); });
}

void InterimScreens::Update() {
  if (startPending_ && !LoadingGraphics::IsShowing()) {
    // Cleared before the load, so one OpenMainMenu call leads to one load.
    startPending_ = false;
    GameController::LoadLevel(LevelController::DisplayedLevelIndex(), nullptr);
  }
  if (!timerPill_ || !timerPill_->ActiveSelf()) return;
  GameplayTimer* timer = LevelController::GetGameplayTimer();
  if (!timer) return;
  // Rounding up shows 10 for 9.2 s left, and 0 appears once the time has really run out.
  int seconds = static_cast<int>(std::ceil(timer->CurrentTime()));
  if (seconds == lastShownSecond_) return;
  lastShownSecond_ = seconds;
  timerLabel_->SetText(FormatTimeSpan(seconds, "m\\:ss"));
  // Works on the rounded value: 10.4 s left shows a white 11, and coral begins at 10.0 s.
  timerLabel_->SetColor(seconds <= 10 ? kCoral : Color::White());
}
