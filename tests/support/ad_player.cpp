#include "tests/support/ad_player.h"

#include "engine/ads/ad_network.h"
#include "engine/ads/ad_view.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"

using namespace engine;
using namespace engine::ads;

namespace testing_support {

namespace {
bool TapClose(GameHarness& game, AdView& view, const std::string& unitId) {
  Button* close = view.CloseButton(unitId);
  if (!close || !close->gameObject()->ActiveInHierarchy()) return false;
  game.Tap(close->GetComponent<RectTransform>()->ScreenRect().Center());
  return true;
}
}  // namespace

bool CloseAdsLikeAPlayer(GameHarness& game) {
  AdNetwork& net = AdNetwork::Current();
  AdView* view = net.View();
  if (!view) return false;
  for (const AdUnitSettings& u : net.Settings().units) {
    if (net.Status(u.id) != UnitStatus::Showing) continue;
    if (u.format == AdFormat::Native && TapClose(game, *view, u.id)) return true;
    // A player waits out a video to get its reward.
    if (IsFullScreen(u.format) && net.CountdownLeft() <= 0 && TapClose(game, *view, u.id)) return true;
  }
  return false;
}

bool StepUntilClosingAds(GameHarness& game, const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    if (CloseAdsLikeAPlayer(game))
      game.Step(2);  // the press and its release
    else
      game.Step(1);
  }
  return done();
}

}  // namespace testing_support
