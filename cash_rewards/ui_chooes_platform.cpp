/*
 * Runs a page that moves through four steps: a platform list, an entry form, a timed loading
 * animation and a summary to confirm. The button handlers check the current step, the leaving flag
 * and that the page is displayed, so a tap left over from another step does nothing. The chosen
 * platform is broadcast through one shared event, which the tiles listen to only while the page is
 * shown. Confirmed entries are copied out of the fields, shown in the summary and written to the
 * saved record only by its confirm button. Build must run before Init, and showing the page sets
 * the first step.
 */
#include "cash_rewards/ui_chooes_platform.h"

#include "cash_rewards/cash_art.h"
#include "cash_rewards/ui_withdraw.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/time/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/format.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "screens/controller/ui_controller.h"
#include "screens/menu/ui_main_menu.h"
#include "screens/ui/game_texts.h"
#include "screens/ui/ui_kit.h"
#include "screens/ui/widgets.h"
#include "startup/save/save_controller.h"

using namespace engine;

namespace {
// Holds the selection event. It is reached through the current Runtime, so tiles and page get the
// same instance without a plain global variable.
struct PlatformPageState {
  Event<PlatformType> itemClick;
};
}  // namespace

Event<PlatformType>& UIChooesPlatform::PlatformItemClickCallBack() {
  return Runtime::Current().Static<PlatformPageState>().itemClick;
}

// The tile has two layers: a green panel 12 units larger on each side, and the cream face created
// after it. With the selection active only the green rim shows around the face; a 430 by 220 tile
// gets a 454 by 244 panel. The rim's visibility is not set here, so it depends on the first
// broadcast made when the page is shown.
void UIPlatformItem::Build(PlatformType type) {
  Type = type;
  GameObject* root = gameObject();
  selectionObj = ui::Fill(root, "Selection");
  selectionObj->GetComponent<RectTransform>()->Stretch(-12, -12, -12, -12);
  ui::AddImage(selectionObj, ui::RoundedPanel(), ui::kGreen)->SetRaycastTarget(false);
  GameObject* face = ui::Fill(root, "Face");
  Image* faceImage = ui::AddImage(face, ui::RoundedPanel(), ui::kCream);
  button = root->AddComponent<engine::Button>();
  button->SetTargetGraphic(faceImage);
  ui::AddIcon(ui::Centered(face, "Icon", {0, 0.5f}, {130, 130}, {95, 0}), cash_art::PlatformBadge(static_cast<int>(type)));
  Text* name = ui::AddLabel(ui::Centered(face, "Name", {0, 0.5f}, {210, 100}, {290, 0}), PlatformTypeName(type), 50,
                            ui::kInk, ui::kTitleFont);
  name->SetBestFit(26, 50);
  name->SetWrap(false);
}

// Each tile compares the broadcast type with its own, so one broadcast both lights the new tile
// and clears the previous one.
void UIPlatformItem::OnSelectPlatform(PlatformType type) { selectionObj->SetActive(type == Type); }

bool UIPlatformItem::IsSelected() const { return selectionObj->ActiveSelf(); }

// The typed text and the placeholder get the same 50 unit side insets, so the hint sits where the
// input will appear. Of the 840 unit width, 740 remain for text.
InputField* UIChooesPlatform::AddInput(GameObject* parent, const std::string& placeholder, Vec2 position, int limit) {
  GameObject* g = ui::Centered(parent, "Input", {0.5f, 0.5f}, {840, 130}, position);
  ui::AddImage(g, ui::Pill(), Color::White());
  auto* field = g->AddComponent<InputField>();
  GameObject* textObject = ui::Fill(g, "Text");
  textObject->GetComponent<RectTransform>()->Stretch(50, 0, 50, 0);
  Text* text = ui::AddLabel(textObject, "", 52, ui::kInk, ui::kBodyFont, Text::Anchor::MiddleLeft);
  // Without wrapping, a long entry shrinks from size 52 down to 28 and stays on one line.
  text->SetBestFit(28, 52);
  text->SetWrap(false);
  GameObject* holderObject = ui::Fill(g, "Placeholder");
  holderObject->GetComponent<RectTransform>()->Stretch(50, 0, 50, 0);
  Text* holder = ui::AddLabel(holderObject, placeholder, 48, Color(0.4f, 0.4f, 0.5f, 1), ui::kBodyFont,
                              Text::Anchor::MiddleLeft);
  holder->SetBestFit(26, 48);
  holder->SetWrap(false);
  field->SetCharacterLimit(limit);
  field->SetTextComponent(text);
  field->SetPlaceholder(holder);
  return field;
}

