#pragma once
// Power-up kinds and grants, shared by the level data and the power-up framework.

#include <string_view>

enum class PUType { DestroyPlank = 0, AddExtraHole = 1, RemoveScrew = 2, Timer = 3 };

// How more of a power-up is obtained from its purchase panel.
enum class PurchaseType { Currency = 0, RewardedVideo = 1 };

// The enumerator's name, as the save record keys use it ("" for a value outside the enumeration).
constexpr std::string_view PUTypeName(PUType type) {
  switch (type) {
    case PUType::DestroyPlank: return "DestroyPlank";
    case PUType::AddExtraHole: return "AddExtraHole";
    case PUType::RemoveScrew: return "RemoveScrew";
    case PUType::Timer: return "Timer";
  }
  return "";
}

// A power-up grant (level rewards).
struct PUPrice {
  PUType powerUpType = PUType::DestroyPlank;
  int amount = 0;
  bool operator==(const PUPrice&) const = default;
};
