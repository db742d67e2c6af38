#pragma once
// Loads the language tables (JSON or CSV text assets, optionally DES-encrypted) into one map from text
// id to ten translations, picks the active language and tells the registered components when it
// changes. A game-text table by id is one more path in LanguagePaths.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/singleton_component.h"
#include "framework/localisation/language_type.h"

class ILanguage {
 public:
  virtual ~ILanguage() = default;
  virtual void NotifyLanguageChanged() = 0;
};

class LanguageManager : public engine::SingletonComponent<LanguageManager> {
 public:
  std::vector<std::string> LanguagePaths;  // asset paths of the tables
  bool IsJosnConfig = true;
  bool isEncrypt = false;
  // The key text given to the decryption; empty takes the deployment's (FrameworkKeys).
  std::string encryptKey;
  int ConfigDataValidRow = 2;
  std::string ConfigDataSeparator = "////////";
  bool IsDebugMode = false;
  bool IsLogOn = false;
  bool IsChangeBySystem = false;
  // Fonts that draw a language (labels keep their own font for the others).
  std::map<LanguageType, std::string> languageFonts = {
      {LanguageType::SimplifiedChinese, "fonts/NotoSansCJKsc-Bold-subset.otf"},
      {LanguageType::TraditionalChinese, "fonts/NotoSansCJKtc-Bold-subset.otf"}};
  // The platform's locale ("zh-TW", "de" ...); tests replace it.
  std::function<std::string()> systemLanguage;

  void Register(ILanguage* languageBehaviour);
  void UnRegister(ILanguage* languageBehaviour);
  bool GetLanguageText(const std::string& key, std::string& output) const;
  void SetActiveLanguage(LanguageType type, bool forceUpdate = false);
  LanguageType ActiveLanguageType() const { return activeLanguageType; }
  // Sets the language named by regionName when it is a language name.
  void NotifyAllLanaguageChange(const std::string& regionName);
  // Adds a JSON table at run time; ids already present keep their texts.
  void UpdateLanguage(const std::string& jsonStr);
  void RegisterLanguageData(const std::string& key, LanguageDataTable languageDataTable);
  const std::map<std::string, LanguageDataTable>& Table() const { return languageTableDict; }
  // The font for a language, or empty when labels keep their own.
  std::string FontFor(LanguageType type) const {
    auto it = languageFonts.find(type);
    return it == languageFonts.end() ? std::string() : it->second;
  }

  // The language a platform locale selects: Chinese and simplified Chinese -> SimplifiedChinese,
  // traditional Chinese (Hant, TW, HK, MO) -> TraditionalChinese, anything else -> English.
  static LanguageType LanguageForLocale(const std::string& locale);

  // Loads the tables (done when the manager wakes; call again after changing the settings).
  void Init();
  void Start() override;

 protected:
  void OnSingletonAwake() override { Init(); }

 private:
  void LoadText(const std::string& path, const std::string& text);
  void NotifyAll();

  std::vector<ILanguage*> languageBehaviours;
  std::map<std::string, LanguageDataTable> languageTableDict;
  LanguageType activeLanguageType = LanguageType::English;
};
