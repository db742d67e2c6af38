#pragma once
// Small views of power-up grants: one reward item (icon and "x{0}" amount), the row of items the
// level-complete page shows for a level's power-up reward, and the power-up reward kind of the shop
// with its rising "+{0}" text.

#include <string>
#include <vector>

#include "economy/rewards.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/time/tween.h"
#include "powerups/pu_types.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class PURewardUIBehavior : public engine::Component {
 public:
  engine::Image* iconImage = nullptr;
  engine::Image* backgroundImage = nullptr;
  engine::Text* amountText = nullptr;
  std::string amountFormat = "x{0}";

  static PURewardUIBehavior* Create(engine::GameObject* parent);
  void Initialise(const PUPrice& price);
};

class PURewardPanel : public engine::Component {
 public:
  engine::GameObject* containerTransform = nullptr;
  float itemSpacing = 170;

  static PURewardPanel* Create(engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 position);
  void Init();
  // Hidden when rewards is empty; otherwise item i scales in after baseDelay + 0.1 s x i.
  void Show(const std::vector<PUPrice>& rewards, float baseDelay);
  void Unload();
  const std::vector<PURewardUIBehavior*>& Items() const { return shown; }

 private:
  std::vector<PURewardUIBehavior*> pool;
  std::vector<PURewardUIBehavior*> shown;
  std::vector<engine::TweenCaseRef> tweens;
};

class PUReward : public Reward {
 public:
  struct Entry {
    PUType powerUpType = PUType::DestroyPlank;
    int amount = 1;
    engine::Image* iconImage = nullptr;
    engine::Text* amountText = nullptr;
    engine::Text* purchaseFloatingText = nullptr;
    std::string textFormating = "x{0}";
    engine::Vec2 floatingTextPosition;
  };
  std::vector<Entry> powerUpsData;

  void Init() override;
  void ApplyReward() override;
  std::string Text() const override;

 private:
  std::vector<engine::TweenCaseRef> floatingCases;
};
