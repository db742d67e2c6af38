#pragma once
// Teaches the one move of the game on level 1: lift the screw out of the lower hole, then put it
// into the upper hole. The pointer hand and the bubble follow the player's step.

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "tutorials/tutorial_controller.h"

class ScrewBehavior;
class BaseHoleBehavior;

class FirstLevelTutorial : public BaseTutorial {
 public:
  engine::Color textHighlightColor{1, 0, 0, 1};
  std::string firstMessage;   // from the texts: "<color={0}>Tap</color> to unscrew!"
  std::string secondMessage;  // "<color={0}>Tap</color> to place screw!"
  // World units from the hole to the bubble: below the lower hole, above the upper one.
  static constexpr float FIRST_MESSAGE_OFFSET = -2.8f;
  static constexpr float SECOND_MESSAGE_OFFSET = 2.4f;
  static constexpr int FONT_SIZE = 52;

  FirstLevelTutorial() { tutorialId = TutorialID::FirstLevel; }
  void Init() override;
  void StartTutorial() override;
  void Unload() override;

  ScrewBehavior* Screw() const;
  BaseHoleBehavior* TopHole() const;
  BaseHoleBehavior* BottomHole() const;

 private:
  void OnLevelLoaded();
  void Highlight(BaseHoleBehavior* hole, const std::string& text, float offset);
  void Unsubscribe();
  // Handles: the board may go first when the scene closes.
  engine::Ref<ScrewBehavior> screw;
  engine::Ref<BaseHoleBehavior> topHole;
  engine::Ref<BaseHoleBehavior> bottomHole;
  engine::Event<>::Id levelLoadedId = 0, levelLeftId = 0, selectedId = 0, deselectedId = 0;
  engine::Event<bool>::Id holeStateId = 0;
};
