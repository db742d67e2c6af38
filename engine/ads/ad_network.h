#pragma once
// The ad-mediation network the game talks to. There is no vendor SDK on the desktop, so this is a
// simulated network with real behaviour: units load after their latency and fill at their rate, ads
// are drawn in the game window (marked as test ads), full-screen ads count down and are closed by the
// player, rewarded videos reward only when watched to the end, and every unit can be given a fault
// (no fill, silence, late or doubled callbacks, failing to show). Its own seeded random source makes
// a run repeatable. Time is unscaled: ads run while the game's time scale is 0.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/random.h"

namespace engine::ads {

enum class AdFormat { Banner, Interstitial, Rewarded, Native, NativeBanner, Splash };
enum class AdFault { None, NoFill, NeverCallsBack, Late, Twice, FailsToShow };
enum class UnitStatus { Idle, Loading, Ready, Showing, Failed };

const char* FormatName(AdFormat format);
bool ParseFormat(std::string_view name, AdFormat& out);
// "none", "no-fill", "never", "late", "twice", "fails-to-show".
const char* FaultName(AdFault fault);
bool ParseFault(std::string_view name, AdFault& out);
bool IsFullScreen(AdFormat format);

// The ads are drawn on a 1080 x 1920 reference canvas scaled to the screen's height.
inline constexpr float kAdCanvasWidth = 1080;
inline constexpr float kAdCanvasHeight = 1920;

// Where a banner or native sits, in points of the reference canvas, from its bottom-left; on a wider
// screen the reference width stays centred.
struct AdFrame {
  float x = 0, y = 0, width = 1080, height = 160;
};

struct AdUnitSettings {
  std::string id;
  AdFormat format = AdFormat::Banner;
  float fillRate = 1;         // chance a load fills
  float loadLatency = 0.5f;   // seconds from load to its answer
  float showFailureRate = 0;  // chance a show fails
  double revenue = 0;         // paid per impression
  AdFault fault = AdFault::None;
  AdFrame frame;
  float duration = 5;  // seconds of countdown (video length, or until an interstitial may be closed)
};

struct AdNetworkSettings {
  std::string appId;
  std::string appKey;
  std::string country = "US";  // what the location query answers
  uint64_t seed = 1;
  float lateDelay = 3;  // how late a late callback comes
  std::vector<AdUnitSettings> units;
};

// Reads the authored settings; on a bad file answers false with the reason.
bool ParseAdNetworkSettings(std::string_view json, AdNetworkSettings& out, std::string& error);

struct AdInfo {
  std::string unitId;
  AdFormat format = AdFormat::Banner;
  std::string network = "Simulated";
  std::string placement;
  double revenue = 0;
  // The impression as the network reports it: a JSON object with the mediation callback-info keys.
  std::string callbackJson;
};

// Every callback runs on the game thread inside Tick, never inside the call that caused it.
struct AdCallbacks {
  std::function<void(const AdInfo&)> loaded;
  std::function<void(const std::string& unitId, const std::string& error)> loadFailed;
  std::function<void(const AdInfo&)> shown;
  std::function<void(const AdInfo&, const std::string& error)> showFailed;
  std::function<void(const AdInfo&)> clicked;
  std::function<void(const AdInfo&)> closed;
  std::function<void(const AdInfo&)> rewarded;
  std::function<void(const AdInfo&)> revenuePaid;
};

class AdView;

class AdNetwork {
 public:
  AdNetwork();
  ~AdNetwork();
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  // The current runtime's network.
  static AdNetwork& Current();

  // Checks the app id and key and answers on the next tick. Builds the ad layer in the window.
  void Initialize(AdNetworkSettings settings, std::function<void(bool ok)> done);
  bool IsInitialized() const { return initialized_; }
  const AdNetworkSettings& Settings() const { return settings_; }
  // Forces one fault on every unit (the command line's choice); None keeps the authored ones.
  void SetFaultOverride(AdFault fault) { faultOverride_ = fault; }
  // Soak runs: every unit fills at this rate (negative keeps the authored rates), and each load and
  // show draws a fault at random with the given chance.
  void SetFillOverride(float fillRate) { fillOverride_ = fillRate; }
  void SetRandomFaults(float chance) { randomFaultChance_ = chance; }
  void SetCallbacks(AdCallbacks callbacks) { callbacks_ = std::move(callbacks); }
  Random& random() { return random_; }

  void QueryUserLocation(std::function<void(const std::string& country)> done);
  // Consent: 0 unknown, 1 personalised ads refused, 2 accepted.
  void SetConsentLevel(int level) { consent_ = level; }
  int ConsentLevel() const { return consent_; }
  // Draws the consent question; the answer is stored and reported.
  void ShowConsentDialog(std::function<void(int level)> done);
  bool IsConsentDialogShown() const;
  void AnswerConsent(bool accepted);

  void Load(const std::string& unitId);
  bool IsReady(const std::string& unitId) const;
  // Shows a ready unit. Answers false (and reports showFailed) when the unit is not ready.
  bool Show(const std::string& unitId, const std::string& placement = {});
  // Banners and natives: hidden keeps the loaded ad, removed drops it.
  void Hide(const std::string& unitId);
  void Remove(const std::string& unitId);
  UnitStatus Status(const std::string& unitId) const;
  const AdUnitSettings* Unit(const std::string& unitId) const;

  // What a player does: the close button of the top full-screen ad (false when none can close now),
  // and a tap on an ad.
  bool CloseFullScreen();
  // The close button of a showing native: it leaves and its close callback follows.
  bool Close(const std::string& unitId);
  bool Click(const std::string& unitId);
  bool IsFullScreenShowing() const;
  // Ads of the format that came on screen, and rewards earned, since the network started.
  int ShownCount(AdFormat format) const { return shown_[static_cast<int>(format)]; }
  int RewardCount() const { return rewards_; }
  // Seconds left on the top full-screen ad's countdown; 0 when none.
  float CountdownLeft() const;

  // The drawn ads, once initialised.
  AdView* View() const { return view_.get(); }

  // Advances the network by unscaled seconds; the ad layer calls it every frame.
  void Tick(float unscaledDt);

 private:
  struct UnitState;
  UnitState* State(const std::string& unitId);
  const UnitState* State(const std::string& unitId) const;
  AdFault FaultOf(const UnitState& u) const;
  void DrawFault(UnitState& u);
  AdInfo InfoOf(const UnitState& u) const;
  // Queues fn after delay seconds; with the unit's fault a callback may come late or twice.
  void Post(float delay, std::function<void()> fn);
  void Deliver(const UnitState& u, float delay, std::function<void()> fn);
  void FinishFullScreen(UnitState& u);
  void EnsureView();

  AdNetworkSettings settings_;
  AdCallbacks callbacks_;
  AdFault faultOverride_ = AdFault::None;
  float fillOverride_ = -1;
  int shown_[6] = {};
  int rewards_ = 0;
  float randomFaultChance_ = 0;
  Random random_;
  bool initialized_ = false;
  int consent_ = 0;
  std::function<void(int)> consentDone_;
  double time_ = 0;
  struct Pending {
    double at;
    uint64_t order;
    std::function<void()> fn;
  };
  std::vector<Pending> pending_;
  uint64_t order_ = 0;
  std::vector<std::unique_ptr<UnitState>> units_;
  std::vector<std::string> fullScreenStack_;
  std::unique_ptr<AdView> view_;
};

}  // namespace engine::ads
