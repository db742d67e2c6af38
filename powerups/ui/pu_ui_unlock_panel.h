#pragma once
// The pop-up that announces power-ups becoming available at this level: one page per power-up;
// closing the last page unlocks them all.

#include <vector>

#include "engine/core/component.h"
#include "screens/controller/ui_animations.h"
#include "screens/controller/ui_page.h"

struct PUSettings;
namespace engine {
class Button;
class GameObject;
class GraphicRaycaster;
class Image;
class Text;
}  // namespace engine

class PUUIUnlockPanel : public engine::Component, public IPopupWindow {
 public:
  engine::GameObject* powerUpPanel = nullptr;
  engine::Image* powerUpPurchasePreview = nullptr;
  engine::Image* previewBackground = nullptr;
  engine::Text* powerUpNameText = nullptr;
  engine::Text* powerUpPurchaseDescriptionText = nullptr;
  engine::Button* closeButton = nullptr;
  std::vector<PUSettings*> unlockedPowerUps;
  int pageIndex = 0;

  static PUUIUnlockPanel* Create(engine::GameObject* parent);

  void Show(const std::vector<PUSettings*>& powerUps);
  void ClosePanel();
  // Gone with its level, unlocking nothing: it is announced again when that level is played.
  void Drop();
  bool IsOpened() const override;
  void OnBack() override { ClosePanel(); }

 private:
  void ShowPage();
  engine::GraphicRaycaster* raycaster = nullptr;
  UIScaleAnimation cardScale;
  UIFadeAnimation backdrop;
  engine::TweenCaseRef iconCase;
};
