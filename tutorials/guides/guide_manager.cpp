/*
 * Decides which guide is shown and counts how often each has been completed. The list is read when
 * the singleton awakes, and after a short delay InitManager loads the counts and builds
 * activeGuides, the queue of guides still owed. Markers register themselves and ask for
 * ReflashGuide, which shows the front of that queue if its marker is active. CompleteGuide raises
 * the count, retires the guide when it reaches its repeat number and frees the screen for the next
 * one.
 */
#include "tutorials/guides/guide_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "framework/localisation/language_manager.h"
#include "framework/save/serialize_tools.h"
#include "tutorials/guides/guide_controller.h"

void GuideManager::ReadGuideDataSettings() {
  GuideDataSettings settings;
  if (!GuideDataSettings::Load(settingsPath, settings)) return;
  guideContentDicts.Clear();
  for (const GuideData& g : settings.settings) {
    GuideData copy = g;  // entries are copied, so the asset can be released
    guideContentDicts.TryAdd(g.id, std::move(copy));
  }
}

void GuideManager::Start() {
  engine::Ref<GuideManager> self(this);
  // Markers may register during the delay. Nothing shows yet, because activeGuides stays empty
  // until LoadSave fills it.
  initCall_ = engine::Tween::DelayedCall(kInitDelay, [self] {
    if (GuideManager* m = self.get()) m->InitManager();
  });
  initCall_->SetTarget(gameObject());
}

void GuideManager::OnSingletonDestroy() {
  // A delayed call still pending is cancelled so that it does not outlive the manager.
  if (initCall_) initCall_->Kill();
  if (SaveManager::Exists()) SaveManager::Instance()->Unregister(this);
}

void GuideManager::InitManager() {
  LoadSave();
  // Registering after LoadSave matters: before it, Save would write an empty list in place of the
  // stored counts.
  if (SaveManager::Exists()) SaveManager::Instance()->Register(this);
  if (guideController) guideController->SetDialogVisible(false, "");
  ReflashGuide();
}

void GuideManager::LoadSave() {
  cacheHasSeenGuide.reset();
  if (SaveManager::Exists()) {
    if (auto record = SaveManager::Instance()->LoadSave("GuideManager")) {
      // The counts are stored as a string that itself holds the encoded dictionary, so the type is
      // checked before it is decoded.
      if (record->is_object() && record->contains("hasseen") && (*record)["hasseen"].is_string())
        cacheHasSeenGuide = SerializeTools::DicFromJson<std::string, int>((*record)["hasseen"].get<std::string>());
    }
  }
  // With no usable record the counts start empty but present, which tells "loaded, nothing seen"
  // apart from "not loaded yet".
  if (!cacheHasSeenGuide) cacheHasSeenGuide.emplace();
  activeGuides.clear();
  for (const auto& [id, g] : guideContentDicts.Pairs())
    if (!HasSeenGuide(id, g.repeatTimes)) activeGuides.push_back(id);
}

// Finds the count for an id and adds a zero entry if there is none, so even asking about a guide
// creates one. The pointer leads into a vector and is good only until the next entry is added.
int* GuideManager::Count(const std::string& id) {
  if (!cacheHasSeenGuide) return nullptr;
  for (auto& [k, v] : *cacheHasSeenGuide)
    if (k == id) return &v;
  cacheHasSeenGuide->emplace_back(id, 0);
  return &cacheHasSeenGuide->back().second;
}

bool GuideManager::HasSeenGuide(const std::string& id, int seeTime) {
  int* count = Count(id);
  // Before the counts are loaded every guide passes as seen, so none can show early. A seeTime of
  // 0 also passes at once, since 0 >= 0.
  return !count || *count >= seeTime;
}

bool GuideManager::IsActive(const std::string& id) const {
  return std::find(activeGuides.begin(), activeGuides.end(), id) != activeGuides.end();
}

void GuideManager::Register(GuideItem* item) {
  if (item && std::find(guideItems.begin(), guideItems.end(), item) == guideItems.end()) guideItems.push_back(item);
  ReflashGuide();
}

void GuideManager::Unregister(GuideItem* item) {
  guideItems.erase(std::remove(guideItems.begin(), guideItems.end(), item), guideItems.end());
}

void GuideManager::ReflashGuide() {
  // Only the front of the queue is considered, so a guide whose marker is absent or inactive holds
  // back those behind it.
  if (isShowing || activeGuides.empty()) return;
  const std::string id = activeGuides.front();
  const GuideData* g = guideContentDicts.Find(id);
  if (!g || HasSeenGuide(id, g->repeatTimes)) return;
  for (GuideItem* item : guideItems)
    if (item->guideId == id) {
      if (item->gameObject()->ActiveInHierarchy())
        ShowGuide(id, item->gameObject()->GetComponent<engine::RectTransform>());
      return;
    }
}

void GuideManager::ShowGuide(const std::string& id, engine::RectTransform* target) {
  const GuideData* g = guideContentDicts.Find(id);
  if (!g || !IsActive(id) || !guideController) return;
  // A text that names a language entry shows in the active language.
  std::string text = g->textDialog;
  // The text starts as the authored string, which is what shows when there is no language manager.
  if (LanguageManager::Exists()) LanguageManager::Instance()->GetLanguageText(g->textDialog, text);
  guideController->Guide(curCanvas, target, g->guideType, scaleMax, scaleTime, g->marginSize, text);
  isShowing = true;
}

void GuideManager::CompleteGuide(const std::string& id) {
  const GuideData* g = guideContentDicts.Find(id);
  if (g && IsActive(id) && !HasSeenGuide(id, g->repeatTimes)) {
    int* count = Count(id);
    // With repeatTimes 2 the first completion leaves the count at 1 and the guide queued; the
    // second reaches 2 and removes it. IsActive above guarantees that find has a hit to erase.
    if (count && ++*count >= g->repeatTimes) activeGuides.erase(std::find(activeGuides.begin(), activeGuides.end(), id));
    if (g->saveOnDone && SaveManager::Exists()) SaveManager::Instance()->SaveInBackground();
    if (guideController) guideController->SetDialogVisible(false, "");
  }
  // The next guide is not started here; it waits for the next ReflashGuide, which Register and a
  // marker's OnEnable trigger.
  isShowing = false;
}

void GuideManager::ResetData() {
  // The counts stay present though empty, so counting goes on from zero. The queue is not rebuilt
  // here.
  if (cacheHasSeenGuide) cacheHasSeenGuide->clear();
}

nlohmann::json GuideManager::Save() {
  std::vector<std::pair<std::string, int>> seen = cacheHasSeenGuide.value_or(std::vector<std::pair<std::string, int>>{});
  return {{"hasseen", SerializeTools::DicToJson(seen)}};
}

void GuideItem::InitGuide() {
  // The flag is set only when a manager exists, so a call made too early can be repeated.
  if (registered_ || !GuideManager::Exists()) return;
  registered_ = true;
  GuideManager::Instance()->Register(this);
}

void GuideItem::OnEnable() {
  if (registered_ && GuideManager::Exists()) GuideManager::Instance()->ReflashGuide();
}

void GuideItem::OnDestroy() {
  // The manager keeps plain pointers to its markers, so each must be removed before it is gone.
  if (registered_ && GuideManager::Exists()) GuideManager::Instance()->Unregister(this);
}

void GuideItem::OnCompleteGuide() {
  isDone = true;
  if (GuideManager::Exists()) GuideManager::Instance()->CompleteGuide(guideId);
}
