#pragma once
// The trigger below the board that takes falling planks off it.

#include "engine/core/component.h"
#include "engine/physics/trigger_listener2d.h"

class PlanksCatcherBehavior : public engine::Component, public engine::ITriggerListener2D {
 public:
  void OnTriggerEnter2D(engine::Collider2D* other) override { Catch(other); }
  void OnTriggerExit2D(engine::Collider2D* other) override { Catch(other); }

 private:
  void Catch(engine::Collider2D* other);
};
