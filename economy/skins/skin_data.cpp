/*
 * Ties each skin to its save record and finds databases by position or exact type.
 */
#include "economy/skins/skin_data.h"

#include <typeinfo>

#include "startup/save/save_controller.h"
#include "startup/save/string_hash.h"

void AbstractSkinData::Init(AbstractSkinDatabase* provider) {
  save_ = SaveController::IsSaveLoaded() ? SaveController::GetSaveObject<SkinSave>(id) : nullptr;
  if (!save_) save_ = &ownSave_;
  hash_ = HashString(id);
  provider_ = provider;
}

void AbstractSkinData::Unlock() {
  // Allows unlocking before Init; such an unlock stays in the skin object's own record.
  if (!save_) save_ = &ownSave_;
  save_->IsUnlocked = true;
}

AbstractSkinDatabase* SkinsHandler::GetSkinsProvider(int index) const {
  return index >= 0 && index < ProvidersCount() ? skinProviders[static_cast<size_t>(index)].get() : nullptr;
}

AbstractSkinDatabase* SkinsHandler::GetSkinsProvider(std::type_index type) const {
  for (const auto& p : skinProviders) {
    AbstractSkinDatabase* db = p.get();
    // Dereferencing yields the dynamic type, so asking for a base class does not find a derived
    // database.
    if (db && std::type_index(typeid(*db)) == type) return db;
  }
  return nullptr;
}
