#pragma once
// The ten languages of the language tables; the names are also the tables' column keys.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class LanguageType { English = 0, SimplifiedChinese, TraditionalChinese, Japanese, Korean, French, German, Portuguese, Spanish, Russian };

inline constexpr int kLanguageCount = 10;
inline constexpr std::array<const char*, kLanguageCount> LanguageTypeKeys = {
    "English", "SimplifiedChinese", "TraditionalChinese", "Japanese", "Korean",
    "French",  "German",            "Portuguese",         "Spanish",  "Russian"};

inline std::optional<LanguageType> LanguageFromName(std::string_view name) {
  for (int i = 0; i < kLanguageCount; ++i)
    if (name == LanguageTypeKeys[i]) return static_cast<LanguageType>(i);
  return std::nullopt;
}

// One text id's translations, in LanguageType order.
struct LanguageDataTable {
  std::vector<std::string> Content;
};