// Creates all three step containers at once under the safe area, without hiding any of them.
// PlayShowAnimation has to follow, as it calls ShowList, which leaves just the list active. Labels
// made with empty text are filled when their step is entered.
void UIChooesPlatform::Build() {
  GameObject* root = gameObject();
  ui::AddImage(ui::Fill(root, "Background"), ui::Gradient(Color::Hex(0x2E9E6A), Color::Hex(0x123D3A)));
  safeArea = ui::Fill(root, "Safe Area");
  moneyLabel = cash_ui::MoneyPill(safeArea);
  ui::RibbonTitle(safeArea, GameText("platform_title"), {0.5f, 0.5f}, {760, 170}, {0, 700}, ui::kGold);

  choosePlatformContainer = ui::Fill(safeArea, "Choose Platform");
  Text* choose = ui::AddLabel(ui::Centered(choosePlatformContainer, "Hint", {0.5f, 0.5f}, {900, 90}, {0, 540}),
                              GameText("platform_choose"), 50, Color::White(), ui::kBodyFont);
  choose->SetBestFit(28, 50);
  for (int i = 0; i < PLATFORM_TYPE_COUNT; ++i) {
    // Two columns, filled row by row: index 0 lands at (-235, 330), index 1 at (235, 330) and
    // index 2 at (-235, 70).
    Vec2 at{(i % 2) * 470.0f - 235, 330 - (i / 2) * 260.0f};
    GameObject* tile = ui::Centered(choosePlatformContainer, "Platform", {0.5f, 0.5f}, {430, 220}, at);
    platformItemLists[i] = tile->AddComponent<UIPlatformItem>();
    // The array index doubles as the enum value. Item() and the click handlers rely on this, so
    // the platform values must run from 0 without gaps.
    platformItemLists[i]->Build(static_cast<PlatformType>(i));
  }
  platformConfirmBtn = ui::AddButton(ui::Centered(choosePlatformContainer, "Confirm", {0.5f, 0.5f}, {520, 160}, {0, -520}),
                                     GameText("confirm"), ui::kOrange, 66);
  laterBtn = cash_ui::TextButton(choosePlatformContainer, "Later", GameText("later"), {0, -690});

  enterAccountContainer = ui::Fill(safeArea, "Enter Account");
  GameObject* entryHead = ui::Centered(enterAccountContainer, "Platform", {0.5f, 0.5f}, {600, 180}, {0, 470});
  // Badge 0 is just a starting sprite; confirming a platform replaces it before this container is
  // shown.
  entryIcon = ui::AddIcon(ui::Centered(entryHead, "Icon", {0, 0.5f}, {160, 160}, {90, 0}), cash_art::PlatformBadge(0));
  entryName = ui::AddLabel(ui::Centered(entryHead, "Name", {0, 0.5f}, {400, 120}, {390, 0}), "", 64, Color::White(),
                           ui::kTitleFont);
  entryName->SetWrap(false);
  accountInput = AddInput(enterAccountContainer, GameText("account_hint"), {0, 240}, ACCOUNT_LIMIT);
  firstNameInput = AddInput(enterAccountContainer, GameText("first_name_hint"), {0, 70}, NAME_LIMIT);
  lastNameInput = AddInput(enterAccountContainer, GameText("last_name_hint"), {0, -100}, NAME_LIMIT);
  entryConfirmBtn = ui::AddButton(ui::Centered(enterAccountContainer, "Confirm", {0.5f, 0.5f}, {520, 160}, {0, -520}),
                                  GameText("confirm"), ui::kOrange, 66);

  accountDisplayContainer = ui::Fill(safeArea, "Account Display");
  platformIcon = ui::AddIcon(ui::Centered(accountDisplayContainer, "Icon", {0.5f, 0.5f}, {240, 240}, {0, 400}),
                             cash_art::PlatformBadge(0));
  loadingContainer = ui::Centered(accountDisplayContainer, "Loading", {0.5f, 0.5f}, {300, 300}, {0, 60});
  // Needs at least one loading frame, as does the modulo in PlayLoading.
  loadingIcon = ui::AddIcon(loadingContainer, cash_art::LoadingFrames()[0]);
  infoContainer = ui::Fill(accountDisplayContainer, "Info");
  GameObject* card = ui::Centered(infoContainer, "Card", {0.5f, 0.5f}, {920, 520}, {0, 20});
  ui::AddImage(card, ui::RoundedPanel(), ui::kCream)->SetRaycastTarget(false);
  hintLabel = ui::AddLabel(ui::Centered(card, "Hint", {0.5f, 0.5f}, {840, 170}, {0, 140}), "", 44, ui::kInk,
                           ui::kBodyFont);
  hintLabel->SetBestFit(26, 44);
  nameLabel = ui::AddLabel(ui::Centered(card, "Name", {0.5f, 0.5f}, {840, 100}, {0, -20}), "", 60, ui::kInk,
                           ui::kTitleFont);
  nameLabel->SetBestFit(28, 60);
  nameLabel->SetWrap(false);
  // Rich text is off for the name and the address because both show what the player typed, so any
  // markup in it appears as ordinary characters.
  nameLabel->SetRichText(false);
  adressLabel = ui::AddLabel(ui::Centered(card, "Address", {0.5f, 0.5f}, {840, 90}, {0, -140}), "", 50,
                             Color::Hex(0x2E7D5B), ui::kBodyFont);
  adressLabel->SetBestFit(26, 50);
  adressLabel->SetWrap(false);
  adressLabel->SetRichText(false);
  infoConfirmBtn = ui::AddButton(ui::Centered(infoContainer, "Confirm", {0.5f, 0.5f}, {520, 160}, {0, -400}),
                                 GameText("confirm"), ui::kOrange, 66);
  changeBtn = cash_ui::TextButton(infoContainer, "Change", GameText("change"), {0, -570});

  floatingText.Build(safeArea, {0, -250});
}

