#pragma once
// The skin store's authored catalogue: tabs and products, each product selling one skin for coins or
// for a number of watched rewarded videos.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/currency.h"
#include "engine/core/math.h"
#include "startup/save/save_object.h"

class AbstractSkinDatabase;
namespace engine {
class DataFile;
}

enum class SkinTab { Planks = 0 };
enum class PreviewType { Preview_2D = 0, Preview_3D = 1 };

struct TabData {
  std::string uniqueId;
  // Text id of the tab's label.
  std::string name;
  bool isActive = true;
  SkinTab type = SkinTab::Planks;
  PreviewType previewType = PreviewType::Preview_2D;
  engine::Color backgroundColor = engine::Color::White();
  engine::Color panelColor = engine::Color::White();
  engine::Color tabActiveColor = engine::Color::White();
  engine::Color tabDisabledColor = engine::Color::White();
  engine::Color productBackgroundColor = engine::Color::White();
};

// A product's save record, key "Skin Store Product :" + uniqueId.
struct SkinStoreProductSave : ISaveObject {
  int rewardedVideoWatchedAmount = 0;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(SkinStoreProductSave, rewardedVideoWatchedAmount)
};

struct SkinStoreProductData {
  enum class PurchaseType { InGameCurrency = 0, RewardedVideo = 1 };
  static constexpr const char* SAVE_PREFIX = "Skin Store Product :";

  std::string uniqueId;
  int id = 0;
  int tabId = 0;
  bool isDummy = false;
  // Text id of the product's name.
  std::string name;
  std::string skinId;
  PurchaseType purchaseType = PurchaseType::InGameCurrency;
  CurrencyType currency = CurrencyType::Coins;
  int cost = 1;

  int RewardedVideoWatchedAmount() const { return save ? save->rewardedVideoWatchedAmount : 0; }
  void AddWatchedVideo();
  // Opens the save record (a record of its own without a loaded save store).
  void OpenSave();

 private:
  SkinStoreProductSave* save = nullptr;
  SkinStoreProductSave ownSave;
};

struct SkinStoreDatabase {
  std::vector<TabData> tabs;
  std::vector<std::shared_ptr<SkinStoreProductData>> products;
  int coinsForAdsAmount = 0;
  CurrencyType currencyForAds = CurrencyType::Coins;
  std::vector<SkinTab> TabTypes;

  // Tabs with their products in product order, ordered by each tab's first product; a tab without
  // products has no entry. Opens every product's save record.
  std::vector<std::pair<const TabData*, std::vector<SkinStoreProductData*>>> Init();

  // Reads a catalogue (asset-relative or absolute path); problems are logged and what can be read is
  // kept.
  static SkinStoreDatabase LoadFile(const std::string& path);
  static SkinStoreDatabase Load(const engine::DataFile& f);
};

// What is wrong with a catalogue against the skins it sells (empty when nothing): the first tab and
// every active tab own a product, the first product of each tab kind is real, every product names an
// existing skin, tab indices are in range, skin ids are unique and their hashes distinct.
std::vector<std::string> CatalogueProblems(const SkinStoreDatabase& db,
                                           const std::vector<std::shared_ptr<AbstractSkinDatabase>>& skins);
