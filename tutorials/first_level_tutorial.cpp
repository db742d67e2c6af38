/*
 * Drives the first-level lesson from game events instead of a per-frame update. StartTutorial
 * waits for a level to load, and OnLevelLoaded then takes the screw and two holes from the stage
 * and subscribes to their events. Selecting or deselecting the screw moves the highlight between
 * the holes, and the lower hole becoming free ends the lesson. Leaving the level early drops the
 * subscriptions and goes back to waiting. An event id of 0 means not subscribed, which the setup
 * and cleanup code rely on.
 */
#include "tutorials/first_level_tutorial.h"

#include "engine/core/game_object.h"
#include "puzzle/board/base_hole_behavior.h"
#include "puzzle/board/screw_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/timer/gameplay_timer.h"
#include "screens/controller/ui_controller.h"
#include "screens/game/ui_game.h"
#include "screens/ui/game_texts.h"
#include "tutorials/tutorial_canvas.h"

using namespace engine;

ScrewBehavior* FirstLevelTutorial::Screw() const { return screw.get(); }
BaseHoleBehavior* FirstLevelTutorial::TopHole() const { return topHole.get(); }
BaseHoleBehavior* FirstLevelTutorial::BottomHole() const { return bottomHole.get(); }

void FirstLevelTutorial::Init() {
  if (isInitialised) return;
  isInitialised = true;
  OpenSave();
  // Texts that were set beforehand are kept; only empty ones are filled in.
  if (firstMessage.empty()) firstMessage = GameText("tutorial_unscrew");
  if (secondMessage.empty()) secondMessage = GameText("tutorial_place_screw");
}

void FirstLevelTutorial::StartTutorial() {
  // Init has to run first because it opens the save before saveData is used below.
  if (!isInitialised) Init();
  saveData->isActive = true;
  // A nonzero id means the wait is already on, so a second call does not add a second handler.
  if (levelLoadedId) return;
  Ref<FirstLevelTutorial> self(this);
  levelLoadedId = LevelController::LevelLoaded().Add([self] {
    if (auto* t = self.get()) t->OnLevelLoaded();
  });
}

void FirstLevelTutorial::OnLevelLoaded() {
  // The wait serves one load only. Clearing the id lets a later StartTutorial subscribe again,
  // including when the stage check below ends the lesson before it begins.
  LevelController::LevelLoaded().Remove(levelLoadedId);
  levelLoadedId = 0;
  StageLoader* stage = LevelController::GetStageLoader();
  if (!stage || stage->Screws.empty() || stage->BaseHoles.size() < 2) return;
  // The lesson depends on the stage's order: the first screw, then hole 0 as the upper one and
  // hole 1 as the lower one.
  screw = Ref<ScrewBehavior>(stage->Screws.front());
  topHole = Ref<BaseHoleBehavior>(stage->BaseHoles[0]);
  bottomHole = Ref<BaseHoleBehavior>(stage->BaseHoles[1]);
  if (GameplayTimer* timer = LevelController::GetGameplayTimer()) timer->Pause();
  if (UIGame* page = UIController::GetPage<UIGame>()) page->ActivateTutorial();
  Highlight(bottomHole.get(), firstMessage, FIRST_MESSAGE_OFFSET);
  // The handlers capture a handle instead of this and test it on each call, since the events can
  // outlive the tutorial.
  Ref<FirstLevelTutorial> self(this);
  holeStateId = bottomHole->StateChanged.Add([self](bool occupied) {
    FirstLevelTutorial* t = self.get();
    // A hole discarded with its stage reports free too: that is no move.
    if (!t || occupied || t->IsFinished() || !t->BottomHole() || !t->BottomHole()->gameObject()->ActiveInHierarchy()) return;
    // The screw has left the lower hole for good: done.
    TutorialCanvasController::HideMessage();
    TutorialCanvasController::ResetPointer();
    TutorialCanvasController::PlayTutorialComplete(t->BottomHole()->Position());
    // The handlers go before the tutorial is finished, so no later screw or hole event can bring
    // the highlight back.
    t->Unsubscribe();
    t->FinishTutorial();
  });
  selectedId = screw->Selected.Add([self] {
    if (auto* t = self.get(); t && !t->IsFinished() && t->TopHole()) t->Highlight(t->TopHole(), t->secondMessage, SECOND_MESSAGE_OFFSET);
  });
  // Level 1 left before the move (a replay, the menu): the lesson starts over the next time it loads.
  levelLeftId = LevelController::LevelLeft().Add([self] {
    FirstLevelTutorial* t = self.get();
    if (!t || t->IsFinished()) return;
    TutorialCanvasController::HideMessage();
    TutorialCanvasController::ResetPointer();
    // Unsubscribe clears the ids of this round first; levelLoadedId is already 0 from
    // OnLevelLoaded, so StartTutorial really does subscribe again.
    t->Unsubscribe();
    t->StartTutorial();
  });
  // Putting the screw down without moving it returns the player to the first step.
  deselectedId = screw->Deselected.Add([self] {
    if (auto* t = self.get(); t && !t->IsFinished() && t->BottomHole()) t->Highlight(t->BottomHole(), t->firstMessage, FIRST_MESSAGE_OFFSET);
  });
}

void FirstLevelTutorial::Highlight(BaseHoleBehavior* hole, const std::string& text, float offset) {
  Vec3 at = hole->Position();
  // The sign of the offset picks the side: for a hole at y 1 the first message goes to -1.8 and
  // the second to 3.4.
  TutorialCanvasController::ShowMessage(TutorialMessage(text, textHighlightColor), at.y + offset, FONT_SIZE);
  TutorialCanvasController::ActivatePointer(at, TutorialCanvasController::POINTER_DEFAULT);
}

void FirstLevelTutorial::Unsubscribe() {
  // If the screw or hole is already gone, its event went with it and only the id needs clearing.
  // Zeroed ids make a repeated call harmless.
  if (BaseHoleBehavior* h = BottomHole(); h && holeStateId) h->StateChanged.Remove(holeStateId);
  if (ScrewBehavior* s = Screw(); s && selectedId) s->Selected.Remove(selectedId);
  if (ScrewBehavior* s = Screw(); s && deselectedId) s->Deselected.Remove(deselectedId);
  holeStateId = selectedId = deselectedId = 0;
  if (levelLeftId) LevelController::LevelLeft().Remove(levelLeftId);
  levelLeftId = 0;
}

void FirstLevelTutorial::Unload() {
  Unsubscribe();
  // Unloading can also come while still waiting for a level, a subscription that Unsubscribe does
  // not cover.
  if (levelLoadedId) LevelController::LevelLoaded().Remove(levelLoadedId);
  levelLoadedId = 0;
  BaseTutorial::Unload();
}
