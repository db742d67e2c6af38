/*
 * Builds the settings card, keeps its toggles in step with audio and haptics, and fits the card to
 * the rows on show. Build loads the links into one shared SettingsLinks, which the link entries
 * read in their Init, so loading comes before creating them. Toggles write to AudioController or
 * Haptic and redraw from those systems' change events while enabled. Showing the page first stacks
 * the visible rows and sizes the panel, then slides it in; the closing flag stops a second close
 * during the slide out.
 */
#include "screens/settings/ui_settings.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/platform/url_opener.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/audio/audio_controller.h"
#include "framework/haptic/haptic.h"
#include "screens/controller/ui_controller.h"
#include "screens/settings/settings_links.h"
#include "screens/ui/game_texts.h"
#include "screens/ui/panel_icons.h"
#include "screens/ui/ui_kit.h"
#include "screens/ui/widgets.h"

using namespace engine;

namespace {
constexpr float kPanelWidth = 900;
// The ribbon title above the entries and the margin below them.
constexpr float kPanelHeader = 130;
constexpr float kPanelFooter = 50;
constexpr float kToggleRow = 330;
constexpr float kLinkRow = 150;
const Color kOffFace(0.62f, 0.63f, 0.7f, 1);

// One instance per Runtime, written by Build and ApplyLinks and read by the entries' Init.
SettingsLinks& Links() { return Runtime::Current().Static<SettingsLinks>(); }

template <class T>
T* AddEntry(GameObject* go) {
  // Wake looks up the Button and the "Selection" child, so both must already be on the object
  // before it is passed in.
  auto* entry = go->AddComponent<T>();
  entry->Wake();
  return entry;
}

// A square tile with an icon and a caption, for the toggles.
GameObject* ToggleTile(GameObject* parent, const std::string& name, float x, SpritePtr icon, const std::string& caption,
                       Image** face, Image** iconOut, Image** mark) {
  // The face, icon and mark go back through the pointers. Everything laid over the face ignores
  // raycasts, so touches land on the tile's own button.
  GameObject* tile = ui::Centered(parent, name, {0.5f, 0.5f}, {230, 230}, {x, 30});
  *face = ui::AddImage(tile, ui::ButtonFace(), ui::kBlue);
  tile->AddComponent<Button>();
  *iconOut = ui::AddIcon(ui::Centered(tile, "Icon", {0.5f, 0.5f}, {130, 120}, {0, 8}), std::move(icon));
  (*iconOut)->SetRaycastTarget(false);
  GameObject* off = ui::Centered(tile, "Off", {1, 1}, {76, 76}, {-14, -14});
  *mark = ui::AddImage(off, ui::Dot(), ui::kCoral);
  (*mark)->SetRaycastTarget(false);
  ui::AddIcon(ui::Centered(off, "X", {0.5f, 0.5f}, {40, 40}), ui::CloseIcon())->SetRaycastTarget(false);
  // Wake finds this child by its name; renaming it would silently lose the highlight. It starts
  // fully transparent.
  GameObject* select = ui::Fill(tile, "Selection");
  ui::AddImage(select, ui::ButtonFace(), Color(1, 1, 1, 0))->SetRaycastTarget(false);
  Text* label = ui::AddLabel(ui::Centered(tile, "Caption", {0.5f, 0}, {280, 60}, {0, -50}), caption, 44, ui::kInk,
                             ui::kHeavyFont);
  label->SetBestFit(24, 44);
  label->SetWrap(false);
  label->SetRaycastTarget(false);
  return tile;
}
}  // namespace

// ---- Entries ----

void SettingsButtonBase::Wake() {
  // Init comes last so that an entry's own version can use the fields set here and may hide the
  // object.
  rectTransform = GetComponent<engine::RectTransform>();
  button = GetComponent<engine::Button>();
  if (GameObject* s = gameObject()->FindChild("Selection")) selectionImage = s->GetComponent<Image>();
  Ref<SettingsButtonBase> self(this);
  if (button)
    button->onClick.Add([self] {
      if (auto* e = self.get()) e->OnClick();
    });
  isSelected = false;
  Deselect();
  Init();
}

