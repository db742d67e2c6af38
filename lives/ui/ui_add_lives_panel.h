#pragma once
// The add-lives page: the life count with the time to the next one (or a full state), and one life
// for a rewarded video. It opens when play is refused for want of a life and from the indicator's
// "+" button.

#include <functional>
#include <memory>

#include "engine/core/event.h"
#include "screens/controller/ui_page.h"
#include "screens/ui/popup_card.h"

class LivesStatus;
namespace engine {
class AudioClip;
class Button;
class GameObject;
class Text;
}  // namespace engine

class UIAddLivesPanel : public UIPage {
 public:
  engine::GameObject* panel = nullptr;
  engine::Button* button = nullptr;
  engine::Button* closeButton = nullptr;
  engine::GameObject* timerPart = nullptr;
  engine::GameObject* fullPart = nullptr;
  engine::Text* livesAmountText = nullptr;
  engine::Text* timeText = nullptr;
  std::shared_ptr<engine::AudioClip> lifeRecievedAudio;

  // Opens the page; onPanelClosed(true) after a life was received, (false) when closed without one,
  // and (false) at once when the game has no such page.
  static void Show(std::function<void(bool)> onPanelClosed);
  static bool Exists();
  bool IsOpened() const { return canvas && isPageDisplayed; }

  void Build();
  void Init() override;
  void PlayShowAnimation() override;
  void PlayHideAnimation() override;
  bool OnBack() override;
  void Redraw(const LivesStatus& status);

  void OnDestroy() override;

 private:
  void Close(bool lifeReceived);
  void WatchVideo();
  ui::PageAsPopup<UIAddLivesPanel> popup;
  ui::PanelSlide slide;
  std::function<void(bool)> panelClosed;
  engine::Event<const LivesStatus&>::Id subscription{};
  bool waitingForAd = false;
  bool closing = false;
};
