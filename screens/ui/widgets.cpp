/*
 * Assembles the pieces that several pages share from the helpers and art of the UI kit. Each
 * builder creates an object under the given parent, adds its images and labels, and returns the
 * part a page needs later: the root, the fade group, the counter component or the text. The lives
 * badge has two steps: LivesBadge fills in placeholder texts and hands out its labels, and
 * RefreshLivesBadge later sets them from LivesSystem.
 */
#include "screens/ui/widgets.h"

#include "economy/currency_ui_panel.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "lives/lives_system.h"
#include "screens/ui/game_texts.h"
#include "screens/ui/ui_kit.h"

using namespace engine;

namespace ui {

// The header's extern declarations give these constants external linkage; a const at namespace
// scope would otherwise be private to this file.
const Color kInk = Color::Hex(0x2B2140);
const Color kCream = Color::Hex(0xFFF6E6);
const Color kGold = Color::Hex(0xFFC93C);
const Color kGreen = Color::Hex(0x4CC76A);
const Color kCoral = Color::Hex(0xF26B63);
const Color kBlue = Color::Hex(0x4C8DF6);
const Color kOrange = Color::Hex(0xFF9F2E);

GameObject* PageRoot(GameObject* controller, const std::string& name) {
  GameObject* g = Fill(controller, name);
  g->AddComponent<Canvas>();
  g->AddComponent<GraphicRaycaster>();
  return g;
}

CanvasGroup* Backdrop(GameObject* parent, float alpha) {
  GameObject* g = Fill(parent, "Backdrop");
  // The colour itself is opaque; the group's alpha alone sets how dark the layer is, so fading the
  // group fades the dimming.
  AddImage(g, nullptr, Color(0.04f, 0.03f, 0.12f, 1));
  return AddGroup(g, alpha);
}

CurrencyUIPanelSimple* CoinCounter(GameObject* parent, Vec2 anchor, Vec2 position) {
  GameObject* g = Centered(parent, "Coins", anchor, {270, 96}, position);
  AddImage(g, Pill(), Color(0.05f, 0.04f, 0.15f, 0.45f))->SetRaycastTarget(false);
  GameObject* iconObj = Centered(g, "Icon", {0, 0.5f}, {104, 104}, {46, 0});
  Image* icon = AddIcon(iconObj, CoinIcon());
  GameObject* textObj = Fill(g, "Amount");
  // The icon is 104 wide and centred at 46, so it ends at 98; the text starts at 104 to stay clear
  // of it.
  textObj->GetComponent<RectTransform>()->Stretch(104, 0, 26, 0);
  Text* text = AddLabel(textObj, "0", 54, Color::White(), kHeavyFont);
  text->SetShadow(Color(0, 0, 0, 0.35f), {0, -3});
  text->SetBestFit(26, 54);
  text->SetWrap(false);
  auto* panel = g->AddComponent<CurrencyUIPanelSimple>();
  panel->text = text;
  panel->icon = icon;
  return panel;
}

// Either out pointer may be null when the caller does not need that label. The heart ends at 48 +
// 55 = 103, just before the status text at 108.
GameObject* LivesBadge(GameObject* parent, Vec2 anchor, Vec2 position, Text** countOut, Text** statusOut) {
  GameObject* g = Centered(parent, "Lives", anchor, {300, 96}, position);
  AddImage(g, Pill(), Color(0.05f, 0.04f, 0.15f, 0.45f))->SetRaycastTarget(false);
  GameObject* heart = Centered(g, "Heart", {0, 0.5f}, {110, 110}, {48, 0});
  AddIcon(heart, HeartIcon());
  Text* count = AddLabel(Fill(heart, "Count"), "5", 50, Color::White(), kHeavyFont);
  count->SetOutline(Color(0.5f, 0.05f, 0.15f, 1), 3);
  count->SetWrap(false);
  GameObject* statusObj = Fill(g, "Status");
  statusObj->GetComponent<RectTransform>()->Stretch(108, 0, 24, 0);
  Text* status = AddLabel(statusObj, LivesSystem::TEXT_FULL, 46, Color::White(), kHeavyFont);
  status->SetBestFit(24, 46);
  status->SetWrap(false);
  if (countOut) *countOut = count;
  if (statusOut) *statusOut = status;
  return g;
}

// Either label may be null and is then skipped. Infinite mode shows a symbol in place of the
// count.
void RefreshLivesBadge(Text* count, Text* status) {
  if (count) count->SetText(LivesSystem::InfiniteMode() ? "\xE2\x88\x9E" : std::to_string(LivesSystem::Lives()));
  if (!status) return;
  // The full state is a word, shown in the active language; waits and times are numbers.
  std::string text = LivesSystem::StatusText();
  // The full state is recognised by its exact text, so StatusText must go on returning TEXT_FULL
  // for it, or the word would appear untranslated.
  status->SetText(text == LivesSystem::TEXT_FULL ? GameText("lives_full") : text);
}

// Returns the label, not the ribbon, so a page can change the title later. Long titles shrink from
// 74 down to 36 on one line.
Text* RibbonTitle(GameObject* parent, const std::string& text, Vec2 anchor, Vec2 size, Vec2 position, Color color) {
  GameObject* g = Centered(parent, "Title", anchor, size, position);
  AddImage(g, Ribbon(), color)->SetRaycastTarget(false);
  GameObject* label = Fill(g, "Text");
  label->GetComponent<RectTransform>()->Stretch(70, 22, 70, 10);
  Text* t = AddLabel(label, text, 74, Color::White(), kTitleFont);
  t->SetShadow(Color(0, 0, 0, 0.3f), {0, -4});
  t->SetBestFit(36, 74);
  t->SetWrap(false);
  return t;
}

}  // namespace ui
