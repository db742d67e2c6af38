#pragma once
// The power-up row of the in-game page: one button per active power-up with its count badge (or a
// purchase mark at 0), its lock below the unlock level, its selected and busy looks and the
// countdown of a timed effect; a floating label above the row; and the purchase and unlock pop-ups.

#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"
#include "engine/time/tween.h"
#include "powerups/pu_controller.h"
#include "screens/controller/ui_animations.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine
class PUUIPurchasePanel;
class PUUIUnlockPanel;

// One power-up button.
class PUUIBehavior : public engine::Component {
 public:
  engine::Image* backgroundImage = nullptr;
  engine::Image* iconImage = nullptr;
  engine::GameObject* defaultElementsObjects = nullptr;
  engine::GameObject* amountContainerObject = nullptr;
  engine::Text* amountText = nullptr;
  engine::GameObject* amountPurchaseObject = nullptr;
  engine::GameObject* busyStateVisualsObject = nullptr;
  engine::GameObject* selectedOutlineObject = nullptr;
  engine::GameObject* timerObject = nullptr;
  engine::Text* timerText = nullptr;
  engine::Image* timerBackground = nullptr;
  engine::GameObject* lockStateObject = nullptr;
  engine::Text* lockText = nullptr;
  engine::Text* nameText = nullptr;
  engine::Button* button = nullptr;
  UIScaleAnimation bounce;

  PUBehavior* behavior = nullptr;
  PUSettings* settings = nullptr;

  // Builds one button under parent (hidden until a level starts).
  static PUUIBehavior* Create(engine::GameObject* parent, engine::Vec2 position);

  void Initialise(PUBehavior* b);
  virtual void ApplyVisuals();
  virtual void RedrawBusyVisuals(bool busy);
  void Redraw();
  void Activate();
  void Disable();
  void SetBlockState(int levelNumber);
  void OnStageStarted();
  void OnLevelFinished();
  // Per frame: the countdown of a running timed effect.
  void UpdateTimer();

  bool IsActive() const { return isActive; }
  bool IsLocked() const { return isLocked; }
  bool IsTimerActive() const { return isTimerActive; }

 private:
  void OnButtonClicked();
  void StopTimer();
  engine::TweenCaseRef showCase;
  bool isTimerActive = false;
  bool isActive = false;
  bool isLocked = false;
};

class PUUIController : public engine::Component, public PUPanels {
 public:
  engine::GameObject* containerTransform = nullptr;
  engine::GameObject* floatingTextRectTransform = nullptr;
  engine::Text* floatingText = nullptr;
  float floatingTextDelay = 1.2f;
  engine::Ease::Type floatingTextEasing = engine::Ease::Type::SineOut;
  PUUIPurchasePanel* powerUpPurchasePanel = nullptr;
  PUUIUnlockPanel* powerUpUnlockPanel = nullptr;

  // Builds the row at the bottom of safeArea and registers it with the power-up controller.
  static PUUIController* Create(engine::GameObject* safeArea);
  // The purchase and unlock pop-ups, built last so they cover the rest of the page.
  void BuildPopups(engine::GameObject* parent);
  static PUUIController* Instance();

  void Init(const std::vector<PUBehavior*>& powerUps) override;
  void OnPowerUpUsed(PUBehavior* behavior) override;
  void RedrawPanels() override;

  void OnLevelStarted(int levelNumber);
  void OnStageStarted();
  void OnLevelFinished();
  PUUIBehavior* GetPanel(PUType type) const;
  void HidePanels();
  void ShowPanels();
  void ShowPanel(PUType type);
  void HidePanel(PUType type);
  void SpawnFloatingText(const std::string& text);
  const std::vector<PUUIBehavior*>& Buttons() const { return uiBehaviors; }

  // Where the button of a type is on the screen, in pixels (y down), for pointers that teach it;
  // nothing while that button is not shown.
  static std::optional<engine::Rect> ButtonScreenRect(PUType type);

  void Update() override;
  void OnDestroy() override;

 private:
  std::vector<PUUIBehavior*> uiBehaviors;
  engine::Vec2 defaultFloatingTextPosition;
  float defaultFloatingTextWidth = 0;
  engine::TweenCaseRef floatingTextTweenCase;
  engine::Event<>::Id levelLoadedSubscription{};
  engine::Event<>::Id levelLeftSubscription{};
};
