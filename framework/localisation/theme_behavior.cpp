/*
 * Ties components to the active theme: Start registers them and applies the theme at once, later
 * changes arrive through NotifyThemeChanged, and OnDestroy unregisters them. Colour components
 * look up an item id, image components use the theme's index. Without an enabled manager, Start
 * leaves the object's look alone.
 */
#include "framework/localisation/theme_behavior.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"

void ThemeBehavior::Start() {
  ThemeManager* m = ThemeManager::Exists() ? ThemeManager::Instance() : nullptr;
  if (!m || !m->Enabled()) return;
  m->Register(this);
  // Register does not call back, so the current theme has to be applied here.
  ApplyTheme();
}

void ThemeBehavior::OnDestroy() {
  if (ThemeManager::Exists()) ThemeManager::Instance()->UnRegister(this);
}

void ThemeBehavior::ApplyTheme() {
  if (!ThemeManager::Exists()) return;
  std::string id = ThemeId.empty() ? gameObject()->Name() : ThemeId;
  engine::Color c;
  if (ThemeManager::Instance()->GetItemColor(id, c))
    SetColor(c);
  else
    engine::Log::Error("[ThemeBehaviour] Could not find theme id \"" + id + "\"");
}

void ThemeGraphicBehaviour::Awake() {
  // A graphic assigned beforehand is kept.
  if (!graphic) graphic = gameObject()->GetComponent<engine::Graphic>();
}

void ThemeGraphicBehaviour::SetColor(engine::Color color) {
  if (graphic) graphic->SetColor(color);
}

void ThemeImageBehavior::Start() {
  if (!image) image = gameObject()->GetComponent<engine::Image>();
  ThemeManager* m = ThemeManager::Exists() ? ThemeManager::Instance() : nullptr;
  if (!m || !m->Enabled()) return;
  m->Register(this);
  NotifyThemeChanged();
}

void ThemeImageBehavior::OnDestroy() {
  if (ThemeManager::Exists()) ThemeManager::Instance()->UnRegister(this);
}

void ThemeImageBehavior::NotifyThemeChanged() {
  if (!image || !ThemeManager::Exists()) return;
  int i = ThemeManager::Instance()->ActiveThemeIndex();
  // A theme without a matching sprite leaves the current picture in place.
  if (i >= 0 && i < static_cast<int>(sprites.size())) image->SetSprite(sprites[i]);
}
