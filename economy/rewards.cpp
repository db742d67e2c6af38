/*
 * Grants what an offer holds and decides when a holder may grant it. Each way of paying ends in
 * RewardsHolder::ApplyRewards, which runs the rewards in list order and then fires rewardReceived.
 * Holders with a save record have to be opened first, since Open fetches the record that later
 * calls read and write; without it no claim or purchase is remembered and the video count does not
 * advance. After changing a record they ask SaveController for a save.
 */
#include "economy/rewards.h"

#include <algorithm>
#include <cmath>

#include "ads/ads_manager.h"
#include "economy/currency_controller.h"
#include "engine/core/runtime.h"
#include "engine/ui/format.h"
#include "lives/lives_system.h"
#include "startup/save/save_controller.h"

using namespace engine;

namespace {
int64_t NowMs() {
  auto t = Runtime::Current().wallClock().UtcNow();
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}
}  // namespace

void CurrencyReward::ApplyReward() { CurrencyController::Add(currencyType, amount); }
std::string CurrencyReward::Text() const {
  std::string number = formatTheNumber ? CurrencyHelper::Format(amount) : std::to_string(amount);
  return Format(textFormating.empty() ? "{0}" : textFormating, number);
}

void LivesReward::ApplyReward() { LivesSystem::AddLife(livesAmount, true); }
std::string LivesReward::Text() const { return "+" + std::to_string(livesAmount); }

void LivesInfiniteModeReward::ApplyReward() { LivesSystem::EnableInfiniteMode(durationInMinutes * 60.0); }
std::string LivesInfiniteModeReward::Text() const { return GetFormatedTime(durationInMinutes, durationFormat); }

std::string GetFormatedTime(float durationInMinutes, const std::string& rule) {
  // Fractions of a second are dropped first, and every token is computed from this one total. 90
  // minutes give 5400: {ss} 5400, {mm} 90, {hh} 1, and as components {h} 1, {m} 30, {s} 0. Hours
  // have no larger unit to wrap into, so {h} equals {hh}.
  auto total = static_cast<long long>(durationInMinutes * 60.0f);
  std::string s = rule;
  ReplaceAll(s, "{ss}", std::to_string(total));
  ReplaceAll(s, "{mm}", std::to_string(total / 60));
  ReplaceAll(s, "{hh}", std::to_string(total / 3600));
  ReplaceAll(s, "{s}", std::to_string(total % 60));
  ReplaceAll(s, "{m}", std::to_string(total / 60 % 60));
  ReplaceAll(s, "{h}", std::to_string(total / 3600));
  return s;
}

void RewardsHolder::InitializeComponents() {
  for (auto& r : rewards) r->Init();
}

void RewardsHolder::ApplyRewards() {
  for (auto& r : rewards) r->ApplyReward();
  rewardReceived.Invoke();
}

bool RewardsHolder::AnyDisabled() const {
  return std::any_of(rewards.begin(), rewards.end(), [](const auto& r) { return r->CheckDisableState(); });
}

void CurrencyRewardsHolder::Open() {
  InitializeComponents();
  save = SaveController::GetSaveObject<Save>("CurrencyProduct_" + rewardID);
}

// The saved flag counts only with disableAfterPurchase, though Purchase sets it for repeatable
// offers too. A single disabled reward, such as a skin already owned, disables the whole offer.
bool CurrencyRewardsHolder::IsDisabled() const {
  return (disableAfterPurchase && save && save->purchased) || AnyDisabled();
}

bool CurrencyRewardsHolder::CanBuy() const { return !IsDisabled() && CurrencyController::HasAmount(currencyType, price); }

bool CurrencyRewardsHolder::Purchase() {
  if (!CanBuy()) return false;
  CurrencyController::Substract(currencyType, price);
  ApplyRewards();
  if (save) save->purchased = true;
  SaveController::MarkAsSaveIsRequired();
  return true;
}

void AdsRewardsHolder::Watch(std::function<void(bool)> done) {
  AdsManager::ShowRewardBasedVideo([this, alive = Alive(), done](bool watched) {
    // The holder may be destroyed before the result arrives, so the token is tested before any
    // member is touched; done is not called in that case.
    if (alive.expired()) return;
    if (watched) ApplyRewards();
    if (done) done(watched);
  });
}

void MultipleAdsRewardsHolder::Open() {
  InitializeComponents();
  save = SaveController::GetSaveObject<Save>("TimerProduct_" + saveID);
}

void MultipleAdsRewardsHolder::Watch(std::function<void(bool)> done) {
  AdsManager::ShowRewardBasedVideo([this, alive = Alive(), done](bool watched) {
    if (alive.expired()) return;
    if (watched && save) {
      save->count += 1;
      // With rewardRequireCount 3 the count goes 1, 2, then back to 0 as the rewards are granted.
      // Clearing it first means rewardReceived listeners already read 0/3.
      if (save->count >= rewardRequireCount) {
        save->count = 0;
        ApplyRewards();
      }
      SaveController::MarkAsSaveIsRequired();
    }
    if (done) done(watched);
  });
}

std::string MultipleAdsRewardsHolder::CountText() const { return Format("{0}/{1}", Count(), rewardRequireCount); }

void TimerRewardsHolder::Open() {
  InitializeComponents();
  save = SaveController::GetSaveObject<Save>("TimerProduct_" + saveID);
}

int64_t TimerRewardsHolder::Remaining() const {
  if (!save || save->claimedAt == 0) return 0;
  // Widened before multiplying: as a 32-bit int, anything above 35,791 minutes would overflow. For
  // 60 minutes the period is 3,600,000 ms, and a claim made 600,000 ms ago leaves 3,000,000.
  int64_t period = static_cast<int64_t>(timerDurationInMinutes) * 60 * 1000;
  int64_t elapsed = NowMs() - save->claimedAt;
  // A clock moved back before the claim counts as the claim just made: no wait longer than a period.
  if (elapsed < 0) elapsed = 0;
  return std::max<int64_t>(0, period - elapsed);
}

bool TimerRewardsHolder::IsFree() const { return Remaining() <= 0; }

std::string TimerRewardsHolder::TimerText() const {
  int64_t ms = Remaining();
  if (ms <= 0) return DEFAULT_BUTTON_TEXT;
  // Rounded up so the text does not reach zero while a wait remains: 200 ms shows as one second.
  // The format is chosen from the rounded value, so 3,599,500 ms becomes 3600 and is shown with
  // hours.
  double seconds = std::ceil(static_cast<double>(ms) / 1000.0);
  return FormatTimeSpan(seconds, seconds >= 3600 ? "h\\:mm\\:ss" : "mm\\:ss");
}

bool TimerRewardsHolder::Claim() {
  if (!IsFree()) return false;
  // Stamped before the rewards run, so a rewardReceived listener that asks IsFree already sees the
  // new wait.
  if (save) save->claimedAt = NowMs();
  ApplyRewards();
  SaveController::MarkAsSaveIsRequired();
  return true;
}
