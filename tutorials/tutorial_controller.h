#pragma once
// The registry of the game's tutorials and their saved records ("TUTORIAL:{0}"). Tutorials are
// components that register while enabled; the game asks for one by id.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "startup/save/save_object.h"

enum class TutorialID { None = 0, FirstLevel = 1, PURemovePlank = 2, PUExtraHole = 3, PURemoveScrew = 4, PUTimer = 5 };

const char* TutorialName(TutorialID id);

struct TutorialBaseSave : ISaveObject {
  bool isActive = false;
  bool isFinished = false;
  int progress = 0;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(TutorialBaseSave, isActive, isFinished, progress)
};

class ITutorial {
 public:
  static constexpr const char* SAVE_IDENTIFIER = "TUTORIAL:{0}";
  virtual ~ITutorial() = default;
  virtual TutorialID GetTutorialID() const = 0;
  virtual bool IsActive() const = 0;
  virtual bool IsFinished() const = 0;
  virtual bool IsInitialised() const = 0;
  virtual int Progress() const = 0;
  virtual void Init() = 0;
  virtual void StartTutorial() = 0;
  virtual void FinishTutorial() = 0;
  virtual void Unload() = 0;
};

class BaseTutorial : public engine::Component, public ITutorial {
 public:
  TutorialID tutorialId = TutorialID::None;
  bool autoInitialise = false;

  TutorialID GetTutorialID() const override { return tutorialId; }
  bool IsActive() const override { return saveData && saveData->isActive; }
  bool IsFinished() const override { return saveData && saveData->isFinished; }
  bool IsInitialised() const override { return isInitialised; }
  int Progress() const override { return saveData ? saveData->progress : 0; }
  void FinishTutorial() override;
  void Unload() override { isInitialised = false; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Opens the record "TUTORIAL:<name>" (a private one when no save store runs).
  void OpenSave();
  TutorialBaseSave* saveData = nullptr;
  TutorialBaseSave localSave;
  bool isInitialised = false;
};

class TutorialController : public engine::Component {
 public:
  static TutorialController* Instance();
  // Called by the game start-up: records the instance and clears the skip flag.
  void Init();
  static void RegisterTutorial(ITutorial* tutorial);
  static void RemoveTutorial(ITutorial* tutorial);
  // The first registered tutorial with the id, initialised on first request; null when none is.
  static ITutorial* GetTutorial(TutorialID id);
  static bool IsTutorialSkipped();
  // Test runs about other things skip every lesson (set before the game scene starts); the game
  // itself never does.
  static void SkipTutorials(bool skip);

  void OnDestroy() override;
};

// "#RRGGBB" of a colour, each channel clamped to 0..1 and scaled by 255, truncated.
std::string TutorialColourHex(engine::Color colour);
// A tutorial text with the highlight colour put in and "<br>" made a line break.
std::string TutorialMessage(const std::string& text, engine::Color highlight);
