/*
 * Fills one map of translations from the configured assets, then chooses a language and tells the
 * registered components. Init reads, optionally decrypts and parses each path through LoadText and
 * finishes in SetActiveLanguage. GetLanguageText then uses the active language's number as an
 * index into the row of the id. Rows are inserted with emplace throughout, so the first text for
 * an id stays, and running Init again adds new ids without replacing old ones.
 */
#include "framework/localisation/language_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/platform/asset_path.h"
#include "engine/platform/system_locale.h"
#include "engine/storage/file_io.h"
#include "framework/localisation/language_tables.h"
#include "framework/save/cypher_helper.h"
#include "framework/save/framework_keys.h"

namespace {
constexpr const char* kLanguageLog = "[LanguageManager]: ";

// The cast to unsigned char matters because std::tolower is undefined for negative values, which
// bytes above 127 become where char is signed.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

LanguageType LanguageManager::LanguageForLocale(const std::string& locale) {
  std::string l = Lower(locale);
  // One separator lets the tests below serve both spellings: "zh_TW" becomes "zh-tw".
  for (char& c : l)
    if (c == '_') c = '-';
  // rfind from position 0 is a prefix test, so "zh-cn" passes while a longer code such as "zha"
  // falls to English.
  if (l != "zh" && l.rfind("zh-", 0) != 0) return LanguageType::English;
  bool traditional = l.find("hant") != std::string::npos || l.find("-tw") != std::string::npos ||
                     l.find("-hk") != std::string::npos || l.find("-mo") != std::string::npos;
  return traditional ? LanguageType::TraditionalChinese : LanguageType::SimplifiedChinese;
}

void LanguageManager::Init() {
  // With no paths, the language choice and the forced notification at the end are skipped too.
  if (LanguagePaths.empty()) return;
  for (const std::string& path : LanguagePaths) {
    std::string text;
    if (!engine::ReadWholeFile(engine::AssetPath(path), text)) continue;  // a missing table is skipped
    if (isEncrypt) {
      std::string key = encryptKey.empty() ? FrameworkKeys::Current().languageKey : encryptKey;
      text = CypherHelper::Decrypt(text, key);
      // The key is never logged, only that it did not fit.
      if (CypherHelper::LastDecryptFailed())
        engine::Log::Error(std::string(kLanguageLog) + "cannot decrypt " + path + ": wrong key, IV or data");
    }
    LoadText(path, text);
  }
  if (IsLogOn) {
    for (const auto& [id, table] : languageTableDict) {
      std::string joined;
      for (size_t i = 0; i < table.Content.size(); ++i) joined += (i ? "," : "") + table.Content[i];
      engine::Log::Info("Namefiled: " + id + " Data:" + joined);
    }
  }
  // Starting from the current language lets a repeated Init keep an earlier choice, unless the
  // system locale decides. Debug mode switches that locale choice off.
  LanguageType active = activeLanguageType;
  if (!IsDebugMode && IsChangeBySystem)
    active = LanguageForLocale(systemLanguage ? systemLanguage() : engine::SystemLocale());
  // Forced because the texts may be new while the language is not; an unforced call would return
  // early, for instance with the initial English.
  SetActiveLanguage(active, true);
}

void LanguageManager::LoadText(const std::string& path, const std::string& text) {
  // The answer tells the reader whether the id was new. ReadJson passes over a duplicate, ReadCsv
  // stops on it.
  auto add = [this](const std::string& id, LanguageDataTable table) {
    return languageTableDict.emplace(id, std::move(table)).second;
  };
  language_tables::ReadResult r = IsJosnConfig ? language_tables::ReadJson(text, add)
                                               : language_tables::ReadCsv(text, ConfigDataValidRow, ConfigDataSeparator, add);
  // Entries added before the error stay in the map; there is no rollback.
  if (!r.ok) engine::Log::Error(std::string(kLanguageLog) + path + ": " + r.error + " (reading stopped)");
}

void LanguageManager::Start() { NotifyAll(); }

void LanguageManager::NotifyAll() {
  // Last registered first; a component may unregister itself while told.
  std::vector<ILanguage*> copy = languageBehaviours;
  // The copy keeps the iteration valid when a callback changes the list. Looking each pointer up
  // in the live list avoids calling a component that has unregistered meanwhile; one that
  // registers during the loop is told by Register itself.
  for (auto it = copy.rbegin(); it != copy.rend(); ++it)
    if (std::find(languageBehaviours.begin(), languageBehaviours.end(), *it) != languageBehaviours.end())
      (*it)->NotifyLanguageChanged();
}

void LanguageManager::Register(ILanguage* c) {
  if (!c) return;
  if (std::find(languageBehaviours.begin(), languageBehaviours.end(), c) == languageBehaviours.end())
    languageBehaviours.push_back(c);
  // Runs for an already registered component as well, so registering again refreshes it without a
  // second list entry.
  c->NotifyLanguageChanged();
}

// Does nothing for an unknown pointer. The list holds raw pointers, so a component must unregister
// before it is destroyed.
void LanguageManager::UnRegister(ILanguage* c) {
  languageBehaviours.erase(std::remove(languageBehaviours.begin(), languageBehaviours.end(), c), languageBehaviours.end());
}

bool LanguageManager::GetLanguageText(const std::string& key, std::string& output) const {
  if (languageTableDict.empty()) return false;
  auto it = languageTableDict.find(key);
  if (it == languageTableDict.end()) return false;
  size_t i = static_cast<size_t>(activeLanguageType);
  // A known id with a short row still answers true, with an empty text: index 2 in a row of two
  // gives "". When the id is unknown, output is left untouched.
  output = i < it->second.Content.size() ? it->second.Content[i] : std::string();
  return true;
}

void LanguageManager::SetActiveLanguage(LanguageType type, bool forceUpdate) {
  if (!forceUpdate && type == activeLanguageType) return;
  // Set before notifying, so components that ask for texts in their callback get the new language.
  activeLanguageType = type;
  NotifyAll();
}

void LanguageManager::NotifyAllLanaguageChange(const std::string& regionName) {
  // The match is exact and case-sensitive: "Japanese" selects index 3, "japanese" changes nothing.
  if (auto type = LanguageFromName(regionName)) SetActiveLanguage(*type);
}

// The first argument is just a label for error messages. Components are not notified here, so
// labels keep their old text until the next notification.
void LanguageManager::UpdateLanguage(const std::string& jsonStr) { LoadText("runtime table", jsonStr); }

void LanguageManager::RegisterLanguageData(const std::string& key, LanguageDataTable table) {
  languageTableDict.emplace(key, std::move(table));
}
