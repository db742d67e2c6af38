#pragma once
// Short notices over everything: a message that fades after a while, and a loading panel with a
// spinning icon. Offered to the rest of the game; start-up creates it from its template.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object_template.h"
#include "engine/time/tween.h"

namespace engine {
class Button;
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

class SystemMessage : public engine::Component {
 public:
  engine::RectTransform* messagePanelRectTransform = nullptr;
  engine::Text* messageText = nullptr;
  engine::GameObject* loadingPanelObject = nullptr;
  engine::Text* loadingStatusText = nullptr;
  engine::RectTransform* loadingIconRectTransform = nullptr;
  // The alert: a notice over a dimmed screen that stays until its button is pressed.
  engine::GameObject* alertPanelObject = nullptr;
  engine::Text* alertText = nullptr;
  engine::Text* alertButtonText = nullptr;
  engine::Button* alertButton = nullptr;

  static void ShowMessage(const std::string& text, float duration = 2.5f);
  static void ShowLoadingPanel();
  static void ChangeLoadingMessage(const std::string& text);
  static void HideLoadingPanel();
  static SystemMessage* floatingMessage();
  // For faults the player must act on: the text stays over everything, and the board and pages
  // below take no touches, until the button is pressed; then onButton runs. Logged when no panel
  // exists.
  static void ShowAlert(const std::string& text, const std::string& buttonLabel, std::function<void()> onButton);
  static bool IsAlertShown();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void FadeOut(float duration);
  engine::CanvasGroup* messagePanelCanvasGroup = nullptr;
  engine::TweenCaseRef animationTweenCase;
  bool isLoadingActive = false;
  std::function<void()> alertAction;
};

// The template start-up instantiates for the panel.
engine::ObjectTemplateRef SystemMessageTemplate();
