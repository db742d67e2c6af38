#include "tutorials/tutorial_controller.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/runtime.h"
#include "engine/ui/format.h"
#include "startup/save/save_controller.h"

using namespace engine;

namespace {
struct TutorialState {
  Ref<TutorialController> controller;
  std::vector<ITutorial*> registeredTutorials;
  bool isTutorialSkipped = false;
  bool skipForRun = false;
};
TutorialState& CurrentTutorialState() { return Runtime::Current().Static<TutorialState>(); }
}  // namespace

const char* TutorialName(TutorialID id) {
  switch (id) {
    case TutorialID::None: return "None";
    case TutorialID::FirstLevel: return "FirstLevel";
    case TutorialID::PURemovePlank: return "PURemovePlank";
    case TutorialID::PUExtraHole: return "PUExtraHole";
    case TutorialID::PURemoveScrew: return "PURemoveScrew";
    case TutorialID::PUTimer: return "PUTimer";
  }
  return "None";
}

void BaseTutorial::OpenSave() {
  saveData = SaveController::GetSaveObject<TutorialBaseSave>(Format(SAVE_IDENTIFIER, TutorialName(tutorialId)));
  if (!saveData) saveData = &localSave;
}

void BaseTutorial::FinishTutorial() {
  if (!saveData) OpenSave();
  saveData->isFinished = true;
  saveData->isActive = false;
  SaveController::MarkAsSaveIsRequired();
}

void BaseTutorial::OnEnable() {
  TutorialController::RegisterTutorial(this);
  if (autoInitialise) Init();
}

void BaseTutorial::OnDisable() { TutorialController::RemoveTutorial(this); }

TutorialController* TutorialController::Instance() { return CurrentTutorialState().controller.get(); }

void TutorialController::Init() {
  CurrentTutorialState().controller = Ref<TutorialController>(this);
  CurrentTutorialState().isTutorialSkipped = CurrentTutorialState().skipForRun;
}

void TutorialController::RegisterTutorial(ITutorial* tutorial) {
  auto& list = CurrentTutorialState().registeredTutorials;
  if (tutorial && std::find(list.begin(), list.end(), tutorial) == list.end()) list.push_back(tutorial);
}

void TutorialController::RemoveTutorial(ITutorial* tutorial) { std::erase(CurrentTutorialState().registeredTutorials, tutorial); }

ITutorial* TutorialController::GetTutorial(TutorialID id) {
  for (ITutorial* t : CurrentTutorialState().registeredTutorials)
    if (t->GetTutorialID() == id) {
      if (!t->IsInitialised()) t->Init();
      return t;
    }
  return nullptr;
}

bool TutorialController::IsTutorialSkipped() { return CurrentTutorialState().isTutorialSkipped; }

void TutorialController::SkipTutorials(bool skip) {
  CurrentTutorialState().skipForRun = skip;
  CurrentTutorialState().isTutorialSkipped = skip;
}

void TutorialController::OnDestroy() {
  auto& list = CurrentTutorialState().registeredTutorials;
  std::vector<ITutorial*> all;
  all.swap(list);
  for (ITutorial* t : all) t->Unload();
}

std::string TutorialColourHex(Color c) {
  auto channel = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", channel(c.r), channel(c.g), channel(c.b));
  return text;
}

std::string TutorialMessage(const std::string& text, Color highlight) {
  std::string out = Format(text, TutorialColourHex(highlight));
  for (size_t at = out.find("<br>"); at != std::string::npos; at = out.find("<br>", at)) out.replace(at, 4, "\n");
  return out;
}
