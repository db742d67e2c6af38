/*
 * Builds the table of power-up settings, starting from built-in values and laying an authored file
 * over them. Load begins with Defaults, so a missing or partial file still yields one entry for
 * each PUType, in the order Defaults pushes them, whatever order the file uses. The small
 * PUSettings methods pass their questions on to the save record and the currency store.
 */
#include "powerups/pu_settings.h"

#include "economy/currency_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/data/data_file.h"
#include "powerups/pu_save.h"

using namespace engine;

// Reads as locked until the save pointer has been set.
bool PUSettings::IsUnlocked() const { return save && save->IsUnlocked; }

// With no save record attached the call changes nothing, and IsUnlocked goes on returning false.
void PUSettings::SetUnlocked(bool unlocked) {
  if (save) save->IsUnlocked = unlocked;
}

bool PUSettings::HasEnoughCurrency() const { return CurrencyController::HasAmount(currencyType, price); }

PUDatabase PUDatabase::Defaults() {
  PUDatabase db;
  auto make = [](PUType type, int requiredLevel, int price, std::string particle, std::string message) {
    PUSettings s;
    s.type = type;
    s.defaultAmount = 2;
    s.requiredLevel = requiredLevel;
    s.price = price;
    s.purchaseAmount = 1;
    s.particle = std::move(particle);
    s.floatingMessage = std::move(message);
    return s;
  };
  db.powerUps.push_back(make(PUType::DestroyPlank, 4, 150, "PU Destroy Plank", "pu_destroy_plank_message"));
  db.powerUps.push_back(make(PUType::AddExtraHole, 2, 100, "PU Extra Hole", "pu_extra_hole_message"));
  db.powerUps.push_back(make(PUType::RemoveScrew, 6, 120, "PU Remove Screw", "pu_remove_screw_message"));
  // The flag has to be set before push_back, which copies the struct into the table.
  PUSettings timer = make(PUType::Timer, 8, 100, "", "");
  timer.visualiseActiveState = true;
  db.powerUps.push_back(timer);
  return db;
}

PUDatabase PUDatabase::Load(const DataFile& f) {
  PUDatabase db = Defaults();
  if (!f.Ok()) return db;
  const auto& root = f.Root();
  std::string sound;
  if (f.Read(root, "", "activateSound", sound) && !sound.empty()) db.activateSound = AudioClip::Load(sound);
  const nlohmann::json* list = f.Array(root, "", "powerUps");
  if (!list) return db;
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& node = (*list)[i];
    std::string where = "powerUps[" + std::to_string(i) + "]";
    int type = -1;
    // A value outside 0 to 3 has an empty name, so a type of 7 is logged and skipped. This check
    // also guarantees that the search below finds an entry and s is not null.
    if (!f.Read(node, where, "type", type, true) || PUTypeName(static_cast<PUType>(type)).empty()) {
      Log::Error(f.Name() + ": " + where + " has no known power-up type; left out");
      continue;
    }
    // Points into db.powerUps, so the vector must not grow while s is in use. Two file entries of
    // one type land on the same element, the later one overwriting the fields it names.
    PUSettings* s = nullptr;
    for (PUSettings& e : db.powerUps)
      if (e.type == static_cast<PUType>(type)) s = &e;
    f.Read(node, where, "icon", s->icon);
    f.Read(node, where, "defaultAmount", s->defaultAmount);
    f.Read(node, where, "description", s->description);
    f.Read(node, where, "requiredLevel", s->requiredLevel);
    f.Read(node, where, "visualiseActiveState", s->visualiseActiveState);
    f.Read(node, where, "backgroundColor", s->backgroundColor);
    // Read as a plain int and cast only after the range check: a 2 in the file leaves the earlier
    // option in place.
    int option = static_cast<int>(s->purchaseOption);
    if (f.Read(node, where, "purchaseOption", option) && (option == 0 || option == 1))
      s->purchaseOption = static_cast<PurchaseType>(option);
    int currency = static_cast<int>(s->currencyType);
    if (f.Read(node, where, "currencyType", currency) && (currency == 0 || currency == 1))
      s->currencyType = static_cast<CurrencyType>(currency);
    f.Read(node, where, "price", s->price);
    f.Read(node, where, "purchaseAmount", s->purchaseAmount);
    f.Read(node, where, "floatingMessage", s->floatingMessage);
    f.Read(node, where, "particle", s->particle);
    f.Read(node, where, "usePlankColor", s->usePlankColor);
    f.Read(node, where, "usePlankShape", s->usePlankShape);
    f.Read(node, where, "timeFreezeDuration", s->timeFreezeDuration);
    if (const nlohmann::json* clip = f.Object(node, where, "customAudioClip")) {
      std::string path;
      f.Read(*clip, where + ".customAudioClip", "enabled", s->customAudioClip.enabled);
      if (f.Read(*clip, where + ".customAudioClip", "value", path) && !path.empty())
        s->customAudioClip.value = AudioClip::Load(path);
      // Keeps the rule that an enabled toggle has a clip to play.
      if (!s->customAudioClip.value) s->customAudioClip.enabled = false;
    }
  }
  return db;
}

PUDatabase PUDatabase::LoadFile(const std::string& assetPath) { return Load(DataFile::Load(assetPath)); }
