#pragma once
// Colour themes: named lists of item colours, one active at a time, pushed to registered components.
// The active index is written to "ActiveThemeIndex" whenever it is set (it is not read back at start:
// the default theme wins, as the authored data says).

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/singleton_component.h"

struct ThemeUnit {
  std::string ItemId;
  engine::Color ThemeColor;
};

struct Theme {
  std::string name;
  bool defaultTheme = false;
  std::vector<ThemeUnit> themeUnits;
};

class ITheme {
 public:
  virtual ~ITheme() = default;
  virtual void NotifyThemeChanged() = 0;
};

class ThemeManager : public engine::SingletonComponent<ThemeManager> {
 public:
  static constexpr const char* kActiveThemeKey = "ActiveThemeIndex";

  bool themesEnabled = true;
  std::vector<Theme> themes;
  std::function<void()> NotifyThemeChanged;

  void Register(ITheme* theme);
  void UnRegister(ITheme* theme);
  void SetActiveTheme(int index);
  bool GetItemColor(const std::string& itemId, engine::Color& color) const;
  const Theme* ActiveTheme() const;
  int ActiveThemeIndex() const { return _activeThemeIndex; }
  const std::vector<Theme>& Themes() const { return themes; }
  bool Enabled() const { return themesEnabled; }

  // Reads themes from an authored file: {"themes": [{"name", "defaultTheme", "units": {"Id": "#RRGGBB"}}]}.
  bool LoadThemes(const std::string& assetPath);

 protected:
  void OnSingletonAwake() override;

 private:
  void Store(int index);
  std::vector<ITheme*> themeBehaviours;
  int _activeThemeIndex = 0;
};
