/*
 * Looks for a showing ad unit, taps its close button through the harness and steps frames until a
 * condition holds. One pass over the units queues at most one tap, and the stepping loop then runs
 * the frames that deliver it.
 */
#include "tests/support/ad_player.h"

#include "ads/mediation_ad_manager.h"
#include "ads/ui_ads_show_manager.h"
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
  // A button under a hidden parent is ruled out too; a tap there would land on something else.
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
  // The limit counts passes, and a pass that taps steps two frames: a limit of 10 can run 20
  // frames.
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    if (CloseAdsLikeAPlayer(game))
      game.Step(2);  // the press and its release
    else
      game.Step(1);
  }
  // The last step may have met the condition, so it is checked once more.
  return done();
}

bool AdsOutOfTheWay() {
  AdNetwork& net = AdNetwork::Current();
  for (const AdUnitSettings& u : net.Settings().units)
    if (u.format != AdFormat::Banner && u.format != AdFormat::NativeBanner && net.Status(u.id) == UnitStatus::Showing)
      return false;
  UIAdsShowManager* show = UIAdsShowManager::Instance();
  // A missing show manager counts as free.
  return !(show && (show->IsLocked() || show->IsRun())) && !AdPause::Held();
}

bool ClearAds(GameHarness& game, int maxFrames) { return StepUntilClosingAds(game, AdsOutOfTheWay, maxFrames); }

}  // namespace testing_support
