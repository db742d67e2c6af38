#pragma once
// One lucky gift box of the money gift: closed with its video button, or open with the money or
// coins it paid. A box pays once per reset: the credit is tied to the box, not to the page, so a
// page closed while the currency still flies in credits it all the same.

#include <functional>

#include "engine/core/component.h"
#include "screens/controller/ui_animations.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine

class UILuckyGiftItem : public engine::Component {
 public:
  static constexpr int CLOUD_ELEMENTS = 10;

  // Builds the box's parts under its own object (size given by the caller's rect).
  void Build();

  bool IsOpen() const { return isOpen; }
  void ShowAdButton(bool show);
  // Draws the prize and flies it into its counter; complete(true) once it is credited. coinCallBack
  // runs before a coin prize flies, so the page can bring its coin counter up.
  void OnOpenBox(engine::RectTransform* moneyTarget, engine::RectTransform* coinTarget,
                 std::function<void(bool)> completeCallBack, std::function<void()> coinCallBack);
  void OnResetBox();
  void OnPlayPushScaleAnim(std::function<void(bool)> completeCallBack);

  engine::Button* AdButton() const { return adButton; }
  const engine::Text* NumberLabel() const { return numberLabel; }

 private:
  engine::GameObject* boxIcon = nullptr;
  engine::GameObject* moneyIcon = nullptr;
  engine::GameObject* coinIcon = nullptr;
  engine::GameObject* displayBg = nullptr;
  engine::Button* adButton = nullptr;
  engine::Text* numberLabel = nullptr;
  UIScaleAnimation pushScale;
  engine::TweenCaseRef spin;
  bool isOpen = false;
  // Bumped by every reset, so an earlier opening's callbacks do nothing.
  int resetId = 0;
};
