#pragma once
// The authored settings of the power-ups, one entry per kind in panel order.

#include <memory>
#include <string>
#include <vector>

#include "economy/currency.h"
#include "engine/core/math.h"
#include "powerups/pu_types.h"
#include "startup/settings/toggle_type.h"

namespace engine {
class AudioClip;
class DataFile;
}  // namespace engine
struct PUSave;

struct PUSettings {
  PUType type = PUType::DestroyPlank;
  // Asset path of the panel icon.
  std::string icon;
  // Played on use instead of the controller's sound when enabled.
  AudioClipToggle customAudioClip;
  int defaultAmount = 0;
  std::string description;
  // 1-based level from which it can be used; 0 = from the start.
  int requiredLevel = 0;
  bool visualiseActiveState = false;
  engine::Color backgroundColor{1, 1, 1, 1};
  PurchaseType purchaseOption = PurchaseType::Currency;
  CurrencyType currencyType = CurrencyType::Coins;
  int price = 0;
  int purchaseAmount = 1;
  std::string floatingMessage;

  // The selectable kinds' particle effect (a name registered with the particle controller).
  std::string particle;
  // Destroy plank: the burst takes the plank's colour.
  bool usePlankColor = true;
  bool usePlankShape = false;
  // Timer freeze.
  float timeFreezeDuration = 10;

  // The live save record (opened by the controller).
  PUSave* save = nullptr;

  bool IsUnlocked() const;
  void SetUnlocked(bool unlocked);
  bool HasEnoughCurrency() const;
  bool IsCurrencyPurchaseType() const { return purchaseOption == PurchaseType::Currency; }
  // Nothing to prepare for the four kinds.
  void Init() {}
};

struct PUDatabase {
  std::vector<PUSettings> powerUps;
  // The sound of a use without a custom one.
  std::shared_ptr<engine::AudioClip> activateSound;

  // The four kinds with their built-in values (used when no file is given).
  static PUDatabase Defaults();
  // Reads the file over the defaults; broken fields are logged and keep their default.
  static PUDatabase Load(const engine::DataFile& file);
  static PUDatabase LoadFile(const std::string& assetPath);
};
