/*
 * Carries a currency database from construction to start-up, where CreateComponent passes it to
 * the controller.
 */
#pragma once
// Start-up module "Currencies": opens the saved balances of the currency database.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "economy/currency_controller.h"
#include "startup/init/init_module.h"

namespace engine {
class DataFile;
}

class CurrencyInitModule : public InitModule {
 public:
  // Set up with the default balances, so a module built without data still works; FromData may
  // replace it, which must happen before CreateComponent runs.
  std::shared_ptr<CurrencyDatabase> currenciesDatabase = CurrencyDatabase::Default();
  std::string ModuleName() const override { return "Currencies"; }
  RegisterModule Info() const override { return {"Currencies", false, 0}; }
  void CreateComponent() override { CurrencyController::Init(currenciesDatabase); }
  static std::unique_ptr<InitModule> FromData(const engine::DataFile& f, const nlohmann::json& node,
                                              const std::string& where);
};
