/*
 * Runs the game's ad entries on top of the network: it loads units, starts shows, pauses the game
 * during full-screen ads and reports how each ended. Each entry has a Wrapper with its timers and
 * the state of its show. The network callbacks set in InitAdsManager and the per-frame Tick both
 * work on these wrappers. A full-screen show begins in ShowFullScreen and ends in Resolve, reached
 * from a close, a failed show or the watchdog in Tick.
 */
#include "ads/mediation_ad_manager.h"

#include "ads/ad_show_events.h"
#include "engine/core/log.h"
#include "framework/events/event_manager.h"
#include "engine/core/runtime.h"
#include "engine/storage/player_prefs.h"

using namespace engine;
using namespace engine::ads;

namespace {
// The pause is counted, so overlapping holders share one saved time scale and the last to release
// restores it.
struct PauseState {
  int holders = 0;
  float savedScale = 1;
};
PauseState& Pause() { return Runtime::Current().Static<PauseState>(); }

struct ManagerState {
  std::unique_ptr<MediationAdManager> manager;
};
ManagerState& Managers() { return Runtime::Current().Static<ManagerState>(); }

constexpr const char* kConsentKey = "UserConsent";
constexpr size_t kLogLines = 200;
}  // namespace

void AdPause::Acquire() {
  auto& p = Pause();
  // Only the first holder saves the scale; a second one would save the 0 set by the first. From
  // 0.5, two acquires and two releases lead back to 0.5.
  if (p.holders++ == 0) {
    p.savedScale = Runtime::Current().clock().TimeScale();
    Runtime::Current().clock().SetTimeScale(0);
  }
}
void AdPause::Release() {
  auto& p = Pause();
  // A release without a holder is ignored, so the count cannot drop below zero.
  if (p.holders == 0) return;
  // A saved scale of 0 comes back as 1, so the game runs after the ad even if it was already
  // stopped before.
  if (--p.holders == 0) Runtime::Current().clock().SetTimeScale(p.savedScale > 0 ? p.savedScale : 1);
}
bool AdPause::Held() { return Pause().holders > 0; }

struct MediationAdManager::Wrapper {
  AdEntry entry;
  // For both timers a negative value means off, and 0 means due at the next Tick.
  float retryIn = -1;   // seconds until a failed load is tried again
  float reloadIn = -1;  // seconds until a shown ad is replaced
  bool wantShown = false;
  std::string scene;
  // The show in progress; callbacks that arrive when none is active are stale and dropped.
  bool active = false;
  bool rewardSeen = false;
  float quietFor = 0;
  ShowCallback callback;
  // Time of the last show on the manager's own clock; negative means not shown yet.
  double lastShow = -1;
  std::function<void()> loadedListener;
};

MediationAdManager* MediationAdManager::Instance() {
  // Neither lookup creates anything, so this may be called without a runtime or before Create and
  // gives null.
  auto* rt = Runtime::CurrentOrNull();
  if (!rt) return nullptr;
  auto* s = rt->FindStatic<ManagerState>();
  return s ? s->manager.get() : nullptr;
}

// Replaces and destroys an earlier manager, so references to it must not be kept.
MediationAdManager& MediationAdManager::Create(AdsSettings settings) {
  auto& s = Managers();
  s.manager.reset(new MediationAdManager(std::move(settings)));
  return *s.manager;
}

void MediationAdManager::Destroy() {
  if (auto* s = Runtime::Current().FindStatic<ManagerState>()) s->manager.reset();
}

// Makes one wrapper per entry. They are held by pointer, so a Wrapper* from Find stays valid as
// long as the manager does.
MediationAdManager::MediationAdManager(AdsSettings settings) : settings_(std::move(settings)) {
  for (const AdEntry& e : settings_.entries) {
    auto w = std::make_unique<Wrapper>();
    w->entry = e;
    wrappers_.push_back(std::move(w));
  }
}

void MediationAdManager::Write(std::string line) {
  // Drops the oldest line first, so the log holds at most kLogLines lines.
  if (log_.size() >= kLogLines) log_.erase(log_.begin());
  log_.push_back(std::move(line));
}

MediationAdManager::Wrapper* MediationAdManager::Find(AdFormat f, const std::string& name) {
  for (auto& w : wrappers_)
    if (w->entry.format == f && w->entry.name == name) return w.get();
  return nullptr;
}
const MediationAdManager::Wrapper* MediationAdManager::Find(AdFormat f, const std::string& name) const {
  for (auto& w : wrappers_)
    if (w->entry.format == f && w->entry.name == name) return w.get();
  return nullptr;
}
MediationAdManager::Wrapper* MediationAdManager::ByUnit(const std::string& unitId) {
  for (auto& w : wrappers_)
    if (w->entry.unitId == unitId) return w.get();
  return nullptr;
}

