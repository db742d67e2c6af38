/*
 * Teaches one power-up by granting a charge, pointing at its button and waiting until it is used
 * or the level is left. Init subscribes to the unlock and level-loaded events, and both lead
 * through OnUnlocked to StartTutorial. From there selection changes switch between the button step
 * and the target step, and OnUsed or OnLevelLeft calls Stop and then FinishTutorial. A shared slot
 * holds the running lesson, so OnUnlocked starts no second one. Event ids double as flags: zero
 * means not subscribed.
 */
#include "tutorials/pu_tutorial.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "powerups/pu_behavior.h"
#include "powerups/pu_controller.h"
#include "powerups/pu_settings.h"
#include "powerups/ui/pu_ui_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/timer/gameplay_timer.h"
#include "screens/ui/game_texts.h"
#include "tutorials/tutorial_canvas.h"

using namespace engine;

namespace {

struct LookupState {
  PUTutorial::ButtonLookup lookup;
  // One power-up lesson at a time: the bar would be lifted twice and the messages overlap.
  PUTutorial* running = nullptr;
};
LookupState& Shared() { return Runtime::Current().Static<LookupState>(); }

// The board point under a button's top edge, at its middle (the bubble and the hand are placed in
// board units; the hand points down onto that edge).
Vec3 ButtonWorld(RectTransform* rt) {
  // Without a main camera or a button the result is the zero vector, not an error.
  Camera* cam = Camera::Main();
  if (!cam || !rt) return {};
  Rect r = rt->ScreenRect();
  return cam->ScreenToWorldPoint({r.x + r.width * 0.5f, r.y});
}

}  // namespace

PUTutorial* PUTutorial::Running() { return Shared().running; }

void PUTutorial::SetButtonLookup(ButtonLookup lookup) { Shared().lookup = std::move(lookup); }

// An installed lookup has the final word: if it returns null, the power-up bar is not tried.
RectTransform* PUTutorial::ButtonOf(PUType type) {
  if (auto& lookup = Shared().lookup) return lookup(type);
  // The power-up bar's button of that kind, while it is shown.
  PUUIController* bar = PUUIController::Instance();
  PUUIBehavior* panel = bar ? bar->GetPanel(type) : nullptr;
  if (!panel || !panel->button || !panel->gameObject()->ActiveInHierarchy()) return nullptr;
  return panel->button->GetComponent<RectTransform>();
}

// Runs once, and a finished tutorial subscribes to nothing. The callbacks hold a Ref and test it
// before use, because the events they sit on are static.
void PUTutorial::Init() {
  if (isInitialised) return;
  isInitialised = true;
  OpenSave();
  if (IsFinished() || unlockedId) return;
  Ref<PUTutorial> self(this);
  unlockedId = PUController::Unlocked().Add([self](PUType type) {
    if (auto* t = self.get()) t->OnUnlocked(type);
  });
  // Unlocked while another lesson ran (levels of two unlocks reached at once): taught on a later level.
  levelLoadedId = LevelController::LevelLoaded().Add([self] {
    // The retry goes through OnUnlocked, so the checks for another running lesson and for skipped
    // tutorials apply here too.
    PUTutorial* t = self.get();
    if (!t || t->IsFinished() || t->running) return;
    PUBehavior* b = PUController::GetPowerUpBehavior(t->POWER_UP_TYPE);
    if (b && b->settings && b->settings->IsUnlocked()) t->OnUnlocked(t->POWER_UP_TYPE);
  });
}

void PUTutorial::OnUnlocked(PUType type) {
  if (type == POWER_UP_TYPE && !IsFinished() && !running && !Shared().running && !TutorialController::IsTutorialSkipped())
    StartTutorial();
}

