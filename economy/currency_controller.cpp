/*
 * Keeps the currency registry of the current runtime: a shared database, an index from type to
 * position in it, and a flag that admits one Init until UnloadStatic. Init has to come first,
 * since it binds currencies to their save records; before it, lookups give null, balances read 0
 * and changes do nothing. Integer changes go through GetCurrency to the save record and then
 * through Changed, which notifies listeners. The money balance is a separate float that bypasses
 * the event.
 */
#include "economy/currency_controller.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "startup/save/save_controller.h"

using namespace engine;

namespace {
struct CurrencyState {
  std::shared_ptr<CurrencyDatabase> database;
  // Holds positions in the database's vector. GetCurrency turns them into pointers that panels and
  // globalIds keep, so the vector must not grow or be reordered after Init.
  std::map<CurrencyType, size_t> link;
  bool isInitialized = false;
  std::vector<std::pair<Currency*, int>> globalIds;
};
CurrencyState& CurrentCurrencyState() { return Runtime::Current().Static<CurrencyState>(); }

// Called after the new balance is written, so handlers already read the new amount.
void Changed(Currency& c, int difference) {
  SaveController::MarkAsSaveIsRequired();
  c.OnCurrencyChanged.Invoke(c, difference);
}
}  // namespace

const char* CurrencyTypeName(CurrencyType type) { return type == CurrencyType::Money ? "Money" : "Coins"; }

std::string Currency::AmountFormatted() const { return CurrencyHelper::Format(Amount()); }

std::shared_ptr<CurrencyDatabase> CurrencyDatabase::Default() {
  auto db = std::make_shared<CurrencyDatabase>();
  db->currencies.resize(2);
  db->currencies[0].currencyType = CurrencyType::Coins;
  db->currencies[0].defaultAmount = 100;
  db->currencies[0].displayAlways = true;
  db->currencies[0].floatingCloud.addToCloud = true;
  db->currencies[1].currencyType = CurrencyType::Money;
  return db;
}

void CurrencyController::Init(std::shared_ptr<CurrencyDatabase> database) {
  auto& s = CurrentCurrencyState();
  // A null database leaves the flag unset, so a later call can still initialise the registry.
  if (s.isInitialized || !database) return;
  s.database = std::move(database);
  s.link.clear();
  for (size_t j = 0; j < s.database->currencies.size(); ++j) {
    Currency& c = s.database->currencies[j];
    // The first entry of a type keeps the index; a duplicate is logged but still bound to the
    // record under the same key.
    if (s.link.count(c.currencyType))
      Log::Error(std::string("[Currency Syste]: Currency with type ") + CurrencyTypeName(c.currencyType) +
                 " added to database twice!");
    else
      s.link[c.currencyType] = j;
    c.save = SaveController::GetSaveObject<Currency::Save>("currency:" +
                                                           std::to_string(static_cast<int>(c.currencyType)));
    if (!c.save) continue;
    // Only the -1 mark is replaced: a new coin record becomes 100 with the default database, while
    // a saved 0 stays 0.
    if (c.save->amount == -1) c.save->amount = c.defaultAmount;
    if (c.save->moneyAmount == -1.0f) c.save->moneyAmount = c.defaultMoneyAmount;
  }
  s.isInitialized = true;
}

bool CurrencyController::IsInitialized() { return CurrentCurrencyState().isInitialized; }

std::vector<Currency>* CurrencyController::Currencies() {
  auto& s = CurrentCurrencyState();
  return s.database ? &s.database->currencies : nullptr;
}

Currency* CurrencyController::GetCurrency(CurrencyType type) {
  auto& s = CurrentCurrencyState();
  auto it = s.link.find(type);
  return it == s.link.end() ? nullptr : &s.database->currencies[it->second];
}

int CurrencyController::Get(CurrencyType type) {
  Currency* c = GetCurrency(type);
  return c ? c->Amount() : 0;
}

bool CurrencyController::HasAmount(CurrencyType type, int amount) { return Get(type) >= amount; }

void CurrencyController::Set(CurrencyType type, int amount) {
  if (Currency* c = GetCurrency(type)) {
    c->SetAmount(amount);
    // A plain set reports a difference of 0, whatever the old balance was, so handlers must read
    // the amount itself.
    Changed(*c, 0);
  }
}

void CurrencyController::Add(CurrencyType type, int amount) {
  if (Currency* c = GetCurrency(type)) {
    c->SetAmount(c->Amount() + amount);
    Changed(*c, amount);
  }
}

void CurrencyController::Substract(CurrencyType type, int amount) {
  if (Currency* c = GetCurrency(type)) {
    c->SetAmount(c->Amount() - amount);
    Changed(*c, -amount);
  }
}

void CurrencyController::AddMoney(CurrencyType type, float amount) {
  if (Currency* c = GetCurrency(type)) {
    c->SetMoneyAmount(c->MoneyAmount() + amount);
    SaveController::MarkAsSaveIsRequired();
  }
}

float CurrencyController::GetMoneyAmount() {
  Currency* c = GetCurrency(CurrencyType::Money);
  if (!c) return 0;
  // Scaled in double to whole cents and back: 0.125 becomes 12.5, then 12, then 0.12, while 0.375
  // ends as 0.38.
  return static_cast<float>(std::nearbyint(static_cast<double>(c->MoneyAmount()) * 100.0) / 100.0);
}

void CurrencyController::SubscribeGlobalCallback(const CurrencyCallback& callback) {
  auto* list = Currencies();
  if (!list) return;
  for (Currency& c : *list) CurrentCurrencyState().globalIds.emplace_back(&c, c.OnCurrencyChanged.Add(callback));
}

// Takes no handle: it removes the handlers of all earlier SubscribeGlobalCallback calls together.
void CurrencyController::UnsubscribeGlobalCallback() {
  auto& s = CurrentCurrencyState();
  for (auto& [c, id] : s.globalIds) c->OnCurrencyChanged.Remove(id);
  s.globalIds.clear();
}

void CurrencyController::UnloadStatic() {
  auto& s = CurrentCurrencyState();
  s.globalIds.clear();
  s.database.reset();
  s.link.clear();
  s.isInitialized = false;
}

namespace CurrencyHelper {

std::string GetDigits(int index) {
  static const char* const DIGITS[] = {"", "K", "M", "B", "T", "Qa"};
  return index < 0 || index >= 6 ? "" : DIGITS[index];
}

std::string Format(int value) {
  if (value < 1000) return std::to_string(value);
  double x = value;
  int k = 0;
  // 1234567 is divided twice, leaving 1.234567 with k = 2, which prints as "1.23M".
  while (x >= 1000) {
    x /= 1000;
    ++k;
  }
  char buf[32];
  std::string text;
  if (x >= 100) {
    // Three whole digits are cut, not rounded: 999999 gives 999.999 and prints as "999K".
    text = std::to_string(static_cast<int>(x));
  } else if (x >= 10) {
    std::snprintf(buf, sizeof buf, "%.1f", x);
    text = buf;
    // Drops the point along with the zero: 12000 gives "12.0", then "12K".
    if (text.back() == '0') text.resize(text.size() - 2);
  } else {
    std::snprintf(buf, sizeof buf, "%.2f", x);
    text = buf;
    // Trailing zeros go one at a time: 1050 keeps "1.05", 1200 shrinks from "1.20" to "1.2", and
    // 2000 from "2.00" to "2".
    if (text.back() == '0') {
      text.pop_back();
      if (text.back() == '0') text.resize(text.size() - 2);
    }
  }
  return text + GetDigits(k);
}

}  // namespace CurrencyHelper
