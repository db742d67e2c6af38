/*
 * Builds the start-up module from a data node, turning its list of currencies into a database that
 * the module later hands to CurrencyController.
 */
#include "economy/currency_init_module.h"

#include "engine/data/data_file.h"

std::unique_ptr<InitModule> CurrencyInitModule::FromData(const engine::DataFile& f, const nlohmann::json& node,
                                                         const std::string& where) {
  auto m = std::make_unique<CurrencyInitModule>();
  // A list replaces the built-in database as a whole, even when it is empty; without one the
  // module keeps its default.
  if (const nlohmann::json* list = f.Array(node, where, "currencies")) {
    m->currenciesDatabase = std::make_shared<CurrencyDatabase>();
    int i = 0;
    for (const nlohmann::json& entry : *list) {
      std::string at = where + ".currencies[" + std::to_string(i++) + "]";
      Currency c;
      int type = 0;
      f.Read(entry, at, "currencyType", type);
      // Any number other than 1 counts as coins, including the 0 that type starts with.
      c.currencyType = type == 1 ? CurrencyType::Money : CurrencyType::Coins;
      f.Read(entry, at, "defaultAmount", c.defaultAmount);
      f.Read(entry, at, "defaultMoneyAmount", c.defaultMoneyAmount);
      f.Read(entry, at, "displayAlways", c.displayAlways);
      if (const nlohmann::json* cloud = f.Object(entry, at, "floatingCloud")) {
        f.Read(*cloud, at + ".floatingCloud", "addToCloud", c.floatingCloud.addToCloud);
        f.Read(*cloud, at + ".floatingCloud", "radius", c.floatingCloud.radius);
      }
      // The icon is not read here, so it stays null and the floating cloud falls back to the coin
      // icon.
      m->currenciesDatabase->currencies.push_back(std::move(c));
    }
  }
  return m;
}