void SettingsButtonBase::Select() {
  isSelected = true;
  if (!selectionImage) return;
  // An earlier fade must stop first, or two tweens would write the same colour.
  if (selectionFadeCase) selectionFadeCase->Kill();
  Ref<Image> ref(selectionImage);
  selectionFadeCase = Tween::Float(0, 0.2f, 0.2f, [ref](float a) {
    if (Image* i = ref.get()) i->SetColor(Color(1, 1, 1, a));
  });
  // Unscaled time lets the highlight fade even when game time is slowed or stopped.
  selectionFadeCase->SetUnscaledTime(true)->SetTarget(selectionImage->gameObject());
}

// The fade is killed before the colour is cleared; otherwise its next step would bring the
// highlight back.
void SettingsButtonBase::Deselect() {
  isSelected = false;
  if (selectionFadeCase) selectionFadeCase->Kill();
  if (selectionImage) selectionImage->SetColor(Color(1, 1, 1, 0));
}

// imageRef and stateMark are assigned only after AddEntry returns, so a redraw before that skips
// them.
void SettingsToggleButton::Redraw() {
  if (Image* face = GetComponent<Image>()) face->SetColor(isActive ? ui::kBlue : kOffFace);
  if (imageRef) imageRef->SetColor(isActive ? Color::White() : Color(1, 1, 1, 0.7f));
  if (stateMark) stateMark->gameObject()->SetActive(!isActive);
}

// Fills the list that ReadState and OnClick loop over; while it is empty, ReadState returns true.
void SettingsSoundToggleButton::Init() {
  if (universal) availableAudioTypes = {AudioType::Music, AudioType::Sound};
  else availableAudioTypes = {type};
}

// On only if every covered type is on. A universal button with music on and sound off shows off,
// and the next click turns both on.
bool SettingsSoundToggleButton::ReadState() const {
  for (AudioType t : availableAudioTypes)
    if (!AudioController::IsAudioTypeActive(t)) return false;
  return true;
}

// Reads the state afresh, as it may have changed while the button was disabled and not listening.
// The subscription check prevents a second handler.
void SettingsSoundToggleButton::OnEnable() {
  isActive = ReadState();
  Redraw();
  if (subscription) return;
  Ref<SettingsSoundToggleButton> self(this);
  subscription = AudioController::VolumeChanged().Add([self](AudioType changed, float) {
    SettingsSoundToggleButton* b = self.get();
    // A universal button reacts to a change of any type, others only to their own.
    if (!b || (!b->universal && changed != b->type)) return;
    b->isActive = b->ReadState();
    b->Redraw();
  });
}

void SettingsSoundToggleButton::OnDisable() {
  if (subscription) AudioController::VolumeChanged().Remove(subscription);
  // Cleared so that the next OnEnable subscribes again.
  subscription = {};
}

void SettingsSoundToggleButton::OnClick() {
  isActive = !isActive;
  // The target is copied because a VolumeChanged handler run inside the loop rewrites isActive.
  // Turning on a universal button, it would read false after the music step, as sound is still
  // off, and the sound would then be set to 0.
  bool on = isActive;
  for (AudioType t : availableAudioTypes) AudioController::SetVolume(t, on ? 1.0f : 0.0f);
  Redraw();
  ui::ButtonFeedback();
}

void SettingsHapticToggleButton::OnEnable() {
  isActive = Haptic::IsActive();
  Redraw();
  if (subscription) return;
  Ref<SettingsHapticToggleButton> self(this);
  subscription = Haptic::StateChanged().Add([self](bool state) {
    if (auto* b = self.get()) {
      b->isActive = state;
      b->Redraw();
    }
  });
}

void SettingsHapticToggleButton::OnDisable() {
  if (subscription) Haptic::StateChanged().Remove(subscription);
  subscription = {};
}

// Does not touch isActive itself: the StateChanged handler takes over the new state and redraws.
void SettingsHapticToggleButton::OnClick() {
  Haptic::SetIsActive(!isActive);
  ui::ButtonFeedback();
}

// An entry without an address ignores the click and gives no feedback.
void SettingsLinkButton::OnClick() {
  if (url.empty()) return;
  engine::OpenUrl(SettingsLinks::Resolve(url));
  ui::ButtonFeedback();
}

