/*
 * Finds display texts by id and keeps every answer per language in the current Runtime, which lets
 * GameText return a reference. The LanguageManager is asked when there is one; otherwise the JSON
 * table is read once and the first entry of its content is used.
 */
#include "screens/ui/game_texts.h"

#include <map>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/asset_path.h"
#include "engine/storage/file_io.h"
#include "framework/localisation/language_manager.h"
#include "framework/localisation/language_tables.h"

using namespace engine;

namespace {
constexpr const char* kGameTable = "languages/game.json";

// Answers are kept per language, so a returned reference stays valid for the runtime's life.
struct TextCache {
  bool fallbackLoaded = false;
  std::map<std::string, LanguageDataTable, std::less<>> fallback;  // without a manager: the table itself
  std::map<int, std::map<std::string, std::string, std::less<>>> answers;
};
TextCache& CurrentTextCache() { return Runtime::Current().Static<TextCache>(); }

bool Lookup(TextCache& c, const std::string& id, LanguageType& language, std::string& out) {
  if (LanguageManager::Exists()) {
    LanguageManager* m = LanguageManager::Instance();
    language = m->ActiveLanguageType();
    return m->GetLanguageText(id, out);
  }
  language = LanguageType::English;
  if (!c.fallbackLoaded) {
    // Set before reading, so a missing file is not tried again on each lookup.
    c.fallbackLoaded = true;
    std::string text;
    if (ReadWholeFile(AssetPath(kGameTable), text))
      language_tables::ReadJson(text, [&](const std::string& key, LanguageDataTable t) {
        // For a repeated key the first entry wins, and the callback returns false.
        return c.fallback.emplace(key, std::move(t)).second;
      });
  }
  auto it = c.fallback.find(id);
  if (it == c.fallback.end() || it->second.Content.empty()) return false;
  out = it->second.Content[0];
  return true;
}
}  // namespace

const std::string& GameText(std::string_view id) {
  TextCache& c = CurrentTextCache();
  std::string key(id);
  LanguageType language = LanguageType::English;
  std::string text;
  bool found = Lookup(c, key, language, text);
  auto& answers = c.answers[static_cast<int>(language)];
  auto it = answers.find(id);
  if (it != answers.end()) {
    // Assigning in place keeps the string's address, so references handed out earlier show the new
    // text too.
    if (found && it->second != text) it->second = text;  // a table added at run time
    return it->second;
  }
  // The id is stored as its own answer, so the warning comes once per language, and a text found
  // later replaces it.
  if (!found) {
    Log::Warning("[Texts]: no text with id " + key);
    text = key;
  }
  return answers.emplace(std::move(key), std::move(text)).first->second;
}

std::string GameFont(const std::string& font) {
  if (!LanguageManager::Exists()) return font;
  LanguageManager* m = LanguageManager::Instance();
  std::string own = m->FontFor(m->ActiveLanguageType());
  return own.empty() ? font : own;
}
