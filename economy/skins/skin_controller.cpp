/*
 * Restores, changes and announces the selected skin of each database. Init has to run first: it
 * publishes the instance, attaches the save record, initializes the databases and picks a skin for
 * each one that has any. Later selections and unlocks by id are resolved through hashes and handed
 * to the pointer overloads, which update the state before raising their event. The instance and
 * both events live in the runtime's static storage, so listeners can subscribe before a controller
 * exists.
 */
#include "economy/skins/skin_controller.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "startup/save/save_controller.h"
#include "startup/save/string_hash.h"

using namespace engine;

namespace {
struct SkinControllerState {
  Ref<SkinController> instance;
  SkinCallback unlocked;
  SkinCallback selected;
};
SkinControllerState& CurrentSkinControllerState() { return Runtime::Current().Static<SkinControllerState>(); }

// Without a loaded save the records in use are the objects' own fallbacks, and there is nothing to
// write.
void MarkSkinsDirty() {
  if (SaveController::IsSaveLoaded()) SaveController::MarkAsSaveIsRequired();
}
}  // namespace

SkinController* SkinController::Instance() { return CurrentSkinControllerState().instance.get(); }
SkinCallback& SkinController::SkinUnlocked() { return CurrentSkinControllerState().unlocked; }
SkinCallback& SkinController::SkinSelected() { return CurrentSkinControllerState().selected; }

void SkinController::Init() {
  CurrentSkinControllerState().instance = this;
  save = SaveController::IsSaveLoaded() ? SaveController::GetSaveObject<SkinControllerSave>(SAVE_KEY) : nullptr;
  if (!save) save = &ownSave;
  selectedSkins.clear();
  for (const auto& db : handler.skinProviders) {
    if (!db) continue;
    // Gives the skins their hashes and records, so it must come before the comparison with the
    // stored hashes.
    db->Init();
    ISkinData* chosen = nullptr;
    // Stored hashes are matched by value, not position: the first skin in database order whose
    // hash is anywhere in the list wins. Reordering the databases therefore keeps the selections.
    for (int i = 0; i < db->SkinsCount() && !chosen; ++i) {
      ISkinData* skin = db->GetSkinData(i);
      for (int stored : save->selectedSkins)
        if (skin && skin->Hash() == stored) {
          chosen = skin;
          break;
        }
    }
    if (!chosen && db->SkinsCount() > 0) {
      // A new player, or a stored skin that no longer exists: the first skin, owned and selected.
      chosen = db->GetSkinData(0);
      // Unlocks directly, so SkinUnlocked is not raised. This skin's hash was not in the stored
      // list, so WriteSelection below finds a difference and requests the save that also covers
      // the unlock.
      chosen->Unlock();
    }
    if (chosen) selectedSkins.emplace_back(db.get(), chosen);
  }
  WriteSelection();
}

void SkinController::WriteSelection() {
  std::vector<int> hashes;
  for (auto& [db, skin] : selectedSkins) hashes.push_back(skin->Hash());
  // Comparing first avoids a save request when the current skin is selected again.
  if (hashes != save->selectedSkins) {
    save->selectedSkins = std::move(hashes);
    MarkSkinsDirty();
  }
}

ISkinData* SkinController::GetSelectedSkin(const AbstractSkinDatabase* db) const {
  for (auto& [d, skin] : selectedSkins)
    if (d == db) return skin;
  return nullptr;
}

// The first hash match in provider order wins. An unknown id is logged as an error here, while
// IsSkinUnlocked just answers false.
ISkinData* SkinController::GetSkinData(const std::string& id) {
  int hash = HashString(id);
  for (const auto& db : handler.skinProviders)
    for (int i = 0; db && i < db->SkinsCount(); ++i)
      if (ISkinData* s = db->GetSkinData(i); s && s->Hash() == hash) return s;
  Log::Error("[Skin Controller] There are no skin with id:'" + id + "' in any connected skin databases");
  return nullptr;
}

bool SkinController::IsSkinUnlocked(const std::string& id) const {
  int hash = HashString(id);
  for (const auto& db : handler.skinProviders)
    for (int i = 0; db && i < db->SkinsCount(); ++i)
      if (ISkinData* s = db->GetSkinData(i); s && s->Hash() == hash) return s->IsUnlocked();
  return false;
}

bool SkinController::IsSkinSelected(const ISkinData* skin) const {
  if (!skin) return false;
  for (auto& [db, s] : selectedSkins)
    if (s == skin) return true;
  return false;
}

bool SkinController::IsSkinSelected(const std::string& id) {
  ISkinData* s = GetSkinData(id);
  return s && IsSkinSelected(s);
}

// Replaces only the entry of the skin's own database. Ownership is not tested here; the store's
// SelectProduct does that before it calls. The event is raised even if the skin was selected
// already.
void SkinController::SelectSkin(ISkinData* skin) {
  if (!skin) return;
  bool replaced = false;
  for (auto& [db, s] : selectedSkins)
    if (db == skin->SkinsProvider()) {
      s = skin;
      replaced = true;
    }
  if (!replaced) selectedSkins.emplace_back(skin->SkinsProvider(), skin);
  WriteSelection();
  SkinSelected().Invoke(skin);
}

void SkinController::SelectSkin(const std::string& id) {
  if (ISkinData* s = GetSkinData(id)) SelectSkin(s);
}

void SkinController::UnlockSkin(ISkinData* skin, bool select) {
  if (!skin) return;
  // Has to be asked before Unlock changes the answer. A skin already owned needs no save, but its
  // event is still raised.
  if (!skin->IsUnlocked()) MarkSkinsDirty();
  skin->Unlock();
  SkinUnlocked().Invoke(skin);
  if (select) SelectSkin(skin);
}

void SkinController::UnlockSkin(const std::string& id, bool select) {
  if (ISkinData* s = GetSkinData(id)) UnlockSkin(s, select);
}

void SkinController::OnDestroy() {
  // Another controller may have taken the slot in its own Init; that one stays registered.
  if (CurrentSkinControllerState().instance.get() == this) CurrentSkinControllerState().instance.reset();
}