void MediationAdManager::InitAdsManager() {
  AdNetwork& net = AdNetwork::Current();
  // Once the network is initialised, further calls do nothing.
  if (net.IsInitialized()) return;
  AdCallbacks cb;
  cb.loaded = [this](const AdInfo& info) {
    Write("loaded " + info.unitId);
    // Two entries may name the same unit, so the callbacks go through all wrappers instead of
    // stopping at the first match.
    for (auto& w : wrappers_) {
      if (w->entry.unitId != info.unitId) continue;
      w->retryIn = -1;
      // A repeated loaded callback finds the banner already up and leaves it.
      if (w->wantShown && !IsFullScreen(w->entry.format) && AdNetwork::Current().IsReady(w->entry.unitId))
        AdNetwork::Current().Show(w->entry.unitId, w->scene);
      if (w->loadedListener) w->loadedListener();
    }
  };
  cb.loadFailed = [this](const std::string& unitId, const std::string& error) {
    Write("load failed " + unitId + ": " + error);
    for (auto& w : wrappers_)
      if (w->entry.unitId == unitId && w->retryIn < 0) w->retryIn = settings_.loadRetryDelay;
  };
  cb.shown = [this](const AdInfo& info) {
    Write("shown " + info.unitId + " " + info.placement);
    PostAdShowEvent(info);
  };
  cb.revenuePaid = [this](const AdInfo& info) { Write("revenue " + info.unitId + " " + std::to_string(info.revenue)); };
  cb.clicked = [this](const AdInfo& info) { Write("clicked " + info.unitId); };
  cb.showFailed = [this](const AdInfo& info, const std::string& error) {
    Write("show failed " + info.unitId + ": " + error);
    for (auto& w : wrappers_) {
      if (w->entry.unitId != info.unitId) continue;
      // An active show is answered with false and the pause released before the retry is set.
      if (w->active) Resolve(*w, false, &info);
      if (w->retryIn < 0) w->retryIn = settings_.loadRetryDelay;
    }
  };
  cb.rewarded = [this](const AdInfo& info) {
    Write("rewarded " + info.unitId);
    for (auto& w : wrappers_)
      if (w->entry.unitId == info.unitId && w->active) w->rewardSeen = true;
  };
  cb.closed = [this](const AdInfo& info) {
    Write("closed " + info.unitId);
    for (auto& w : wrappers_) {
      if (w->entry.unitId != info.unitId || !w->active) continue;
      // Read before Resolve, because the callback run there may start a new show, which resets
      // rewardSeen, and the event below still needs this show's value.
      bool rewarded = w->rewardSeen;
      Resolve(*w, rewarded, &info);
      // The pages' hooks hear of a closed full-screen ad on the bus.
      if (EventManager* bus = EventManager::Instance()) {
        if (info.format == AdFormat::Interstitial)
          bus->SendEvent("ad_interclose", {{"unit", info.unitId}});
        else if (info.format == AdFormat::Rewarded)
          bus->SendEvent("ad_rewardclose", {{"unit", info.unitId}, {"rewarded", rewarded}});
      }
      // Interstitials wait for their reload delay; with 0 the other formats load again at the next
      // Tick.
      w->reloadIn = w->entry.format == AdFormat::Interstitial ? settings_.interstitialReloadDelay : 0;
    }
  };
  net.SetCallbacks(std::move(cb));
  net.Initialize(settings_.network, [this](bool ok) {
    Write(ok ? "initialised" : "initialisation refused: app id or key missing");
    if (!ok) return;
    // The level is 0 while the player has not been asked, 1 after a refusal and 2 after consent.
    AdNetwork::Current().SetConsentLevel(UserConsentWasSet() ? (PlayerPrefs::GetInt(kConsentKey) ? 2 : 1) : 0);
    AdNetwork::Current().QueryUserLocation([this](const std::string& c) { Write("location " + c); });
    for (auto& w : wrappers_) AdNetwork::Current().Load(w->entry.unitId);
  });
}

bool MediationAdManager::IsInitialized() const { return AdNetwork::Current().IsInitialized(); }

bool MediationAdManager::IsReady(AdFormat f, const std::string& name) const {
  const Wrapper* w = Find(f, name);
  return w && AdNetwork::Current().IsReady(w->entry.unitId);
}

void MediationAdManager::Load(AdFormat f, const std::string& name) {
  if (Wrapper* w = Find(f, name)) AdNetwork::Current().Load(w->entry.unitId);
}

