#pragma once
// Anything a tap can reach on the board: screws, planks, both kinds of holes, the board.

#include "engine/core/math.h"

class IClickableObject {
 public:
  virtual ~IClickableObject() = default;
  virtual void OnObjectClicked(engine::Vec3 clickPosition) = 0;
  // World position; its depth orders the picking.
  virtual engine::Vec3 Position() const = 0;
};