// Listeners are added here and not removed on hide, so this belongs to one-time setup and not to
// each showing. The tile handlers hold a Ref to the page and do nothing once it is gone.
void UIChooesPlatform::Init() {
  Ref<UIChooesPlatform> self(this);
  for (int i = 0; i < PLATFORM_TYPE_COUNT; ++i)
    platformItemLists[i]->Button()->onClick.Add([self, i] {
      if (auto* p = self.get()) p->OnPlatformItemCLick(static_cast<PlatformType>(i));
    });

  cash_ui::OnClick(platformConfirmBtn, this, &UIChooesPlatform::OnPlatformConfirmBtnClick);
  cash_ui::OnClick(laterBtn, this, &UIChooesPlatform::OnLaterBtnClick);
  cash_ui::OnClick(entryConfirmBtn, this, &UIChooesPlatform::OnEnterAccountConfirmBtnClick);
  cash_ui::OnClick(infoConfirmBtn, this, &UIChooesPlatform::OnAccountInfoConfirmBtnClick);
  cash_ui::OnClick(changeBtn, this, &UIChooesPlatform::OnChangeBtnClick);
  if (UIController* c = UIController::Instance())
    c->notchSaveArea.RegisterRectTransform(safeArea->GetComponent<RectTransform>());
}

// The tiles subscribe before the selection is broadcast; in the other order they would miss it and
// keep the highlight from an earlier visit. The new visit number makes delayed loading calls from
// an earlier showing stop.
void UIChooesPlatform::PlayShowAnimation() {
  ++visit;
  leaving = false;
  for (int i = 0; i < PLATFORM_TYPE_COUNT; ++i) {
    Ref<UIPlatformItem> item(platformItemLists[i]);
    // The ids are kept so that PlayHideAnimation can remove exactly these listeners; otherwise
    // each showing would add another set.
    subscriptions[i] = PlatformItemClickCallBack().Add([item](PlatformType t) {
      if (UIPlatformItem* p = item.get()) p->OnSelectPlatform(t);
    });
  }
  floatingText.Prepare();
  moneyLabel->SetText(cash_ui::MoneyText());
  PlatformAccountSave* save = PlatformAccountController::Save();
  // The saved platform is preselected, or PayPal when there is no save object.
  selectType = save ? save->Platform() : PlatformType::PayPal;
  PlatformItemClickCallBack().Invoke(selectType);
  ShowList();
  UIController::OnPageOpened(this);
}

