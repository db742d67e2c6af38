#pragma once
// Power-up kinds and grants, shared by the level data and the power-up framework.

enum class PUType { DestroyPlank = 0, AddExtraHole = 1, RemoveScrew = 2, Timer = 3 };

// A power-up grant (level rewards).
struct PUPrice {
  PUType powerUpType = PUType::DestroyPlank;
  int amount = 0;
  bool operator==(const PUPrice&) const = default;
};
