#pragma once
// The no-more-moves watch: every 0.5 s it looks for a free base hole that could take a screw, and
// after about 3 s without one shows the hint once, until a usable hole turns up again.

#include <vector>

#include "engine/core/component.h"

class IClickableObject;

class ObstructedHolesChecker : public engine::Component {
 public:
  static constexpr float CHECK_INTERVAL = 0.5f;
  // The hint shows at the sixth check in a row without a usable hole.
  static constexpr int CHECKS_BEFORE_HINT = 5;

  void Start() override;
  // One check (the routine calls it every interval).
  void Check();
  int Counter() const { return counter; }

 private:
  int counter = 0;
  std::vector<IClickableObject*> found_;
};