// Changes only the step and the visible container. The selection and the typed text stay as they
// are, so callers that want another selection must set and broadcast it first.
void UIChooesPlatform::ShowList() {
  step = Step::List;
  choosePlatformContainer->SetActive(true);
  enterAccountContainer->SetActive(false);
  accountDisplayContainer->SetActive(false);
}

// Raising the visit number here stops a loading animation that is still running when the page
// closes.
void UIChooesPlatform::PlayHideAnimation() {
  ++visit;
  for (int id : subscriptions) PlatformItemClickCallBack().Remove(id);
  subscriptions.fill(0);
  if (InputField* f = InputField::Focused()) f->Unfocus();
  UIController::OnPageClosed(this);
}

void UIChooesPlatform::OnPlatformItemCLick(PlatformType type) {
  if (leaving || step != Step::List || !IsPageDisplayed()) return;
  ui::ButtonFeedback();
  // A tap on the selected tile still gives feedback but needs no broadcast, since the highlight is
  // already right.
  if (type == selectType) return;
  selectType = type;
  PlatformItemClickCallBack().Invoke(selectType);
}

// The fields are cleared on every pass, so going back to the list and confirming again starts with
// an empty form, even for the same platform.
void UIChooesPlatform::OnPlatformConfirmBtnClick() {
  if (leaving || step != Step::List || !IsPageDisplayed()) return;
  ui::ButtonFeedback();
  accountInput->SetValue("");
  firstNameInput->SetValue("");
  lastNameInput->SetValue("");
  entryIcon->SetSprite(cash_art::PlatformBadge(static_cast<int>(selectType)));
  entryName->SetText(PlatformTypeName(selectType));
  choosePlatformContainer->SetActive(false);
  enterAccountContainer->SetActive(true);
  step = Step::Entry;
  accountInput->Focus();
}

// The fields are checked from top to bottom and the first empty one decides the message. The step
// stays at Entry then, so the player can complete the form and confirm again.
void UIChooesPlatform::OnEnterAccountConfirmBtnClick() {
  if (leaving || step != Step::Entry || !IsPageDisplayed()) return;
  ui::ButtonFeedback();
  if (accountInput->Value().empty()) return SpawnFloatingText(GameText("phone_empty"));
  if (firstNameInput->Value().empty()) return SpawnFloatingText(GameText("first_name_empty"));
  if (lastNameInput->Value().empty()) return SpawnFloatingText(GameText("last_name_empty"));
  account = accountInput->Value();
  firstName = firstNameInput->Value();
  lastName = lastNameInput->Value();
  if (InputField* f = InputField::Focused()) f->Unfocus();
  ShowAccountDisplay();
}

void UIChooesPlatform::ShowAccountDisplay() {
  step = Step::Loading;
  choosePlatformContainer->SetActive(false);
  enterAccountContainer->SetActive(false);
  loadingContainer->SetActive(true);
  infoContainer->SetActive(false);
  platformIcon->SetSprite(cash_art::PlatformBadge(static_cast<int>(selectType)));
  accountDisplayContainer->SetActive(true);
  // Every frame once, then a random part of the turn again; only an animation, no request is made.
  int frames = static_cast<int>(cash_art::LoadingFrames().size());
  // The range is used only above 15 frames, as its lower bound is 15; otherwise the extra part is
  // exactly 15. With 12 frames the total is 12 + 15 = 27 steps, about 2.7 seconds at 0.1 seconds
  // each.
  int again = frames > 15 ? Runtime::Current().CosmeticRandom().Range(15, frames) : 15;
  PlayLoading(0, frames + again);
}

