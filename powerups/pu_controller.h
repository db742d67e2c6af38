#pragma once
// Creates the power-up behaviours at game-scene start, keeps their saved counts, and runs the two
// ways a power-up is used: selected and then applied to a tapped board object, or used at once.

#include <map>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "powerups/pu_settings.h"

namespace engine {
class AudioClip;
class GameObject;
}  // namespace engine
class IClickableObject;
class PUBehavior;

// What the controller asks of the power-up panels.
class PUPanels {
 public:
  virtual ~PUPanels() = default;
  virtual void Init(const std::vector<PUBehavior*>& powerUps) = 0;
  virtual void OnPowerUpUsed(PUBehavior* behavior) = 0;
  // Counts or availability changed.
  virtual void RedrawPanels() = 0;
};

class PUController : public engine::Component {
 public:
  // Authored.
  std::shared_ptr<PUDatabase> database;
  std::shared_ptr<engine::AudioClip> activateSound;

  void Init();

  static PUController* Instance();
  static const std::vector<PUBehavior*>& ActivePowerUps();
  static PUBehavior* SelectedPU();
  static PUPanels* PowerUpsUIController();
  static void SetPowerUpsUIController(PUPanels* panels);
  static engine::Event<PUType>& Used();
  static engine::Event<PUType>& Unlocked();

  static bool SelectPowerUp(PUType type);
  static void UnselectPowerUp();
  static void ApplyToElement(IClickableObject* clickableObject, engine::Vec3 clickPosition);
  static bool UsePowerUp(PUType type);
  static bool PurchasePowerUp(PUType type);
  static void AddPowerUp(PUType type, int amount);
  static void SetPowerUpAmount(PUType type, int amount);
  static void ResetPowerUp(PUType type);
  static void ResetPowerUps();
  static void UnlockPowerUp(PUType type);
  static PUBehavior* GetPowerUpBehavior(PUType type);
  // The saved count; -1 for a type without a behaviour.
  static int Amount(PUType type);
  // Abandons every running effect (the stage or level is going away).
  static void ResetBehaviors();

  void OnDestroy() override;

 private:
  engine::GameObject* behaviorsContainer = nullptr;
};
