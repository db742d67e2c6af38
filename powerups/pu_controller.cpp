/*
 * Builds one behaviour per power-up type from the database, ties it to its saved count and routes
 * selection, use, purchase and unlocking through static methods. These share one state object kept
 * by the current runtime, so callers need no controller pointer. A selected power-up waits for a
 * board tap in ApplyToElement, while UsePowerUp starts one directly; both end in OnUsed, which
 * charges the count and announces the use. Changed counts mark the save as needed and the
 * behaviour as dirty.
 */
#include "powerups/pu_controller.h"

#include "economy/currency_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "framework/audio/audio_controller.h"
#include "powerups/pu_behavior.h"
#include "powerups/pu_kinds.h"
#include "powerups/pu_save.h"
#include "screens/store/ui_store.h"
#include "startup/save/save_controller.h"

using namespace engine;

namespace {
// The list keeps database order for the panels, while the map serves lookups by type. The panels
// pointer is not owned: whoever registers panels must clear it before they go away, as
// PUQuickButtons::OnDestroy does.
struct PUState {
  Ref<PUController> instance;
  std::vector<PUBehavior*> activePowerUps;
  std::map<PUType, Ref<PUBehavior>> powerUpsLink;
  Ref<PUBehavior> selected;
  PUPanels* panels = nullptr;
  Event<PUType> used;
  Event<PUType> unlocked;
};
PUState& CurrentPUState() { return Runtime::Current().Static<PUState>(); }

// Logs a warning for an unregistered type, so callers only need to handle null.
PUBehavior* Find(PUType type) {
  auto& links = CurrentPUState().powerUpsLink;
  auto it = links.find(type);
  PUBehavior* b = it == links.end() ? nullptr : it->second.get();
  if (!b) Log::Warning("[Power Ups]: Power up with type " + std::string(PUTypeName(type)) + " isn't registered.");
  return b;
}

PUBehavior* MakeBehavior(GameObject* g, PUType type) {
  switch (type) {
    case PUType::DestroyPlank: return g->AddComponent<PUDestroyPlankBehavior>();
    case PUType::AddExtraHole: return g->AddComponent<PUExtraHoleBehavior>();
    case PUType::RemoveScrew: return g->AddComponent<PURemoveScrewBehavior>();
    case PUType::Timer: return g->AddComponent<PUTimerBehavior>();
  }
  return nullptr;
}

void Redraw() {
  if (PUPanels* p = CurrentPUState().panels) p->RedrawPanels();
}

// Stores the amount as given, without clamping. It does not call the panels; the dirty flag lets
// them pick up the change.
void ChangeAmount(PUBehavior* b, int amount) {
  if (!b->settings || !b->settings->save) return;
  b->settings->save->Amount = amount;
  b->SetDirty();
  SaveController::MarkAsSaveIsRequired();
}

// The sound, the count and the announcements of one use.
void OnUsed(PUBehavior* b) {
  // The count drops before the panels and the Used subscribers hear of it, so with 3 left they
  // already read 2. A sound authored for the kind takes precedence over the common one.
  auto& s = CurrentPUState();
  PUController* c = s.instance.get();
  const PUSettings* settings = b->settings;
  if (settings && settings->customAudioClip.Enabled())
    AudioController::PlaySound(settings->customAudioClip.Value());
  else if (c && c->activateSound)
    AudioController::PlaySound(c->activateSound);
  if (settings && settings->save) ChangeAmount(b, settings->save->Amount - 1);
  if (s.panels) s.panels->OnPowerUpUsed(b);
  if (settings) s.used.Invoke(settings->type);
}
}  // namespace

void PUController::Init() {
  auto& s = CurrentPUState();
  s.instance = this;
  s.activePowerUps.clear();
  s.powerUpsLink.clear();
  if (!database) database = std::make_shared<PUDatabase>(PUDatabase::Defaults());
  if (!activateSound) activateSound = database->activateSound;
  behaviorsContainer = GameObject::Create("[POWER UPS]");
  for (PUSettings& settings : database->powerUps) {
    // The first entry of a type wins; a repeated one would otherwise get a second behaviour on the
    // same record.
    if (s.powerUpsLink.count(settings.type)) continue;
    settings.save = SaveController::GetSaveObject<PUSave>("powerUp_" + std::string(PUTypeName(settings.type)));
    if (!settings.save) {
      Log::Error("[Power Ups]: the record of " + std::string(PUTypeName(settings.type)) + " could not be opened");
      continue;
    }
    // Only a record that was never started holds -1. A count spent down to 0 stays 0 and is not
    // refilled at the next start.
    if (settings.save->Amount == -1) {
      settings.save->Amount = settings.defaultAmount;
      SaveController::MarkAsSaveIsRequired();
    }
    settings.Init();
    GameObject* g = GameObject::Create(std::string(PUTypeName(settings.type)), behaviorsContainer);
    PUBehavior* b = MakeBehavior(g, settings.type);
    // Points into the database's own list, so its entries must stay in place while the behaviours
    // live. Set before Init so that an override can read its settings.
    b->settings = &settings;
    b->Init();
    s.activePowerUps.push_back(b);
    s.powerUpsLink[settings.type] = b;
  }
  // Reaches only panels registered before this point.
  if (s.panels) s.panels->Init(s.activePowerUps);
}