// Shows one frame and schedules itself for the next, until shown reaches total; then a last short
// delay fills the labels and swaps the spinner for the summary. Each delayed call first checks
// that the page exists, that the visit is the same and that the step is still Loading.
void UIChooesPlatform::PlayLoading(int shown, int total) {
  const auto& frames = cash_art::LoadingFrames();
  Ref<UIChooesPlatform> self(this);
  int id = visit;
  if (shown >= total) {
    Tween::DelayedCall(0.075f, [self, id] {
      UIChooesPlatform* p = self.get();
      if (!p || p->visit != id || p->step != Step::Loading) return;
      p->hintLabel->SetText(Format(GameText("redeem_hint"), PlatformTypeName(p->selectType)));
      p->nameLabel->SetText(p->firstName + p->lastName);
      p->adressLabel->SetText(p->account);
      p->loadingContainer->SetActive(false);
      p->infoContainer->SetActive(true);
      p->step = Step::Info;
    });
    return;
  }
  // The modulo starts the frames over after the first full turn: with 12 frames, step 12 shows
  // frame 0 and step 26 shows frame 2.
  loadingIcon->SetSprite(frames[shown % frames.size()]);
  Tween::DelayedCall(LOADING_FRAME_TIME, [self, id, shown, total] {
    UIChooesPlatform* p = self.get();
    if (p && p->visit == id && p->step == Step::Loading) p->PlayLoading(shown + 1, total);
  });
}

// The record is changed only here, so leaving earlier keeps the old account. Without a save object
// nothing is stored, but the page still goes on to the withdrawal page.
void UIChooesPlatform::OnAccountInfoConfirmBtnClick() {
  if (leaving || step != Step::Info || !IsPageDisplayed()) return;
  if (PlatformAccountSave* save = PlatformAccountController::Save()) {
    save->Address = account;
    save->Name = firstName + lastName;
    save->Type = static_cast<int>(selectType);
    SaveController::MarkAsSaveIsRequired();
  }
  ui::ButtonFeedback();
  Leave([] { UIController::ShowPage<UIWithdraw>(); });
}

// Drops the unconfirmed choice by reading the platform from the save again. If PayPal is saved and
// another platform was picked, the list comes back with PayPal selected.
void UIChooesPlatform::OnChangeBtnClick() {
  if (leaving || step != Step::Info || !IsPageDisplayed()) return;
  ui::ButtonFeedback();
  PlatformAccountSave* save = PlatformAccountController::Save();
  selectType = save ? save->Platform() : PlatformType::PayPal;
  PlatformItemClickCallBack().Invoke(selectType);
  ShowList();
}

void UIChooesPlatform::OnLaterBtnClick() {
  if (leaving || step != Step::List || !IsPageDisplayed()) return;
  ui::ButtonFeedback();
  Leave([] { UIController::ShowPage<UIMainMenu>(); });
}

// Back goes through the same handlers as the buttons, so their guards apply. From Entry it returns
// to the list with the current selection kept. During Loading nothing happens, yet true is still
// returned.
bool UIChooesPlatform::OnBack() {
  if (step == Step::List)
    OnLaterBtnClick();
  else if (step == Step::Entry)
    ShowList();
  else if (step == Step::Info)
    OnChangeBtnClick();
  return true;
}

void UIChooesPlatform::SpawnFloatingText(const std::string& text) { floatingText.Spawn(text); }

// The flag is set before hiding starts, so further taps cannot start a second page change; the
// next PlayShowAnimation clears it.
void UIChooesPlatform::Leave(std::function<void()> then) {
  leaving = true;
  UIController::HidePage<UIChooesPlatform>(std::move(then));
}
