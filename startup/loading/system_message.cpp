/*
 * Keeps one notice canvas that the rest of the game reaches through static calls. The template
 * builds the message, loading and alert panels and fills in the component's fields; Start then
 * adds the fade group and the button handlers, hides the panels and registers the instance. The
 * static methods look that instance up, so until Start has run a message or alert is only logged
 * and the loading calls do nothing. A message uses a single tween slot, first for its delay and
 * then for its fade, so a newer message replaces whichever step was pending.
 */
#include "startup/loading/system_message.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "screens/ui/ui_kit.h"

using namespace engine;

namespace {
struct MessageState {
  Ref<SystemMessage> floatingMessage;
};
// The state is kept per Runtime, not in a plain global, so the static calls find the instance
// registered with the current runtime.
MessageState& CurrentMessageState() { return Runtime::Current().Static<MessageState>(); }
}  // namespace

SystemMessage* SystemMessage::floatingMessage() { return CurrentMessageState().floatingMessage.get(); }

void SystemMessage::Start() {
  // The first instance to start keeps the slot; a second one still sets up its own panels, but the
  // static calls do not reach it.
  if (!CurrentMessageState().floatingMessage) CurrentMessageState().floatingMessage = this;
  if (messagePanelRectTransform) {
    messagePanelCanvasGroup = messagePanelRectTransform->gameObject()->AddComponent<CanvasGroup>();
    if (messageText) {
      auto* tap = messageText->gameObject()->AddComponent<Button>();
      tap->SetTransition(Button::None);
      // A tap need not wait for the delay: FadeOut kills the pending step and starts a shorter
      // fade.
      tap->onClick.Add([this] { FadeOut(0.3f); });
      messageText->SetRaycastTarget(true);
    }
    messagePanelRectTransform->gameObject()->SetActive(false);
  }
  if (loadingPanelObject) loadingPanelObject->SetActive(false);
  if (alertButton) {
    alertButton->onClick.Add([this] {
      if (alertPanelObject) alertPanelObject->SetActive(false);
      // Moved out and cleared before it runs, with the panel already hidden, so an action that
      // calls ShowAlert again keeps its new action and its visible panel.
      auto action = std::move(alertAction);
      alertAction = nullptr;
      if (action) action();
    });
  }
  if (alertPanelObject) alertPanelObject->SetActive(false);
}

void SystemMessage::OnDestroy() {
  // Only the registered instance empties the slot, so destroying a spare one leaves the static
  // calls working.
  if (CurrentMessageState().floatingMessage.get() == this) CurrentMessageState().floatingMessage.reset();
}

// Starts from the current alpha, so a tap during a fade does not flash: at 0.4 it runs from 0.4 to
// 0 over the new duration.
void SystemMessage::FadeOut(float duration) {
  if (!messagePanelCanvasGroup) return;
  if (animationTweenCase) animationTweenCase->Kill();
  // The tween may still fire after this component is gone, so both callbacks test a reference
  // instead of capturing a bare this.
  Ref<SystemMessage> self(this);
  CanvasGroup* group = messagePanelCanvasGroup;
  animationTweenCase = Tween::Float(group->Alpha(), 0, duration, [self, group](float a) {
    if (self) group->SetAlpha(a);
  });
  animationTweenCase->SetEasing(Ease::Type::CircOut)->SetUnscaledTime(true)->OnComplete([self] {
    if (SystemMessage* s = self.get()) s->messagePanelRectTransform->gameObject()->SetActive(false);
  });
}

void SystemMessage::ShowMessage(const std::string& text, float duration) {
  SystemMessage* s = floatingMessage();
  if (!s) {
    Log::Info("[System Message]: " + text);
    Log::Error("[System Message]: ShowMessage() method has called, but module isn't initialized!");
    return;
  }
  // Messages asked for while the loading panel is up are dropped, not queued.
  if (s->isLoadingActive || !s->messagePanelRectTransform) return;
  if (s->animationTweenCase) s->animationTweenCase->Kill();
  if (s->messageText) s->messageText->SetText(text);
  s->messagePanelRectTransform->gameObject()->SetActive(true);
  // An earlier fade may have left the alpha at 0 or part way.
  if (s->messagePanelCanvasGroup) s->messagePanelCanvasGroup->SetAlpha(1);
  Ref<SystemMessage> self(s);
  // With the default duration the text stays 2.5 s and then fades for 0.5 s, 3 s in all.
  s->animationTweenCase = Tween::DelayedCall(
      duration,
      [self] {
        if (SystemMessage* m = self.get()) m->FadeOut(0.5f);
      },
      true);
}

