#pragma once
// Registry of the game's currencies and their saved balances. Every change of a balance marks the
// save store dirty; coin changes raise the currency's change event before the call returns.

#include <memory>

#include "economy/currency.h"

class CurrencyController {
 public:
  // Opens the saved balances (new ones start at the defaults). Later calls are ignored.
  static void Init(std::shared_ptr<CurrencyDatabase> database);
  static bool IsInitialized();
  static std::vector<Currency>* Currencies();
  // Null for a type the database lacks.
  static Currency* GetCurrency(CurrencyType type);

  static int Get(CurrencyType type);
  static bool HasAmount(CurrencyType type, int amount);
  static void Set(CurrencyType type, int amount);
  static void Add(CurrencyType type, int amount);
  // No check: callers test HasAmount first.
  static void Substract(CurrencyType type, int amount);
  // Adds to the money balance; raises no event.
  static void AddMoney(CurrencyType type, float amount);
  // The money balance rounded to cents, halves to even.
  static float GetMoneyAmount();

  // Adds or removes a handler on every currency's change event.
  static void SubscribeGlobalCallback(const CurrencyCallback& callback);
  static void UnsubscribeGlobalCallback();
  static void UnloadStatic();
};

namespace CurrencyHelper {
// Short amounts for counters: 999, 1K, 1.05K, 12.3K, 123K, 1M, 1.2B ...
std::string Format(int value);
// The suffix of k thousands ("" for k outside 0..5).
std::string GetDigits(int index);
}  // namespace CurrencyHelper
