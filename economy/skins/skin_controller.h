/*
 * Keeps one selection per skin database and offers it to the store through ISkinsProvider, so the
 * store's calls need only the interface. Init fills the selection from the save record, and later
 * SelectSkin calls update both together. The skins handed out belong to the databases in handler.
 */
#pragma once
// The skin registry: for each skin database the selected skin (kept as hashes in "Skin Controller
// Save"), every skin's unlocked flag, and the events that announce unlocks and selections.

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/skins/skin_data.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

struct SkinControllerSave : ISaveObject {
  // Hashes of the selected skins. A database without skins leaves no slot, so a position here need
  // not equal the provider's index.
  std::vector<int> selectedSkins;
  int SelectedSkinsCount() const { return static_cast<int>(selectedSkins.size()); }
  // The index is not checked and must lie in 0..SelectedSkinsCount()-1.
  int GetSelectedSkin(int index) const { return selectedSkins[static_cast<size_t>(index)]; }
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(SkinControllerSave, selectedSkins)
};

// What the skin store needs of the registry.
class ISkinsProvider {
 public:
  virtual ~ISkinsProvider() = default;
  virtual ISkinData* GetSkinData(const std::string& id) = 0;
  virtual void UnlockSkin(ISkinData* skin, bool select) = 0;
  virtual void UnlockSkin(const std::string& id, bool select) = 0;
  virtual bool IsSkinSelected(const ISkinData* skin) const = 0;
  virtual bool IsSkinSelected(const std::string& id) = 0;
  virtual void SelectSkin(ISkinData* skin) = 0;
  virtual void SelectSkin(const std::string& id) = 0;
};

using SkinCallback = engine::Event<ISkinData*>;

class SkinController : public engine::Component, public ISkinsProvider {
 public:
  static constexpr const char* SAVE_KEY = "Skin Controller Save";

  SkinsHandler handler;

  static SkinController* Instance();
  static SkinCallback& SkinUnlocked();
  static SkinCallback& SkinSelected();

  // Needs handler filled and the save loaded beforehand; without a loaded save, choices go to
  // ownSave and last only as long as this component.
  void Init();
  ISkinData* GetSelectedSkin(const AbstractSkinDatabase* db) const;
  // T is the class of the database, not of the skin, and must be its exact type.
  template <class T>
  ISkinData* GetSelectedSkin() const {
    return GetSelectedSkin(handler.GetSkinsProvider(typeid(T)));
  }

  ISkinData* GetSkinData(const std::string& id) override;
  bool IsSkinUnlocked(const std::string& id) const;
  bool IsSkinSelected(const ISkinData* skin) const override;
  bool IsSkinSelected(const std::string& id) override;
  void SelectSkin(ISkinData* skin) override;
  void SelectSkin(const std::string& id) override;
  void UnlockSkin(ISkinData* skin, bool select) override;
  void UnlockSkin(const std::string& id, bool select) override;

  void OnDestroy() override;

 private:
  void WriteSelection();

  // Not owned when it points into the save store; otherwise it points to ownSave. Null until Init,
  // so selecting a skin requires Init first.
  SkinControllerSave* save = nullptr;
  SkinControllerSave ownSave;
  // In the order of the handler's databases.
  std::vector<std::pair<AbstractSkinDatabase*, ISkinData*>> selectedSkins;
};
