#pragma once
// Shows the authored guides one at a time in authored order, each on the first active marker that
// carries its id, and counts completions in the framework save file (record "GuideManager",
// member "hasseen"). It registers with the save manager when it initialises, after reading its record.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/singleton_component.h"
#include "engine/time/tween.h"
#include "framework/save/save_manager.h"
#include "tutorials/guides/guide_data.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine
class GuideController;
class GuideItem;

class GuideManager : public engine::SingletonComponent<GuideManager>, public ISaveable {
 public:
  static constexpr const char* kSettingsPath = "Scriptable/GuideDataSettings";
  static constexpr float kInitDelay = 1.5f;

  engine::Canvas* curCanvas = nullptr;
  float scaleMax = 15;
  float scaleTime = 0.5f;
  GuideController* guideController = nullptr;
  // Where the authored list is read from (tests point it elsewhere).
  std::string settingsPath = kSettingsPath;

  void Register(GuideItem* item);
  void Unregister(GuideItem* item);
  void ReflashGuide();
  void ShowGuide(const std::string& id, engine::RectTransform* target);
  void CompleteGuide(const std::string& id);
  bool HasSeenGuide(const std::string& id, int seeTime);
  void ResetData();
  void InitManager();
  void LoadSave();
  void ReadGuideDataSettings();

  std::string SaveId() const override { return "GuideManager"; }
  nlohmann::json Save() override;

  bool IsShowing() const { return isShowing; }
  const std::vector<std::string>& ActiveGuides() const { return activeGuides; }
  const GuideContentDictionary& Guides() const { return guideContentDicts; }
  // Completions by guide id, or nothing before the record was read.
  const std::optional<std::vector<std::pair<std::string, int>>>& SeenCounts() const { return cacheHasSeenGuide; }

  void Start() override;

 protected:
  void OnSingletonAwake() override { ReadGuideDataSettings(); }
  void OnSingletonDestroy() override;

 private:
  bool IsActive(const std::string& id) const;
  int* Count(const std::string& id);

  GuideContentDictionary guideContentDicts;
  std::optional<std::vector<std::pair<std::string, int>>> cacheHasSeenGuide;
  std::vector<GuideItem*> guideItems;
  std::vector<std::string> activeGuides;
  bool isShowing = false;
  engine::TweenCaseRef initCall_;
};

// A marker on an element a guide points at.
class GuideItem : public engine::Component {
 public:
  std::string guideId;
  bool isDone = false;
  const std::string& GuideId() const { return guideId; }

  void InitGuide();
  // The element calls it when the player has done what the guide asks.
  void OnCompleteGuide();

  void Start() override { InitGuide(); }
  void OnEnable() override;
  void OnDestroy() override;

 private:
  bool registered_ = false;
};
