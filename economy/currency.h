#pragma once
// One currency of the game (coins or money): its authored defaults and icon, the saved balance and
// the change event the coin counters listen to.

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/event.h"
#include "engine/render/sprite.h"
#include "startup/save/save_object.h"

enum class CurrencyType { Coins = 0, Money = 1 };

// "Coins" or "Money": the name a currency's fly effect is registered under.
const char* CurrencyTypeName(CurrencyType type);

class Currency;
using CurrencyCallback = std::function<void(Currency& currency, int difference)>;

struct FloatingCloudCase {
  bool addToCloud = false;
  float radius = 200;
};

class Currency {
 public:
  // The saved record "currency:<type number>"; -1 means never set.
  struct Save : ISaveObject {
    int amount = -1;
    float moneyAmount = -1.0f;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(Save, amount, moneyAmount)
  };

  CurrencyType currencyType = CurrencyType::Coins;
  int defaultAmount = 0;
  float defaultMoneyAmount = 0;
  engine::SpritePtr icon;
  bool displayAlways = false;
  FloatingCloudCase floatingCloud;

  engine::Event<Currency&, int> OnCurrencyChanged;
  Save* save = nullptr;

  int Amount() const { return save ? save->amount : 0; }
  void SetAmount(int v) {
    if (save) save->amount = v;
  }
  float MoneyAmount() const { return save ? save->moneyAmount : 0; }
  void SetMoneyAmount(float v) {
    if (save) save->moneyAmount = v;
  }
  std::string AmountFormatted() const;
};

struct CurrencyDatabase {
  std::vector<Currency> currencies;
  // Coins and money with the game's starting balances.
  static std::shared_ptr<CurrencyDatabase> Default();
};