// Hides only the button's own object; ApplyLinks turns that into hiding the row.
void SettingsPrivacyButton::Init() {
  const SettingsLinks& links = Links();
  url = links.isActive ? links.privacyLink : "";
  if (url.empty()) gameObject()->SetActive(false);
}

void SettingsTermsButton::Init() {
  const SettingsLinks& links = Links();
  url = links.isActive ? links.termsOfUseLink : "";
  if (url.empty()) gameObject()->SetActive(false);
}

// Checks each direct child's own flag, so a group whose children are all off takes no space in the
// panel.
bool SettingsElementsGroup::IsGroupActive() const {
  for (int i = 0; i < gameObject()->ChildCount(); ++i)
    if (gameObject()->GetChild(i)->ActiveSelf()) return true;
  return false;
}

// ---- Page ----

void UISettings::ApplyLinks(const SettingsLinks& links) {
  // Stored first, because the Init calls below read the shared copy.
  Links() = links;
  // Set directly, so isActive being off does not empty this address.
  about->url = links.aboutLink;
  // An entry hidden by its settings hides its whole row.
  for (SettingsLinkButton* e : {static_cast<SettingsLinkButton*>(privacy), static_cast<SettingsLinkButton*>(terms),
                                about}) {
    // Init can hide an entry but not show it again, so each one is switched on before being
    // judged.
    e->gameObject()->SetActive(true);
    e->Init();
    bool shown = e->gameObject()->ActiveSelf() && !e->url.empty();
    // The button is switched back on and the result moves to its row, since RecalculatePanelSize
    // looks at the rows.
    e->gameObject()->SetActive(true);
    e->gameObject()->Parent()->SetActive(shown);
  }
  // A hidden page needs no resize now; PlayShowAnimation does it before the next slide.
  if (isPageDisplayed) RecalculatePanelSize();
}

void UISettings::Build() {
  Links() = SettingsLinks::Load();
  GameObject* root = gameObject();
  // The 1100 height is provisional and is replaced by RecalculatePanelSize.
  ui::PopupCard c = ui::BuildPopupCard(root, "Settings", {kPanelWidth, 1100}, GameText("settings_title"), ui::kBlue, false);
  panelRectTransform = c.panel;
  closeButton = c.close;
  backdrop = c.backdrop->gameObject();
  contentRectTransform = ui::Centered(c.panel, "Content", {0.5f, 1}, {kPanelWidth, 0}, {0, 0});

  GameObject* toggles = ui::Centered(contentRectTransform, "Toggles", {0.5f, 1}, {kPanelWidth, kToggleRow});
  toggles->AddComponent<SettingsElementsGroup>();
  Image *face = nullptr, *icon = nullptr, *mark = nullptr;
  // Tiles 230 wide at -150 and 150 span -265 to -35 and 35 to 265, leaving a gap of 70.
  GameObject* soundTile = ToggleTile(toggles, "Sound", -150, ui::SoundIcon(), GameText("settings_sound"), &face, &icon, &mark);
  sound = AddEntry<SettingsSoundToggleButton>(soundTile);
  sound->imageRef = icon;
  sound->stateMark = mark;
  GameObject* hapticTile =
      ToggleTile(toggles, "Vibration", 150, ui::VibrationIcon(), GameText("settings_vibration"), &face, &icon, &mark);
  haptic = AddEntry<SettingsHapticToggleButton>(hapticTile);
  haptic->imageRef = icon;
  haptic->stateMark = mark;

  // Returns the button, not the row: the entry sits on the button, and its parent row is what gets
  // hidden and measured.
  auto linkRow = [&](const std::string& name, const std::string& label, Color color) {
    GameObject* row = ui::Centered(contentRectTransform, name, {0.5f, 1}, {kPanelWidth, kLinkRow});
    GameObject* b = ui::Centered(row, "Button", {0.5f, 0.5f}, {620, 124});
    ui::AddButton(b, label, color, 50);
    return b;
  };
  privacy = AddEntry<SettingsPrivacyButton>(linkRow("Privacy", GameText("settings_privacy"), ui::kOrange));
  terms = AddEntry<SettingsTermsButton>(linkRow("Terms", GameText("settings_terms"), ui::kOrange));
  about = AddEntry<SettingsLinkButton>(linkRow("About", GameText("settings_about"), ui::kGreen));
  ApplyLinks(Links());
  slide = ui::PanelSlide(c.panel, c.backdrop, 0.3f);
}

