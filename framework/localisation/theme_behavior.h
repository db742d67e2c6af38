/*
 * Both component kinds implement ITheme, through which the manager holds them as raw pointers; a
 * subclass that overrides Start or OnDestroy must call the base version to stay registered and
 * unregistered correctly.
 */
#pragma once
// Components coloured or pictured by the active theme.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "framework/localisation/theme_manager.h"

namespace engine {
class Graphic;
class Image;
}  // namespace engine

class ThemeBehavior : public engine::Component, public ITheme {
 public:
  // The theme item; the object's name when empty.
  std::string ThemeId;

  // The base discards the colour; subclasses override this to use it.
  virtual void SetColor(engine::Color color) { (void)color; }
  void NotifyThemeChanged() override { ApplyTheme(); }
  void Start() override;
  void OnDestroy() override;

 private:
  void ApplyTheme();
};

class ThemeGraphicBehaviour : public ThemeBehavior {
 public:
  engine::Graphic* graphic = nullptr;

  void Awake() override;
  void SetColor(engine::Color color) override;
};

class ThemeImageBehavior : public engine::Component, public ITheme {
 public:
  // Indexed by theme position, so the order must follow ThemeManager::themes.
  std::vector<engine::SpritePtr> sprites;
  engine::Image* image = nullptr;

  void NotifyThemeChanged() override;
  void Start() override;
  void OnDestroy() override;
};
