#pragma once
// On a button: each click with an event id is told to the analytics as "btnclick_" + id.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"

class UIButtonReport : public engine::Component {
 public:
  std::string eventId;

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Event<>::Id listener_ = 0;
  bool listening_ = false;
};