void UISettings::Init() {
  Ref<UISettings> self(this);
  closeButton->onClick.Add([self] {
    if (auto* p = self.get()) p->OnCloseButtonClicked();
  });
  // Needs the backdrop and close button from Build, so Init must follow it.
  backdrop->AddComponent<EventTrigger>()->pointerDown.Add([self](const PointerEventData&) {
    if (auto* p = self.get()) p->OnBackgroundClicked();
  });
}

// Hidden rows leave no gap. With all rows shown, the toggles sit at -(130 + 165) = -295, the first
// link row at -(460 + 75) = -535, and the panel is 130 + 330 + 3 * 150 + 50 = 960 high. Without
// privacy and terms it is 660.
void UISettings::RecalculatePanelSize() {
  float height = kPanelHeader;
  for (int i = 0; i < contentRectTransform->ChildCount(); ++i) {
    GameObject* child = contentRectTransform->GetChild(i);
    auto* group = child->GetComponent<SettingsElementsGroup>();
    bool counts = group ? child->ActiveSelf() && group->IsGroupActive() : child->ActiveSelf();
    if (!counts) continue;
    auto* rt = child->GetComponent<engine::RectTransform>();
    // Entries stack downwards from below the title.
    rt->SetAnchoredPosition({0, -height - rt->SizeDelta().y * 0.5f});
    height += rt->SizeDelta().y;
  }
  auto* panel = panelRectTransform->GetComponent<engine::RectTransform>();
  panel->SetSizeDelta({panel->SizeDelta().x, height + kPanelFooter});
}

float UISettings::PanelHeight() const {
  return panelRectTransform->GetComponent<engine::RectTransform>()->SizeDelta().y;
}

void UISettings::PlayShowAnimation() {
  closing = false;
  RecalculatePanelSize();
  Ref<UISettings> self(this);
  slide.In(0.3f, [self] {
    // Opening is reported after the slide, and not at all if the page began closing meanwhile.
    if (auto* p = self.get(); p && p->IsPageDisplayed() && !p->closing) UIController::OnPageOpened(p);
  });
}

void UISettings::PlayHideAnimation() {
  // Set here as well as checked in the click handlers, so a hide started from elsewhere also
  // blocks them.
  closing = true;
  sound->Deselect();
  haptic->Deselect();
  Ref<UISettings> self(this);
  slide.Out(0.3f, [self] {
    if (auto* p = self.get(); p && p->IsPageDisplayed()) UIController::OnPageClosed(p);
  });
}

bool UISettings::OnBack() {
  OnCloseButtonClicked();
  return true;
}

void UISettings::OnCloseButtonClicked() {
  if (!isPageDisplayed || closing) return;
  ui::ButtonFeedback();
  UIController::HidePage<UISettings>();
}

// Same as the close button but without the button feedback.
void UISettings::OnBackgroundClicked() {
  if (!isPageDisplayed || closing) return;
  UIController::HidePage<UISettings>();
}

// ---- The button on the screens ----

SettingsPanelButton* SettingsPanelButton::Create(GameObject* parent, Vec2 anchor, Vec2 position) {
  engine::Button* b = ui::RoundIconButton(parent, "Settings", anchor, position, 120, ui::GearIcon(), ui::kBlue);
  auto* s = b->gameObject()->AddComponent<SettingsPanelButton>();
  s->button = b;
  Ref<SettingsPanelButton> self(s);
  b->onClick.Add([self] {
    if (auto* p = self.get()) p->OnClick();
  });
  return s;
}

void SettingsPanelButton::OnClick() {
  // A click while the page is already displayed does nothing, so it isn't shown twice.
  if (UIController::IsDisplayed<UISettings>()) return;
  UIController::ShowPage<UISettings>();
  ui::ButtonFeedback();
}
