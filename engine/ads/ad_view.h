#pragma once
// The network's drawing in the game window: its own canvas above every page, one panel per showing
// ad, each marked as a test ad. Full-screen ads cover and block the game; banners and natives sit in
// their authored frames. A component on the canvas ticks the network on unscaled time.

#include <string>
#include <vector>

#include "engine/ads/ad_network.h"
#include "engine/core/object.h"
#include "engine/render/rect.h"

namespace engine {
class GameObject;
class Text;
class Button;
}  // namespace engine

namespace engine::ads {

class AdView {
 public:
  explicit AdView(AdNetwork& network);
  ~AdView();
  void Open(const AdUnitSettings& unit, const std::string& placement);
  void Close(const std::string& unitId);
  void SetCountdown(const std::string& unitId, float secondsLeft);
  void ShowConsent(bool shown);
  // The close button and the body of a showing ad (for taps through real input).
  Button* CloseButton(const std::string& unitId) const;
  Button* Body(const std::string& unitId) const;
  bool IsOpen(const std::string& unitId) const;
  // Where a showing ad is on the screen, in pixels (empty when it is not showing).
  Rect ScreenRect(const std::string& unitId) const;
  // Whether the object belongs to the ads' drawing.
  bool Owns(const GameObject* object) const;

 private:
  struct Panel {
    std::string unitId;
    AdFormat format;
    Ref<GameObject> root;
    Ref<Text> countdown;
    Ref<Button> close;
    Ref<Button> body;
  };
  const Panel* Find(const std::string& unitId) const;
  AdNetwork& network_;
  Ref<GameObject> root_;
  Ref<GameObject> consent_;
  std::vector<Panel> panels_;
};

}  // namespace engine::ads
