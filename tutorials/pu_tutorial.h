#pragma once
// The one-off tutorials shown when a power-up first unlocks: a free charge, the power-up's button
// lifted over a dimmed screen with the pointer hand and a message, then (for power-ups with a target)
// what to tap once it is selected. Using it finishes the tutorial; leaving the level ends it too.

#include <functional>
#include <string>

#include "engine/core/event.h"
#include "engine/time/tween.h"
#include "powerups/pu_types.h"
#include "tutorials/tutorial_controller.h"

namespace engine {
class RectTransform;
}

class PUTutorial : public BaseTutorial {
 public:
  static constexpr float BUTTON_MESSAGE_OFFSET = 6.0f;  // world units above the button
  static constexpr float TARGET_MESSAGE_HEIGHT = 5.2f;  // world height of the target step's bubble
  // The in-game page settles before the button is lifted from it.
  static constexpr float START_DELAY = 0.6f;
  static constexpr int FONT_SIZE = 52;

  PUType POWER_UP_TYPE = PUType::AddExtraHole;
  engine::Color textHighlightColor{1, 0, 0, 1};
  std::string firstMessageId, secondMessageId;  // ids in the texts; no second: no target step

  // Listens for the unlock from the moment it is enabled.
  PUTutorial() { autoInitialise = true; }

  // Where a power-up's button is on the in-game page (the power-up bar answers it).
  using ButtonLookup = std::function<engine::RectTransform*(PUType)>;
  static void SetButtonLookup(ButtonLookup lookup);
  static engine::RectTransform* ButtonOf(PUType type);
  // The power-up lesson under way, or null.
  static PUTutorial* Running();

  void Init() override;
  void StartTutorial() override;
  void Unload() override;
  void OnDestroy() override;
  bool HasTargetStep() const { return !secondMessageId.empty(); }
  bool IsRunning() const { return running; }

 private:
  void OnUnlocked(PUType type);
  void HighlightButton();
  void OnSelectStateChanged(bool selected);
  void OnUsed(PUType type);
  void OnLevelLeft();
  void ListenUsed(bool on);
  void Stop();
  bool isPUUsed = false;
  bool running = false;
  engine::Event<PUType>::Id unlockedId = 0, usedId = 0;
  engine::Event<bool>::Id selectId = 0;
  engine::Event<>::Id levelLeftId = 0, levelLoadedId = 0;
  engine::TweenCaseRef startCase;
};

class PUExtraHoleTutorial : public PUTutorial {
 public:
  PUExtraHoleTutorial();
};
class PURemovePlankTutorial : public PUTutorial {
 public:
  PURemovePlankTutorial();
};
class PURemoveScrewTutorial : public PUTutorial {
 public:
  PURemoveScrewTutorial();
};
class PUTimerTutorial : public PUTutorial {
 public:
  PUTimerTutorial();
};