void SystemMessage::ShowAlert(const std::string& text, const std::string& buttonLabel, std::function<void()> onButton) {
  Log::Error("[System Message]: " + text);
  SystemMessage* s = floatingMessage();
  if (!s || !s->alertPanelObject) return;
  if (s->alertText) s->alertText->SetText(text);
  if (s->alertButtonText) s->alertButtonText->SetText(buttonLabel);
  // A second alert before the button is pressed replaces the text and the action; the first action
  // then never runs.
  s->alertAction = std::move(onButton);
  s->alertPanelObject->SetActive(true);
}

bool SystemMessage::IsAlertShown() {
  SystemMessage* s = floatingMessage();
  return s && s->alertPanelObject && s->alertPanelObject->ActiveSelf();
}

void SystemMessage::ShowLoadingPanel() {
  SystemMessage* s = floatingMessage();
  if (!s) return;
  if (s->messagePanelRectTransform) s->messagePanelRectTransform->gameObject()->SetActive(false);
  if (s->loadingPanelObject) s->loadingPanelObject->SetActive(true);
  s->isLoadingActive = true;
}

void SystemMessage::ChangeLoadingMessage(const std::string& text) {
  if (SystemMessage* s = floatingMessage(); s && s->loadingStatusText) s->loadingStatusText->SetText(text);
}

void SystemMessage::HideLoadingPanel() {
  SystemMessage* s = floatingMessage();
  if (!s) return;
  if (s->loadingPanelObject) s->loadingPanelObject->SetActive(false);
  s->isLoadingActive = false;
}

void SystemMessage::Update() {
  if (isLoadingActive && loadingIconRectTransform) {
    Transform* t = loadingIconRectTransform->transform();
    // Turns 50 degrees a second whatever the frame rate: a frame of 0.02 s turns it by 1 degree.
    // Unscaled time keeps it turning while game time is slowed or stopped.
    t->SetLocalRotation(Quat::AngleZ(t->LocalRotation().ZDegrees() - 50 * Time::UnscaledDeltaTime()));
  }
}

ObjectTemplateRef SystemMessageTemplate() {
  return MakeTemplate("System Message", [](GameObject& root) {
    auto* canvas = root.AddComponent<Canvas>();
    canvas->SetReferenceResolution({1080, 1920});
    canvas->SetMatchWidthOrHeight(1);
    canvas->SetSortOrder(2000);
    root.AddComponent<GraphicRaycaster>();
    auto* sm = root.AddComponent<SystemMessage>();
    GameObject* panel = ui::Element(&root, "Message", {0.5f, 0.5f}, {900, 200});
    ui::AddImage(panel, ui::Pill(), Color(0.08f, 0.06f, 0.16f, 0.88f));
    sm->messagePanelRectTransform = panel->GetComponent<RectTransform>();
    sm->messageText = ui::AddLabel(ui::Fill(panel, "Text"), "", 48, Color::White(), ui::kBodyFont);
    GameObject* loading = ui::Fill(&root, "Loading");
    ui::AddImage(loading, nullptr, Color(0.05f, 0.04f, 0.12f, 0.7f));
    GameObject* icon = ui::Element(loading, "Icon", {0.5f, 0.5f}, {120, 120}, {0, 60});
    ui::AddImage(icon, ui::Dot(), Color::Hex(0xFFC93C));
    sm->loadingIconRectTransform = icon->GetComponent<RectTransform>();
    sm->loadingStatusText = ui::AddLabel(ui::Element(loading, "Status", {0.5f, 0.5f}, {900, 90}, {0, -70}), "Loading...",
                                         48, Color::White(), ui::kBodyFont);
    sm->loadingPanelObject = loading;
    GameObject* alert = ui::Fill(&root, "Alert");
    ui::AddImage(alert, nullptr, Color(0.03f, 0.02f, 0.08f, 0.8f));
    GameObject* card = ui::Element(alert, "Panel", {0.5f, 0.5f}, {940, 720});
    ui::AddImage(card, ui::RoundedPanel(), Color::Hex(0x2B2140));
    sm->alertText = ui::AddLabel(ui::Element(card, "Text", {0.5f, 1}, {840, 440}, {0, -50}), "", 44, Color::White(),
                                 ui::kBodyFont);
    sm->alertText->SetWrap(true);
    GameObject* button = ui::Element(card, "Button", {0.5f, 0}, {440, 140}, {0, 60});
    sm->alertButton = ui::AddButton(button, "Quit", Color::Hex(0xF26B63));
    // The label AddButton made, kept so that ShowAlert can replace the initial "Quit".
    sm->alertButtonText = button->GetComponentInChildren<Text>();
    sm->alertPanelObject = alert;
  });
}
