#pragma once
// Components that follow the active language: a text label set from a text id, and an image that
// swaps its sprite.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/sprite.h"
#include "framework/localisation/language_manager.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

enum class StringMode { Original = 0, Uppercase = 1, Lowercase = 2 };

class LanguageBehaviour : public engine::Component, public ILanguage {
 public:
  std::string LanguageId;
  StringMode stringMode = StringMode::Original;
  engine::Text* currentText = nullptr;

  void SetLanguageId(const std::string& id);
  void UpdateLanguage();
  void NotifyLanguageChanged() override { UpdateLanguage(); }
  void Start() override;
  void OnDestroy() override;

 private:
  std::string authoredFont_;
};

// Shows imageSprites[active theme index] (the language image follows the theme manager's index, and is
// refreshed on every language change).
class LanguageImageBehaviour : public engine::Component, public ILanguage {
 public:
  std::vector<engine::SpritePtr> imageSprites;
  engine::Image* currentImage = nullptr;

  void UpdateLanguage();
  void NotifyLanguageChanged() override { UpdateLanguage(); }
  void Start() override;
  void OnDestroy() override;
};
