#pragma once
// The settings page: sound and vibration toggles that mirror their services, and buttons that open
// the privacy note, the terms of use and the "about" page in the system browser. Any screen opens
// it through a SettingsPanelButton.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "framework/audio/audio_type.h"
#include "screens/controller/ui_page.h"
#include "screens/ui/popup_card.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class SettingsButtonBase : public engine::Component {
 public:
  engine::RectTransform* RectTransform() const { return rectTransform; }
  engine::Button* Button() const { return button; }
  bool IsSelected() const { return isSelected; }

  // Takes the rectangle and button of its object and hooks the click.
  void Wake();
  virtual void Init() {}
  virtual void OnClick() = 0;
  virtual void Select();
  virtual void Deselect();

 protected:
  engine::RectTransform* rectTransform = nullptr;
  engine::Button* button = nullptr;
  engine::Image* selectionImage = nullptr;
  engine::TweenCaseRef selectionFadeCase;
  bool isSelected = false;
  friend class UISettings;
};

// A toggle drawn as an icon on a face that turns grey when off.
class SettingsToggleButton : public SettingsButtonBase {
 public:
  engine::Image* imageRef = nullptr;
  engine::Image* stateMark = nullptr;
  bool isActive = true;
  void Redraw();
};

class SettingsSoundToggleButton : public SettingsToggleButton {
 public:
  bool universal = true;
  AudioType type = AudioType::Sound;
  std::vector<AudioType> availableAudioTypes;
  void Init() override;
  void OnClick() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }

 private:
  bool ReadState() const;
  engine::Event<AudioType, float>::Id subscription{};
};

class SettingsHapticToggleButton : public SettingsToggleButton {
 public:
  void OnClick() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }

 private:
  engine::Event<bool>::Id subscription{};
};

class SettingsLinkButton : public SettingsButtonBase {
 public:
  std::string url;
  void OnClick() override;
};

// Shown only while the links are active and its address is set.
class SettingsPrivacyButton : public SettingsLinkButton {
 public:
  void Init() override;
};
class SettingsTermsButton : public SettingsLinkButton {
 public:
  void Init() override;
};

// Marks a child of the content that groups entries.
class SettingsElementsGroup : public engine::Component {
 public:
  bool IsGroupActive() const;
};

struct SettingsLinks;

class UISettings : public UIPage {
 public:
  engine::GameObject* panelRectTransform = nullptr;
  engine::GameObject* contentRectTransform = nullptr;
  engine::Button* closeButton = nullptr;

  void Build();
  void Init() override;
  void PlayShowAnimation() override;
  void PlayHideAnimation() override;
  bool OnBack() override;

  void OnCloseButtonClicked();
  void OnBackgroundClicked();
  // Fits the panel's height to the entries that are shown.
  void RecalculatePanelSize();
  // Takes the addresses behind the link buttons; a button without one is hidden with its row.
  void ApplyLinks(const SettingsLinks& links);
  float PanelHeight() const;
  engine::GameObject* ContentRectTransform() const { return contentRectTransform; }

  SettingsSoundToggleButton* SoundToggle() const { return sound; }
  SettingsHapticToggleButton* HapticToggle() const { return haptic; }
  SettingsPrivacyButton* Privacy() const { return privacy; }
  SettingsTermsButton* Terms() const { return terms; }
  SettingsLinkButton* About() const { return about; }
  engine::GameObject* Backdrop() const { return backdrop; }

 private:
  ui::PanelSlide slide;
  engine::GameObject* backdrop = nullptr;
  SettingsSoundToggleButton* sound = nullptr;
  SettingsHapticToggleButton* haptic = nullptr;
  SettingsPrivacyButton* privacy = nullptr;
  SettingsTermsButton* terms = nullptr;
  SettingsLinkButton* about = nullptr;
  bool closing = false;
};

// The settings button of a screen: opens the page.
class SettingsPanelButton : public engine::Component {
 public:
  engine::Button* Button() const { return button; }
  // A round gear button on parent.
  static SettingsPanelButton* Create(engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 position);

 private:
  void OnClick();
  engine::Button* button = nullptr;
};
