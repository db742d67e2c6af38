/*
 * Keeps labels and images in step with the language manager. Both components register in Start and
 * unregister in OnDestroy, and refresh themselves when notified of a language change. A label
 * fetches its text by id, applies the case mode and picks a font; an image takes the sprite at the
 * active theme index.
 */
#include "framework/localisation/language_behaviour.h"

#include <cctype>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/localisation/theme_manager.h"

void LanguageBehaviour::Start() {
  if (!currentText) currentText = gameObject()->GetComponent<engine::Text>();
  // Remembered before UpdateLanguage can replace it with a language's own font.
  if (currentText) authoredFont_ = currentText->font();
  if (LanguageManager::Exists()) LanguageManager::Instance()->Register(this);
}

void LanguageBehaviour::OnDestroy() {
  if (LanguageManager::Exists()) LanguageManager::Instance()->UnRegister(this);
}

void LanguageBehaviour::SetLanguageId(const std::string& id) {
  LanguageId = id;
  UpdateLanguage();
}

void LanguageBehaviour::UpdateLanguage() {
  if (!currentText) return;
  std::string text;
  // Past this check the manager is known to exist, so the calls below use it directly. A missing
  // text leaves the label as it was.
  if (!LanguageManager::Exists() || !LanguageManager::Instance()->GetLanguageText(LanguageId, text)) {
    engine::Log::Warning("[LanguageBehaviour] Could not find language id \"" + LanguageId + "\"");
    return;
  }
  // Case changes touch ASCII letters only; CJK texts have no case.
  if (stringMode == StringMode::Uppercase)
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (stringMode == StringMode::Lowercase)
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  currentText->SetText(text);
  std::string font = LanguageManager::Instance()->FontFor(LanguageManager::Instance()->ActiveLanguageType());
  if (authoredFont_.empty()) authoredFont_ = currentText->font();
  // A language without its own font gets the authored one back, which undoes the font of the
  // language shown before.
  currentText->SetFont(font.empty() ? authoredFont_ : font);
}

void LanguageImageBehaviour::Start() {
  if (!currentImage) currentImage = gameObject()->GetComponent<engine::Image>();
  if (LanguageManager::Exists()) LanguageManager::Instance()->Register(this);
}

void LanguageImageBehaviour::OnDestroy() {
  if (LanguageManager::Exists()) LanguageManager::Instance()->UnRegister(this);
}

void LanguageImageBehaviour::UpdateLanguage() {
  if (!currentImage || !ThemeManager::Exists()) return;
  int index = ThemeManager::Instance()->ActiveThemeIndex();
  // An index outside the list keeps the current sprite: with two sprites, only 0 and 1 change the
  // image.
  if (index >= 0 && index < static_cast<int>(imageSprites.size())) currentImage->SetSprite(imageSprites[index]);
}
