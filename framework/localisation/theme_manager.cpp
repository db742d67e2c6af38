/*
 * Holds the theme list and the active index, and tells registered components when the index
 * changes. OnSingletonAwake picks the starting theme, SetActiveTheme switches it, and components
 * answer by asking for GetItemColor or the index. LoadThemes replaces the list without notifying
 * anyone or choosing a default, since the defaultTheme flags are read in OnSingletonAwake.
 */
#include "framework/localisation/theme_manager.h"

#include <algorithm>

#include "engine/data/data_file.h"
#include "engine/ui/rich_text.h"
#include "framework/save/player_prefs_ex.h"

void ThemeManager::OnSingletonAwake() {
  themeBehaviours.clear();
  _activeThemeIndex = 0;
  // Searching backwards makes the last flagged theme win: with 0 and 2 flagged, 2 becomes active.
  // With none flagged, index 0 stays and nothing is stored.
  for (int i = static_cast<int>(themes.size()) - 1; i >= 0; --i)
    if (themes[i].defaultTheme) {
      _activeThemeIndex = i;
      Store(i);
      break;
    }
}

void ThemeManager::Store(int index) { PlayerPrefsEx::SetInt(kActiveThemeKey, index); }

void ThemeManager::Register(ITheme* theme) {
  if (theme && std::find(themeBehaviours.begin(), themeBehaviours.end(), theme) == themeBehaviours.end())
    themeBehaviours.push_back(theme);
}

void ThemeManager::UnRegister(ITheme* theme) {
  themeBehaviours.erase(std::remove(themeBehaviours.begin(), themeBehaviours.end(), theme), themeBehaviours.end());
}

void ThemeManager::SetActiveTheme(int index) {
  // Choosing the current index again neither stores nor notifies. The index is not range-checked
  // here; one outside the list makes ActiveTheme null and GetItemColor false.
  if (index == _activeThemeIndex) return;
  _activeThemeIndex = index;
  Store(index);
  // Callbacks may register or unregister, which would invalidate iterators into the member list.
  // The last registered is told first, and the manager's own callback follows the components.
  std::vector<ITheme*> copy = themeBehaviours;
  for (auto it = copy.rbegin(); it != copy.rend(); ++it) (*it)->NotifyThemeChanged();
  if (NotifyThemeChanged) NotifyThemeChanged();
}

// The pointer refers into themes, so it must not be kept across LoadThemes or another change to
// the list.
const Theme* ThemeManager::ActiveTheme() const {
  return _activeThemeIndex >= 0 && _activeThemeIndex < static_cast<int>(themes.size()) ? &themes[_activeThemeIndex]
                                                                                        : nullptr;
}

bool ThemeManager::GetItemColor(const std::string& itemId, engine::Color& color) const {
  const Theme* t = ActiveTheme();
  if (!t) return false;
  // The first unit with the id wins; color keeps its old value when none matches.
  for (const ThemeUnit& u : t->themeUnits)
    if (u.ItemId == itemId) {
      color = u.ThemeColor;
      return true;
    }
  return false;
}

bool ThemeManager::LoadThemes(const std::string& assetPath) {
  engine::DataFile file = engine::DataFile::Load(assetPath);
  if (!file.Ok()) return false;
  const nlohmann::json* list = file.Array(file.Root(), "", "themes", true);
  if (!list) return false;
  // Cleared after the checks above, so a file that fails them leaves the previous themes intact.
  themes.clear();
  for (const auto& node : *list) {
    Theme theme;
    file.Read(node, "themes", "name", theme.name, true);
    file.Read(node, "themes", "defaultTheme", theme.defaultTheme);
    if (const nlohmann::json* units = file.Object(node, "themes", "units", true))
      for (auto it = units->begin(); it != units->end(); ++it) {
        engine::Color c;
        // A bad colour is reported and left out, while the theme keeps its other units.
        if (it->is_string() && engine::RichText::ParseColor(it->get<std::string>(), c))
          theme.themeUnits.push_back({it.key(), c});
        else
          file.Error("themes." + theme.name + ".units", it.key(), "expected a colour such as \"#RRGGBB\"");
      }
    themes.push_back(std::move(theme));
  }
  return true;
}