void PUTutorial::StartTutorial() {
  if (!isInitialised) Init();
  isPUUsed = false;
  running = true;
  Shared().running = this;
  saveData->isActive = true;
  Ref<PUTutorial> self(this);
  levelLeftId = LevelController::LevelLeft().Add([self] {
    if (auto* t = self.get()) t->OnLevelLeft();
  });
  // The timer's own tutorial lets the clock run: freezing it is the lesson.
  if (HasTargetStep())
    if (GameplayTimer* timer = LevelController::GetGameplayTimer()) timer->Pause();
  // This sets the amount to exactly 1 rather than adding to it; OnUsed later replaces it with the
  // default amount.
  PUController::SetPowerUpAmount(POWER_UP_TYPE, 1);
  if (PUBehavior* b = PUController::GetPowerUpBehavior(POWER_UP_TYPE); b && HasTargetStep())
    selectId = b->SelectStateChanged.Add([self](bool selected) {
      if (auto* t = self.get()) t->OnSelectStateChanged(selected);
    });
  // Without a target step no selection event is followed, so use has to be listened for from the
  // start. Otherwise OnSelectStateChanged turns the listening on and off.
  if (!HasTargetStep()) ListenUsed(true);
  // The lesson can end during the delay, so the callback checks its state again before lifting the
  // button.
  startCase = Tween::DelayedCall(START_DELAY, [self] {
    if (auto* t = self.get(); t && t->running && !t->isPUUsed) t->HighlightButton();
  });
}

void PUTutorial::HighlightButton() {
  RectTransform* button = ButtonOf(POWER_UP_TYPE);
  if (!button) return;
  Vec3 at = ButtonWorld(button);
  // The order sets what is drawn on top: LiftMessage makes the bubble the last sibling, then
  // ActivatePointer puts the hand after it. With the button's top edge at height -7, the bubble is
  // asked for at -7 + 6 = -1.
  TutorialCanvasController::ShowMessage(TutorialMessage(GameText(firstMessageId), textHighlightColor), at.y + BUTTON_MESSAGE_OFFSET, FONT_SIZE);
  TutorialCanvasController::ActivateTutorialCanvas(button, true, true);
  TutorialCanvasController::LiftMessage();
  TutorialCanvasController::ActivatePointer(at, TutorialCanvasController::POINTER_SHOW_PU);
}

void PUTutorial::OnSelectStateChanged(bool selected) {
  if (isPUUsed || !running) return;
  // A selection made before the start delay is over must cancel the pending highlight, or the
  // button step would appear over the target step.
  if (startCase) startCase->Kill();
  if (selected) {
    TutorialCanvasController::ResetTutorialCanvas();
    TutorialCanvasController::ShowMessage(TutorialMessage(GameText(secondMessageId), textHighlightColor), TARGET_MESSAGE_HEIGHT, FONT_SIZE);
    ListenUsed(true);
  } else {
    // The lifted button goes back first, so that HighlightButton measures it in its own place and
    // records that place for the next reset.
    TutorialCanvasController::ResetTutorialCanvas();
    HighlightButton();
    ListenUsed(false);
  }
}

// Calling this again with the same value changes nothing, so selecting twice leaves a single
// handler and one use is not counted twice.
void PUTutorial::ListenUsed(bool on) {
  if (on && !usedId) {
    Ref<PUTutorial> self(this);
    usedId = PUController::Used().Add([self](PUType type) {
      if (auto* t = self.get()) t->OnUsed(type);
    });
  } else if (!on && usedId) {
    PUController::Used().Remove(usedId);
    usedId = 0;
  }
}

void PUTutorial::OnUsed(PUType type) {
  if (type != POWER_UP_TYPE || !running) return;
  // Set before anything else, so that a deselection caused by the use cannot bring the button step
  // back.
  isPUUsed = true;
  Vec3 at{};
  if (RectTransform* button = ButtonOf(POWER_UP_TYPE)) at = ButtonWorld(button);
  Stop();
  PUBehavior* b = PUController::GetPowerUpBehavior(POWER_UP_TYPE);
  // Missing settings give an amount of 0.
  PUController::SetPowerUpAmount(POWER_UP_TYPE, b && b->settings ? b->settings->defaultAmount : 0);
  TutorialCanvasController::PlayTutorialComplete(at);
  FinishTutorial();
}

