#pragma once
// What shop offers grant, and the holders that decide how an offer is paid for: coins, one rewarded
// video, a number of rewarded videos, or free once per period.

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "economy/currency.h"
#include "engine/core/event.h"
#include "startup/save/save_object.h"

class Reward {
 public:
  virtual ~Reward() = default;
  virtual void Init() {}
  virtual void ApplyReward() = 0;
  // True when the offer should be hidden (e.g. already owned).
  virtual bool CheckDisableState() const { return false; }
  // What the offer shows for this reward ("x100", "1hrs").
  virtual std::string Text() const { return ""; }
};

class CurrencyReward : public Reward {
 public:
  CurrencyType currencyType = CurrencyType::Coins;
  int amount = 0;
  std::string textFormating = "x{0}";
  bool formatTheNumber = true;
  void ApplyReward() override;
  std::string Text() const override;
};

class LivesReward : public Reward {
 public:
  int livesAmount = 1;
  void ApplyReward() override;
  std::string Text() const override;
};

class LivesInfiniteModeReward : public Reward {
 public:
  float durationInMinutes = 60;
  std::string durationFormat = "{hh}hrs";
  void ApplyReward() override;
  std::string Text() const override;
};

// The duration text rule: {ss} {mm} {hh} total whole seconds, minutes, hours; {s} {m} {h} components.
std::string GetFormatedTime(float durationInMinutes, const std::string& formatRule);

class RewardsHolder {
 public:
  virtual ~RewardsHolder() = default;
  std::vector<std::unique_ptr<Reward>> rewards;
  engine::Event<> rewardReceived;
  void InitializeComponents();
  void ApplyRewards();
  bool AnyDisabled() const;

 protected:
  // Video results arrive on a later frame; they reach the holder only while it still exists.
  std::weak_ptr<bool> Alive() const { return alive_; }

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Bought once with a currency; "CurrencyProduct_<id>" keeps whether it was.
class CurrencyRewardsHolder : public RewardsHolder {
 public:
  struct Save : ISaveObject {
    bool purchased = false;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(Save, purchased)
  };
  std::string rewardID;
  CurrencyType currencyType = CurrencyType::Coins;
  int price = 0;
  bool disableAfterPurchase = false;
  void Open();
  bool CanBuy() const;
  // Spends the price and grants; answers whether it did.
  bool Purchase();
  bool IsDisabled() const;

 private:
  Save* save = nullptr;
};

// Granted for one watched rewarded video.
class AdsRewardsHolder : public RewardsHolder {
 public:
  std::string rewardID;
  // Asks for the video; grants when it was watched.
  void Watch(std::function<void(bool)> done = nullptr);
};

// Granted after rewardRequireCount watched videos; "TimerProduct_<id>" keeps the count.
class MultipleAdsRewardsHolder : public RewardsHolder {
 public:
  struct Save : ISaveObject {
    int count = 0;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(Save, count)
  };
  std::string saveID = "uniqueTimerSaveID";
  int rewardRequireCount = 100;
  void Open();
  void Watch(std::function<void(bool)> done = nullptr);
  // "watched/required".
  std::string CountText() const;
  int Count() const { return save ? save->count : 0; }

 private:
  Save* save = nullptr;
};

// Free once per period of wall-clock time; "TimerProduct_<id>" keeps the last claim.
class TimerRewardsHolder : public RewardsHolder {
 public:
  static constexpr const char* DEFAULT_BUTTON_TEXT = "FREE";
  struct Save : ISaveObject {
    int64_t claimedAt = 0;  // wall-clock milliseconds since the Unix epoch, 0 = never
    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(Save, claimedAt)
  };
  std::string saveID = "uniqueTimerSaveID";
  int timerDurationInMinutes = 60;
  void Open();
  bool IsFree() const;
  // "FREE", or the time left as h:mm:ss / mm:ss.
  std::string TimerText() const;
  bool Claim();

 private:
  int64_t Remaining() const;
  Save* save = nullptr;
};
