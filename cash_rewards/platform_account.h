#pragma once
// The cash-reward record "PlatformAccount": the payout account the player typed in and the
// money-gift progress. It is plain local data: nothing reads it but the cash pages, nothing sends it.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "startup/init/init_module.h"
#include "startup/save/save_object.h"

namespace engine {
class DataFile;
}

enum class PlatformType { PayPal = 0, CashApp = 1, Amazon = 2, VISA = 3, GooglePlay = 4, MasterCard = 5 };
constexpr int PLATFORM_TYPE_COUNT = 6;
// The platform's name, which is also the text shown for it.
const char* PlatformTypeName(PlatformType type);

struct PlatformAccountSave : ISaveObject {
  int Type = 0;
  bool IsNewAwardSpin = true;
  std::string Address;
  std::string Name;
  int AwardExp = 0;
  int LuckyRewardExp = 0;

  // Empties the account; the gift progress stays.
  void ResetSave();
  PlatformType Platform() const;

  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(PlatformAccountSave, Type, IsNewAwardSpin, Address, Name, AwardExp,
                                              LuckyRewardExp)
};

class PlatformAccountController {
 public:
  static constexpr const char* SAVE_KEY = "PlatformAccount";
  // Opens the record from the save store (which must be up).
  static void Init();
  // Null before Init or without a save store.
  static PlatformAccountSave* Save();
  static void UnloadStatic();
};

// Start-up module "Platform Account".
class PlatformAccountModule : public InitModule {
 public:
  RegisterModule Info() const override { return {"Platform Account", false, 0}; }
  void CreateComponent() override { PlatformAccountController::Init(); }
  static std::unique_ptr<InitModule> FromData(const engine::DataFile&, const nlohmann::json&, const std::string&) {
    return std::make_unique<PlatformAccountModule>();
  }
};
