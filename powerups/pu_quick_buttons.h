#pragma once
// A plain row of power-up buttons on the in-game page: count badge, lock below the unlock level,
// selected and busy looks. It stands in for the full power-up panels with their pop-ups; a press on
// an empty power-up buys one with coins (or opens the shop).

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "powerups/pu_controller.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

class PUQuickButtons : public engine::Component, public PUPanels {
 public:
  struct Item {
    PUBehavior* behavior = nullptr;
    engine::GameObject* root = nullptr;
    engine::Button* button = nullptr;
    engine::Image* face = nullptr;
    engine::Image* outline = nullptr;
    engine::Text* label = nullptr;
    engine::Text* amount = nullptr;
    bool isLocked = false;
  };

  // Builds the row at the bottom of parent and registers it with the controller.
  static PUQuickButtons* Create(engine::GameObject* parent);

  void Init(const std::vector<PUBehavior*>& powerUps) override;
  void OnPowerUpUsed(PUBehavior* behavior) override;
  void RedrawPanels() override;

  // The level now played (1-based): hides kinds unavailable in this game, locks those not yet reached.
  void OnLevelStarted(int levelNumber);
  engine::Button* ButtonOf(PUType type) const;
  bool IsLocked(PUType type) const;

  void Update() override;
  void OnDestroy() override;

 private:
  void Press(Item& item);
  void Redraw(Item& item);

  engine::GameObject* row_ = nullptr;
  std::vector<Item> items_;
  engine::Event<>::Id levelLoadedSubscription_{};
};