bool MediationAdManager::ShowFullScreen(AdFormat f, const std::string& name, const std::string& scene,
                                        ShowCallback callback) {
  Wrapper* w = Find(f, name);
  // A refusal, here or further down, returns false without calling the callback; once true is
  // returned, the answer comes through Resolve.
  if (!w || w->active || !IsFullScreen(f)) return false;
  AdNetwork& net = AdNetwork::Current();
  if (!net.IsReady(w->entry.unitId)) {
    // Starts a load so that a later request can succeed.
    net.Load(w->entry.unitId);
    return false;
  }
  if (f == AdFormat::Interstitial) {
    // One show per interval, the first no earlier than half an interval after start-up.
    float interval = settings_.interstitialShowInterval;
    // With an interval of 60, the first show may start at 30, and after a show at 45 the next may
    // start at 105.
    double earliest = w->lastShow < 0 ? interval * 0.5 : w->lastShow + interval;
    if (time_ < earliest) return false;
  }
  if (!net.Show(w->entry.unitId, scene)) return false;
  // The show's state changes only after the network has accepted it, so a refusal does not use up
  // the interval or pause the game.
  w->lastShow = time_;
  w->active = true;
  w->rewardSeen = false;
  w->quietFor = 0;
  w->callback = std::move(callback);
  AdPause::Acquire();
  return true;
}

// The single end of a full-screen show, matching the Acquire in ShowFullScreen. The active flag
// lets it act once per show, which keeps the pause count balanced. Flag, pause and callback are
// all settled before the callback runs, so that callback may start the next show. From the
// watchdog, info is null.
void MediationAdManager::Resolve(Wrapper& w, bool rewarded, const AdInfo* info) {
  if (!w.active) return;
  w.active = false;
  AdPause::Release();
  auto cb = std::move(w.callback);
  w.callback = nullptr;
  if (cb) cb(rewarded, info);
}

void MediationAdManager::ShowBanner(AdFormat f, const std::string& name, const std::string& scene) {
  Wrapper* w = Find(f, name);
  if (!w || IsFullScreen(f)) return;
  // Remembered even if nothing is loaded yet: the loaded callback then shows the unit with the
  // stored scene.
  w->wantShown = true;
  w->scene = scene;
  AdNetwork& net = AdNetwork::Current();
  if (net.IsReady(w->entry.unitId))
    net.Show(w->entry.unitId, scene);
  else if (net.Status(w->entry.unitId) != UnitStatus::Showing)
    net.Load(w->entry.unitId);
}

void MediationAdManager::HideBanner(AdFormat f, const std::string& name) {
  Wrapper* w = Find(f, name);
  if (!w) return;
  // Without this, a load that finishes later would bring the hidden banner back.
  w->wantShown = false;
  AdNetwork::Current().Hide(w->entry.unitId);
}

bool MediationAdManager::IsShowing(AdFormat f, const std::string& name) const {
  const Wrapper* w = Find(f, name);
  return w && AdNetwork::Current().Status(w->entry.unitId) == UnitStatus::Showing;
}

bool MediationAdManager::IsFullScreenActive() const {
  for (auto& w : wrappers_)
    if (w->active) return true;
  return false;
}

// The presence of the key counts, not its value: a stored 0 is a refusal, which is also an answer.
bool MediationAdManager::UserConsentWasSet() const { return PlayerPrefs::HasKey(kConsentKey); }
void MediationAdManager::SetUserConsent(bool accept) {
  PlayerPrefs::SetInt(kConsentKey, accept ? 1 : 0);
  AdNetwork::Current().SetConsentLevel(accept ? 2 : 1);
}

// Each entry holds one listener; a new one replaces the old and is called after every load of the
// unit.
void MediationAdManager::SetLoadedListener(AdFormat f, const std::string& name, std::function<void()> fn) {
  if (Wrapper* w = Find(f, name)) w->loadedListener = std::move(fn);
}

void MediationAdManager::Tick(float dt) {
  // Advances before the network is ready, so the wait for the first interstitial includes the
  // initialisation.
  time_ += dt;
  AdNetwork& net = AdNetwork::Current();
  if (!net.IsInitialized()) return;
  for (auto& wp : wrappers_) {
    Wrapper& w = *wp;
    // Counts down a running timer and reports true once when it runs out, then switches it off
    // with -1. A timer at 0.01 with dt 0.016 is due in this frame.
    auto due = [dt](float& t) {
      if (t < 0) return false;
      t -= dt;
      if (t > 0) return false;
      t = -1;
      return true;
    };
    if (due(w.retryIn) || due(w.reloadIn)) net.Load(w.entry.unitId);
    // The ad left the screen but its close never came (or is very late): answer with what is known.
    if (w.active && net.Status(w.entry.unitId) != UnitStatus::Showing) {
      // Counts only while the unit is not showing, so the length of the ad itself does not matter.
      // With closeWatchdog at 6, the caller is answered after six such seconds, and a close that
      // comes later finds the show inactive and is dropped.
      w.quietFor += dt;
      if (w.quietFor >= settings_.closeWatchdog) {
        Write("no close from " + w.entry.unitId + "; answered without it");
        Resolve(w, w.rewardSeen, nullptr);
        w.reloadIn = 0;
      }
    }
  }
}