void PUController::OnDestroy() {
  auto& s = CurrentPUState();
  // If another controller has taken over through Init, the shared state belongs to it and must
  // survive this one's end.
  if (s.instance.get() != this) return;
  s.instance.reset();
  s.activePowerUps.clear();
  s.powerUpsLink.clear();
  s.selected.reset();
}

PUController* PUController::Instance() { return CurrentPUState().instance.get(); }
const std::vector<PUBehavior*>& PUController::ActivePowerUps() { return CurrentPUState().activePowerUps; }
PUBehavior* PUController::SelectedPU() { return CurrentPUState().selected.get(); }
PUPanels* PUController::PowerUpsUIController() { return CurrentPUState().panels; }
void PUController::SetPowerUpsUIController(PUPanels* panels) { CurrentPUState().panels = panels; }
Event<PUType>& PUController::Used() { return CurrentPUState().used; }
Event<PUType>& PUController::Unlocked() { return CurrentPUState().unlocked; }

// Works as a toggle: choosing the selected kind again deselects it and returns false. True means
// the kind is now waiting for a tap.
bool PUController::SelectPowerUp(PUType type) {
  PUBehavior* b = Find(type);
  if (!b) return false;
  auto& s = CurrentPUState();
  if (b->IsSelected()) {
    b->OnDeselected();
    s.selected.reset();
    return false;
  }
  // Checked before the old selection is dropped, so refusing a busy kind leaves the current choice
  // alone.
  if (b->IsBusy()) return false;
  UnselectPowerUp();
  b->OnSelected();
  s.selected = b;
  return true;
}

void PUController::UnselectPowerUp() {
  auto& s = CurrentPUState();
  PUBehavior* current = s.selected.get();
  // Cleared before the notification, so a subscriber asking SelectedPU during it gets null.
  s.selected.reset();
  if (current) current->OnDeselected();
}

void PUController::ApplyToElement(IClickableObject* clickableObject, Vec3 clickPosition) {
  PUBehavior* b = CurrentPUState().selected.get();
  if (!b) return;
  // Only an accepted target is charged; a behaviour returns false to refuse it.
  if (b->ApplyToElement(clickableObject, clickPosition)) OnUsed(b);
  // A tap the power-up cannot use costs nothing and still ends the selection.
  UnselectPowerUp();
}

bool PUController::UsePowerUp(PUType type) {
  // Activate comes last because it starts the effect, so a busy kind is never started twice. The
  // count is the caller's to check first, as PUQuickButtons::Press does.
  PUBehavior* b = Find(type);
  if (!b || b->IsBusy() || !b->Activate()) return false;
  OnUsed(b);
  return true;
}

bool PUController::PurchasePowerUp(PUType type) {
  PUBehavior* b = Find(type);
  if (!b || !b->settings) return false;
  const PUSettings& settings = *b->settings;
  // With too little currency the store opens and nothing is taken or added.
  if (!settings.HasEnoughCurrency()) {
    UIStore::Open(nullptr);
    return false;
  }
  CurrencyController::Substract(settings.currencyType, settings.price);
  // Adds a whole pack: with 0 left and a purchaseAmount of 3, the new count is 3.
  ChangeAmount(b, Amount(type) + settings.purchaseAmount);
  Redraw();
  return true;
}

void PUController::AddPowerUp(PUType type, int amount) {
  PUBehavior* b = Find(type);
  if (!b) return;
  ChangeAmount(b, Amount(type) + amount);
  Redraw();
}

void PUController::SetPowerUpAmount(PUType type, int amount) {
  PUBehavior* b = Find(type);
  if (!b) return;
  ChangeAmount(b, amount);
  Redraw();
}

void PUController::ResetPowerUp(PUType type) { SetPowerUpAmount(type, 0); }

void PUController::ResetPowerUps() {
  // Changes the counts directly instead of through ResetPowerUp, so the panels are redrawn once
  // for the whole set.
  for (PUBehavior* b : CurrentPUState().activePowerUps) ChangeAmount(b, 0);
  Redraw();
}

void PUController::UnlockPowerUp(PUType type) {
  PUBehavior* b = Find(type);
  // An already unlocked kind stops here, which keeps the announcement to once per saved record
  // even though levels ask again.
  if (!b || !b->settings || b->settings->IsUnlocked()) return;
  b->settings->SetUnlocked(true);
  SaveController::MarkAsSaveIsRequired();
  CurrentPUState().unlocked.Invoke(type);
}

PUBehavior* PUController::GetPowerUpBehavior(PUType type) { return Find(type); }

// Does its own lookup instead of calling Find, so asking about an unregistered type gives -1
// without a warning.
int PUController::Amount(PUType type) {
  auto& links = CurrentPUState().powerUpsLink;
  auto it = links.find(type);
  PUBehavior* b = it == links.end() ? nullptr : it->second.get();
  return b && b->settings && b->settings->save ? b->settings->save->Amount : -1;
}

void PUController::ResetBehaviors() {
  // Deselecting first lets the selected kind undo its marks, such as screw highlights, before the
  // effects are reset.
  UnselectPowerUp();
  for (PUBehavior* b : CurrentPUState().activePowerUps) b->ResetBehavior();
}