void PUTutorial::OnLevelLeft() {
  if (!running) return;
  // Leaving first ends it for good; the free charge stays with the player.
  Stop();
  FinishTutorial();
}

// Ends the lesson and drops its subscriptions, including the two from Init, so no later unlock or
// level load starts it again. Each id is zeroed after removal, which makes a repeated call
// harmless to the events.
void PUTutorial::Stop() {
  running = false;
  if (Shared().running == this) Shared().running = nullptr;
  if (levelLoadedId) LevelController::LevelLoaded().Remove(levelLoadedId);
  levelLoadedId = 0;
  if (startCase) startCase->Kill();
  ListenUsed(false);
  if (selectId)
    if (PUBehavior* b = PUController::GetPowerUpBehavior(POWER_UP_TYPE)) b->SelectStateChanged.Remove(selectId);
  selectId = 0;
  if (levelLeftId) LevelController::LevelLeft().Remove(levelLeftId);
  levelLeftId = 0;
  if (unlockedId) PUController::Unlocked().Remove(unlockedId);
  unlockedId = 0;
  TutorialCanvasController::ResetTutorialCanvas();
  TutorialCanvasController::HideMessage();
}

// Unlike OnLevelLeft, this does not call FinishTutorial. It frees the shared slot, so another
// lesson can start.
void PUTutorial::Unload() {
  if (running) {
    running = false;
    if (Shared().running == this) Shared().running = nullptr;
    TutorialCanvasController::ResetTutorialCanvas();
  }
  if (levelLoadedId) LevelController::LevelLoaded().Remove(levelLoadedId);
  levelLoadedId = 0;
  if (unlockedId) PUController::Unlocked().Remove(unlockedId);
  unlockedId = 0;
  BaseTutorial::Unload();
}

void PUTutorial::OnDestroy() {
  // Static events outlive the scene: nothing of this tutorial may stay on them.
  if (startCase) startCase->Kill();
  ListenUsed(false);
  if (levelLeftId) LevelController::LevelLeft().Remove(levelLeftId);
  if (levelLoadedId) LevelController::LevelLoaded().Remove(levelLoadedId);
  if (unlockedId) PUController::Unlocked().Remove(unlockedId);
  levelLeftId = levelLoadedId = unlockedId = 0;
  // Shared needs a current runtime, so its presence is tested first; the slot is cleared only if
  // this tutorial holds it.
  if (Runtime* rt = Runtime::CurrentOrNull(); rt && Shared().running == this) Shared().running = nullptr;
}

// The subclasses differ only in data: the id, the power-up type and the message ids that the base
// class reads.
PUExtraHoleTutorial::PUExtraHoleTutorial() {
  tutorialId = TutorialID::PUExtraHole;
  POWER_UP_TYPE = PUType::AddExtraHole;
  firstMessageId = "tutorial_pu_extra_hole";
  secondMessageId = "tutorial_pu_extra_hole_target";
}

PURemovePlankTutorial::PURemovePlankTutorial() {
  tutorialId = TutorialID::PURemovePlank;
  POWER_UP_TYPE = PUType::DestroyPlank;
  firstMessageId = "tutorial_pu_remove_plank";
  secondMessageId = "tutorial_pu_remove_plank_target";
}

PURemoveScrewTutorial::PURemoveScrewTutorial() {
  tutorialId = TutorialID::PURemoveScrew;
  POWER_UP_TYPE = PUType::RemoveScrew;
  firstMessageId = "tutorial_pu_remove_screw";
  secondMessageId = "tutorial_pu_remove_screw_target";
}

// No second message is set, so HasTargetStep is false: the clock is not paused and the first use
// completes the lesson without a selection step.
PUTimerTutorial::PUTimerTutorial() {
  tutorialId = TutorialID::PUTimer;
  POWER_UP_TYPE = PUType::Timer;
  firstMessageId = "tutorial_pu_timer";
}
