/*
 * Simulates an ad network on its own clock: a unit goes from Idle through Loading to Ready or
 * Failed, then to Showing, and back to Idle once its ad ends. Calls such as Load, Show and Close
 * change the unit and queue the game's callbacks; Tick advances the clock, runs the full-screen
 * countdowns and then calls whatever is due. Faults bend the timing of callbacks, while the status
 * follows the authored latency. Initialize has to come before Load, since it builds the units.
 * Fills, show failures and soak faults draw from one seeded random source, so the order of calls
 * affects the results.
 */
#include "engine/ads/ad_network.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/ads/ad_view.h"
#include "engine/core/runtime.h"

namespace engine::ads {

namespace {
// One table serves both FormatName and ParseFormat, so a name written out reads back as the same
// format. A new format needs a row here, or FormatName falls back to "banner".
constexpr std::pair<AdFormat, const char*> kFormats[] = {
    {AdFormat::Banner, "banner"},   {AdFormat::Interstitial, "interstitial"}, {AdFormat::Rewarded, "rewarded"},
    {AdFormat::Native, "native"},   {AdFormat::NativeBanner, "native_banner"}, {AdFormat::Splash, "splash"},
};
constexpr std::pair<AdFault, const char*> kFaults[] = {
    {AdFault::None, "none"}, {AdFault::NoFill, "no-fill"}, {AdFault::NeverCallsBack, "never"},
    {AdFault::Late, "late"}, {AdFault::Twice, "twice"},    {AdFault::FailsToShow, "fails-to-show"},
};

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
}  // namespace

const char* FormatName(AdFormat format) {
  for (auto& [f, n] : kFormats)
    if (f == format) return n;
  return "banner";
}
bool ParseFormat(std::string_view name, AdFormat& out) {
  for (auto& [f, n] : kFormats)
    if (name == n) return out = f, true;
  return false;
}
const char* FaultName(AdFault fault) {
  for (auto& [f, n] : kFaults)
    if (f == fault) return n;
  return "none";
}
bool ParseFault(std::string_view name, AdFault& out) {
  for (auto& [f, n] : kFaults)
    if (name == n) return out = f, true;
  return false;
}
// Decides which units go on fullScreenStack_ and count down there; Hide, Remove and Close leave
// such a unit alone while it shows.
bool IsFullScreen(AdFormat f) {
  return f == AdFormat::Interstitial || f == AdFormat::Rewarded || f == AdFormat::Splash;
}

// Builds the result in a local and moves it to out as the last step, so a failure leaves out as it
// was. One bad unit rejects the whole text.
bool ParseAdNetworkSettings(std::string_view text, AdNetworkSettings& out, std::string& error) {
  // With exceptions turned off here, malformed text gives a discarded value. A field of the wrong
  // type still throws from value() or get() below and ends in the catch.
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return error = "not a JSON object", false;
  AdNetworkSettings s;
  try {
    s.appId = j.value("appId", "");
    s.appKey = j.value("appKey", "");
    s.country = j.value("country", s.country);
    s.seed = j.value("seed", s.seed);
    s.lateDelay = std::max(0.0f, j.value("lateDelay", s.lateDelay));
    for (const auto& u : j.value("units", nlohmann::json::array())) {
      AdUnitSettings unit;
      unit.id = u.value("id", "");
      if (unit.id.empty()) return error = "a unit without an id", false;
      // A missing format reads as "" and is refused, while a missing fault counts as "none".
      if (!ParseFormat(u.value("format", ""), unit.format)) return error = "unit " + unit.id + ": unknown format", false;
      if (!ParseFault(u.value("fault", "none"), unit.fault)) return error = "unit " + unit.id + ": unknown fault", false;
      // Numbers out of range are pulled in, not refused: a fillRate of 1.5 becomes 1 and a
      // loadLatency of -2 becomes 0.
      unit.fillRate = Clamp01(u.value("fillRate", unit.fillRate));
      unit.loadLatency = std::max(0.0f, u.value("loadLatency", unit.loadLatency));
      unit.showFailureRate = Clamp01(u.value("showFailureRate", unit.showFailureRate));
      unit.revenue = std::max(0.0, u.value("revenue", unit.revenue));
      unit.duration = std::max(0.0f, u.value("duration", unit.duration));
      if (u.contains("frame")) {
        const auto& f = u["frame"];
        if (!f.is_array() || f.size() != 4) return error = "unit " + unit.id + ": frame is [x, y, width, height]", false;
        unit.frame = {f[0].get<float>(), f[1].get<float>(), f[2].get<float>(), f[3].get<float>()};
      }
      // Ids must be unique because State returns the first unit that matches; a second one could
      // not be reached.
      for (const auto& other : s.units)
        if (other.id == unit.id) return error = "unit " + unit.id + " twice", false;
      s.units.push_back(std::move(unit));
    }
  } catch (const nlohmann::json::exception& e) {
    return error = e.what(), false;
  }
  out = std::move(s);
  return true;
}

struct AdNetwork::UnitState {
  AdUnitSettings settings;
  UnitStatus status = UnitStatus::Idle;
  std::string placement;
  // Seconds left: Show sets it to the unit's duration, and Tick runs it down for full-screen ads.
  float countdown = 0;
  // Cleared by Show, set by Tick when a rewarded countdown ends, read by FinishFullScreen.
  bool rewardEarned = false;
  AdFault drawnFault = AdFault::None;  // this operation's fault in a soak run
  uint64_t generation = 0;  // bumps on every load, show and removal: stale answers are dropped
};

AdNetwork::AdNetwork() : random_(1) {}
AdNetwork::~AdNetwork() = default;

AdNetwork& AdNetwork::Current() {
  struct Holder {
    std::unique_ptr<AdNetwork> network = std::make_unique<AdNetwork>();
  };
  return *Runtime::Current().Static<Holder>().network;
}

// Reseeds the random source and rebuilds the units from the settings. Without both an appId and an
// appKey the units still exist, but Load answers "not initialised".
void AdNetwork::Initialize(AdNetworkSettings settings, std::function<void(bool)> done) {
  settings_ = std::move(settings);
  random_.Seed(settings_.seed);
  units_.clear();
  for (const auto& u : settings_.units) {
    auto state = std::make_unique<UnitState>();
    state->settings = u;
    units_.push_back(std::move(state));
  }
  bool ok = !settings_.appId.empty() && !settings_.appKey.empty();
  initialized_ = ok;
  if (ok) EnsureView();
  Post(0, [done = std::move(done), ok] {
    if (done) done(ok);
  });
}

void AdNetwork::EnsureView() {
  if (!view_) view_ = std::make_unique<AdView>(*this);
}

void AdNetwork::QueryUserLocation(std::function<void(const std::string&)> done) {
  // initialized_ is read when the answer falls due, not when the question is asked.
  Post(0.1f, [this, done = std::move(done)] {
    if (done) done(initialized_ ? settings_.country : std::string());
  });
}

// The stored callback doubles as the sign that the question is open, so AnswerConsent works even
// when there is no view to draw the dialog.
void AdNetwork::ShowConsentDialog(std::function<void(int)> done) {
  consentDone_ = std::move(done);
  if (view_) view_->ShowConsent(true);
}
bool AdNetwork::IsConsentDialogShown() const { return static_cast<bool>(consentDone_); }
void AdNetwork::AnswerConsent(bool accepted) {
  if (!consentDone_) return;
  consent_ = accepted ? 2 : 1;
  auto done = std::move(consentDone_);
  // A moved-from std::function has an unspecified state, so it is emptied by hand; otherwise
  // IsConsentDialogShown could still say true.
  consentDone_ = nullptr;
  if (view_) view_->ShowConsent(false);
  Post(0, [done = std::move(done), level = consent_] { done(level); });
}

AdNetwork::UnitState* AdNetwork::State(const std::string& id) {
  for (auto& u : units_)
    if (u->settings.id == id) return u.get();
  return nullptr;
}
const AdNetwork::UnitState* AdNetwork::State(const std::string& id) const {
  for (auto& u : units_)
    if (u->settings.id == id) return u.get();
  return nullptr;
}
const AdUnitSettings* AdNetwork::Unit(const std::string& id) const {
  const UnitState* u = State(id);
  return u ? &u->settings : nullptr;
}
// The forced fault wins over the rest. In a soak run the drawn fault replaces the authored one,
// even when the draw gave None.
AdFault AdNetwork::FaultOf(const UnitState& u) const {
  if (faultOverride_ != AdFault::None) return faultOverride_;
  return randomFaultChance_ > 0 ? u.drawnFault : u.settings.fault;
}

// Returns before touching random_ outside a soak run, so the fill and show draws keep their
// sequence.
void AdNetwork::DrawFault(UnitState& u) {
  if (randomFaultChance_ <= 0) return;
  static constexpr AdFault kFaults[] = {AdFault::NoFill, AdFault::NeverCallsBack, AdFault::Late, AdFault::Twice,
                                        AdFault::FailsToShow};
  u.drawnFault = random_.Chance(randomFaultChance_) ? kFaults[random_.Range(0, 5)] : AdFault::None;
}
// Takes a snapshot, so a callback that comes later reports the ad as it was when queued. The id
// joins unit and generation, which is why Show bumps the generation before calling this. A revenue
// of 0.02 per impression is written as an adsource_price of 20.
AdInfo AdNetwork::InfoOf(const UnitState& u) const {
  AdInfo info{u.settings.id, u.settings.format, "Simulated", u.placement, u.settings.revenue, {}};
  nlohmann::json j = {
      {"network_firm_id", 0},
      {"adsource_id", "sim-source-" + u.settings.id},
      {"adsource_index", 0},
      {"adsource_price", u.settings.revenue * 1000},  // eCPM
      {"adsource_isheaderbidding", 0},
      {"id", u.settings.id + "-" + std::to_string(u.generation)},
      {"publisher_revenue", u.settings.revenue},
      {"currency", "USD"},
      {"country", settings_.country},
      {"adunit_id", u.settings.id},
      {"adunit_format", FormatName(u.settings.format)},
      {"precision", "publisher_defined"},
      {"network_type", "Network"},
      {"network_placement_id", u.settings.id},
      {"ecpm_level", 1},
      {"segment_id", 0},
      {"scenario_id", u.placement},
      {"scenario_reward_name", u.settings.format == AdFormat::Rewarded ? "reward" : ""},
      {"scenario_reward_number", u.settings.format == AdFormat::Rewarded ? 1 : 0},
      {"abtest_id", 0},
      {"sub_channel", ""},
      {"channel", ""},
      {"custom_rule", nlohmann::json::object()},
      {"ext_info", nlohmann::json::object()},
      {"reward_custom_data", ""},
  };
  info.callbackJson = j.dump();
  return info;
}

// A negative delay counts as 0. order_ records the posting order, which Tick uses to sort
// callbacks that are due together.
void AdNetwork::Post(float delay, std::function<void()> fn) {
  pending_.push_back({time_ + std::max(0.0f, delay), order_++, std::move(fn)});
}

// Late and Twice act here; NoFill and NeverCallsBack act in Load, FailsToShow in Show. With a
// lateDelay of 3, an answer due after 0.5 s comes after 3.5 s under Late, and after 0.5 and 0.55 s
// under Twice.
void AdNetwork::Deliver(const UnitState& u, float delay, std::function<void()> fn) {
  switch (FaultOf(u)) {
    case AdFault::Late: Post(delay + settings_.lateDelay, std::move(fn)); break;
    case AdFault::Twice:
      Post(delay, fn);
      Post(delay + 0.05f, std::move(fn));
      break;
    default: Post(delay, std::move(fn));
  }
}

void AdNetwork::Load(const std::string& id) {
  UnitState* u = State(id);
  if (!u || !initialized_) {
    Post(0, [this, id] {
      if (callbacks_.loadFailed) callbacks_.loadFailed(id, initialized_ ? "unknown unit" : "not initialised");
    });
    return;
  }
  // A load in one of these states is ignored without a callback; Idle and Failed units may load
  // again.
  if (u->status == UnitStatus::Loading || u->status == UnitStatus::Ready || u->status == UnitStatus::Showing) return;
  u->status = UnitStatus::Loading;
  uint64_t gen = ++u->generation;
  DrawFault(*u);
  AdFault fault = FaultOf(*u);
  // Later loads of the unit are ignored too, until Remove sets it back to Idle.
  if (fault == AdFault::NeverCallsBack) return;  // stays loading: the game has to cope with silence
  // An override of 0 is a real rate, so the test is for >= 0 and a negative value means none.
  float fill = fillOverride_ >= 0 ? fillOverride_ : u->settings.fillRate;
  bool filled = fault != AdFault::NoFill && random_.Chance(fill);
  // The unit's state changes when the answer is due; a late or second copy only repeats the callback.
  Post(u->settings.loadLatency, [u, gen, filled] {
    if (u->generation != gen || u->status != UnitStatus::Loading) return;
    u->status = filled ? UnitStatus::Ready : UnitStatus::Failed;
  });
  AdInfo info = InfoOf(*u);
  Deliver(*u, u->settings.loadLatency, [this, info, filled] {
    if (filled) {
      if (callbacks_.loaded) callbacks_.loaded(info);
    } else if (callbacks_.loadFailed) {
      callbacks_.loadFailed(info.unitId, "no fill");
    }
  });
}

bool AdNetwork::IsReady(const std::string& id) const {
  const UnitState* u = State(id);
  return u && u->status == UnitStatus::Ready;
}

UnitStatus AdNetwork::Status(const std::string& id) const {
  const UnitState* u = State(id);
  return u ? u->status : UnitStatus::Idle;
}

// True means the show was accepted, not that the ad came up: a failure drawn below still returns
// true and is reported through showFailed.
bool AdNetwork::Show(const std::string& id, const std::string& placement) {
  UnitState* u = State(id);
  if (!u || u->status != UnitStatus::Ready) {
    AdInfo info;
    if (u) info = InfoOf(*u);
    info.unitId = id;
    info.placement = placement;
    Post(0, [this, info] {
      if (callbacks_.showFailed) callbacks_.showFailed(info, "not ready");
    });
    return false;
  }
  u->placement = placement;
  ++u->generation;
  DrawFault(*u);
  AdInfo info = InfoOf(*u);
  if (FaultOf(*u) == AdFault::FailsToShow || random_.Chance(u->settings.showFailureRate)) {
    u->status = UnitStatus::Idle;  // the fill is spent
    Deliver(*u, 0, [this, info] {
      if (callbacks_.showFailed) callbacks_.showFailed(info, "failed to show");
    });
    return true;
  }
  u->status = UnitStatus::Showing;
  // Indexed by the enum value; shown_ has six slots for the six formats, so a new format needs a
  // larger array.
  ++shown_[static_cast<int>(u->settings.format)];
  u->countdown = u->settings.duration;
  u->rewardEarned = false;
  if (IsFullScreen(u->settings.format)) fullScreenStack_.push_back(id);
  if (view_) view_->Open(u->settings, placement);
  Deliver(*u, 0, [this, info] {
    if (callbacks_.shown) callbacks_.shown(info);
    if (callbacks_.revenuePaid) callbacks_.revenuePaid(info);
  });
  return true;
}

// Back in Ready, the unit can be shown again without a load; that next Show counts and pays as a
// new impression.
void AdNetwork::Hide(const std::string& id) {
  UnitState* u = State(id);
  if (!u || u->status != UnitStatus::Showing || IsFullScreen(u->settings.format)) return;
  u->status = UnitStatus::Ready;
  if (view_) view_->Close(id);
}

void AdNetwork::Remove(const std::string& id) {
  UnitState* u = State(id);
  if (!u) return;
  if (u->status == UnitStatus::Showing && IsFullScreen(u->settings.format)) return;  // the player closes those
  // Makes a load timer still under way stale, so it cannot turn the removed unit Ready.
  ++u->generation;
  u->status = UnitStatus::Idle;
  if (view_) view_->Close(id);
}

bool AdNetwork::IsFullScreenShowing() const { return !fullScreenStack_.empty(); }

float AdNetwork::CountdownLeft() const {
  if (fullScreenStack_.empty()) return 0;
  const UnitState* u = State(fullScreenStack_.back());
  return u ? std::max(0.0f, u->countdown) : 0;
}

bool AdNetwork::CloseFullScreen() {
  if (fullScreenStack_.empty()) return false;
  UnitState* u = State(fullScreenStack_.back());
  if (!u) return false;
  // An interstitial keeps its close button back until the countdown ends; a video may be closed at
  // any time, forfeiting the reward.
  if (u->settings.format == AdFormat::Interstitial && u->countdown > 0) return false;
  FinishFullScreen(*u);
  return true;
}

// Reached from CloseFullScreen and, for a splash, from Tick. It erases by id instead of popping
// the top, because a splash may run out beneath another ad.
void AdNetwork::FinishFullScreen(UnitState& u) {
  fullScreenStack_.erase(std::remove(fullScreenStack_.begin(), fullScreenStack_.end(), u.settings.id),
                         fullScreenStack_.end());
  u.status = UnitStatus::Idle;
  ++u.generation;
  if (view_) view_->Close(u.settings.id);
  AdInfo info = InfoOf(u);
  bool rewarded = u.rewardEarned;
  // Counted here and not in the callback, so under Twice the reward is reported twice but counted
  // once.
  rewards_ += rewarded ? 1 : 0;
  // Closing draws no new fault, so in a soak run the one drawn by Show shapes this answer too. The
  // reward goes out before the close.
  Deliver(u, 0, [this, info, rewarded] {
    if (rewarded && callbacks_.rewarded) callbacks_.rewarded(info);
    if (callbacks_.closed) callbacks_.closed(info);
  });
}

bool AdNetwork::Close(const std::string& id) {
  UnitState* u = State(id);
  if (!u || u->status != UnitStatus::Showing || IsFullScreen(u->settings.format)) return false;
  u->status = UnitStatus::Idle;  // the fill is spent
  ++u->generation;
  if (view_) view_->Close(id);
  AdInfo info = InfoOf(*u);
  Deliver(*u, 0, [this, info] {
    if (callbacks_.closed) callbacks_.closed(info);
  });
  return true;
}

// Uses Post directly, so a unit's fault does not touch clicks; the ad stays open.
bool AdNetwork::Click(const std::string& id) {
  UnitState* u = State(id);
  if (!u || u->status != UnitStatus::Showing) return false;
  AdInfo info = InfoOf(*u);
  Post(0, [this, info] {
    if (callbacks_.clicked) callbacks_.clicked(info);
  });
  return true;
}

void AdNetwork::Tick(float dt) {
  time_ += std::max(0.0f, dt);
  // Walks a copy because FinishFullScreen erases from the stack. Ads beneath the top one count
  // down as well.
  for (const std::string& id : std::vector<std::string>(fullScreenStack_)) {
    UnitState* u = State(id);
    if (!u) continue;
    u->countdown -= dt;
    if (u->countdown <= 0) {
      u->countdown = 0;
      // The video stays up until the player closes it. Closing with 2 s left finds this flag false
      // and sends closed without rewarded.
      if (u->settings.format == AdFormat::Rewarded) u->rewardEarned = true;
    }
    if (view_) view_->SetCountdown(id, u->countdown);
    if (u->countdown <= 0 && u->settings.format == AdFormat::Splash) FinishFullScreen(*u);
  }
  // Due callbacks in the order they were posted; ones they post wait for a later tick.
  std::vector<Pending> due;
  // Due entries leave pending_ before the first one runs: a callback that calls Load or Show
  // appends to pending_, which could invalidate a loop over it.
  auto split = std::stable_partition(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.at > time_; });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
  pending_.erase(split, pending_.end());
  // Sorts by posting order, not due time: if one long frame passes both, a callback due at 0.8 s
  // but posted first runs before one due at 0.5 s.
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.order < b.order; });
  for (auto& p : due) p.fn();
}

}  // namespace engine::ads
