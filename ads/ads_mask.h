#pragma once
// A full-screen image that covers the game while a full-screen ad (black) or a native (white) is up,
// driven by the ad layer's bus events. Should an ad go without its hide event, the close check takes
// the mask down once the game's time runs again.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Image;
}

class AdsMask : public engine::Component {
 public:
  engine::Ref<engine::Image> mask;
  bool checkAdsClose = true;

  void Start() override;
  void OnDestroy() override;
  void Update() override;
  bool IsShown() const;

 private:
  void Register();
  void Show(bool white);
  void Hide();
  bool registered_ = false;
  bool checking_ = false;
  float checkIn_ = 0;
  int handlers_[4] = {-1, -1, -1, -1};
};
