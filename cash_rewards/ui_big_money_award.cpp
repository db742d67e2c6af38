/*
 * Runs a box-opening game that pays money when a third MINI turns up, with a second round unlocked
 * by a rewarded video. Build makes the object tree, Init wires the buttons, and PlayShowAnimation
 * resets the state for a visit. A click goes through OnItemBtnClick, OnOpenItemBox and the item's
 * animation to CheckWinAward, which opens the popup; claiming credits the prize and either offers
 * the second round or leaves. The counts per award type steer both the next draw and the markers.
 * Flags block clicks while a video, an opening or a claim is pending, and late page callbacks are
 * dropped by visit number.
 */
#include "cash_rewards/ui_big_money_award.h"

#include "ads/ads_manager.h"
#include "cash_rewards/cash_art.h"
#include "cash_rewards/cash_widgets.h"
#include "cash_rewards/draw_money_gift_controller.h"
#include "economy/currency_controller.h"
#include "economy/floating_cloud.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/time/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/format.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "screens/controller/ui_controller.h"
#include "screens/end/ui_complete.h"
#include "screens/ui/game_texts.h"
#include "screens/ui/ui_kit.h"
#include "screens/ui/widgets.h"

using namespace engine;

namespace {
const char* const kAwardTextIds[3] = {"award_mini", "award_major", "award_grand"};
const uint32_t kAwardColors[3] = {0x2C86D8, 0x7A3FD6, 0xE08A12};
}  // namespace

// The box art and the award badge sit in separate groups, so one can fade out while the other
// fades in; the root carries the button and the push scaling for both.
void UIBigMoneyItem::Build() {
  GameObject* root = gameObject();
  GameObject* bg = ui::Fill(root, "Bg");
  ui::AddImage(bg, ui::RoundedPanel(), Color::Hex(0xFFE7B0));
  GameObject* box = ui::Centered(bg, "Box", {0.5f, 0.5f}, {190, 190}, {0, 6});
  ui::AddIcon(box, cash_art::GiftBox());
  bgFade = UIFadeAnimation(ui::AddGroup(bg, 1));
  button = root->AddComponent<engine::Button>();
  button->SetTargetGraphic(bg->GetComponent<Image>());
  adImage = ui::Centered(root, "Ad", {0.5f, 0}, {150, 62}, {0, 30});
  ui::AddImage(adImage, ui::Pill(), ui::kOrange)->SetRaycastTarget(false);
  ui::AddIcon(ui::Centered(adImage, "Video", {0.5f, 0.5f}, {64, 48}), ui::VideoIcon());
  GameObject* iconObject = ui::Centered(root, "Icon", {0.5f, 0.5f}, {210, 210});
  icon = ui::AddIcon(iconObject, cash_art::AwardBadge(0));
  iconFade = UIFadeAnimation(ui::AddGroup(iconObject, 0));
  iconScalable = UIScaleAnimation(iconObject);
  pushScale = UIScaleAnimation(root);
}

// The video mark's active state is the only record that a box costs a video, so OnShowAd changes
// what a click does as well as the look.
bool UIBigMoneyItem::IsNeedAd() const { return adImage->ActiveSelf(); }

void UIBigMoneyItem::OnShowAd(bool show) { adImage->SetActive(show); }

void UIBigMoneyItem::OnReset() {
  // A new number, so that a push callback still pending from before the reset does not start the
  // reveal on a closed box.
  ++resetId;
  if (turn) turn->Kill();
  isOpen = false;
  button->SetInteractable(true);
  bgFade.Show(0.4f, 0, true);
  OnShowAd(false);
  iconFade.Hide(0.4f, 0, true);
  iconScalable.Stop();
  pushScale.Stop();
  gameObject()->transform().SetLocalScale({1, 1, 1});
}

void UIBigMoneyItem::OnOpenBox(BigMoneyAwardType t, std::function<void()> completeCallBack) {
  // Marked open before the animation starts, so SetClosedBoxesInteractable passes this box over
  // from now on.
  isOpen = true;
  type = t;
  button->SetInteractable(false);
  icon->SetSprite(cash_art::AwardBadge(static_cast<int>(t)));
  Ref<UIBigMoneyItem> self(this);
  int id = resetId;
  pushScale.Push(1.3f, 0.2f, 0.2f, [self, id, completeCallBack] {
    UIBigMoneyItem* p = self.get();
    if (!p || p->resetId != id) return;
    p->bgFade.Hide(0.4f);
    p->iconFade.Show(0.4f, 0, true);
    // A turn about the vertical axis, drawn as the badge's width going through zero and back.
    p->turn = Tween::Float(0, 1, 1.0f, [self](float v) {
      // The width is the cosine of a full turn: 1 at v = 0, 0 at 0.25, -1 (mirrored) at 0.5 and 1
      // again at v = 1.
      if (UIBigMoneyItem* q = self.get())
        q->icon->gameObject()->transform().SetLocalScale({std::cos(v * 6.2831853f), 1, 1});
    });
    p->iconScalable.Show(1.2f, 0.5f);
    p->turn->OnComplete([self, id, completeCallBack] {
      UIBigMoneyItem* q = self.get();
      if (!q || q->resetId != id) return;
      q->icon->gameObject()->transform().SetLocalScale({1, 1, 1});
      if (completeCallBack) completeCallBack();
    });
  });
}

void UIBigMoneyAward::Build() {
  GameObject* root = gameObject();
  ui::AddImage(ui::Fill(root, "Background"), ui::Gradient(Color::Hex(0x6A3FC8), Color::Hex(0x24124F)));
  backgroundFade = UIFadeAnimation(ui::AddGroup(root, 1));
  safeArea = ui::Fill(root, "Safe Area");

  moneyLabel = cash_ui::MoneyPill(safeArea);

  ui::RibbonTitle(safeArea, GameText("big_award_title"), {0.5f, 0.5f}, {820, 170}, {0, 720}, ui::kGold);
  Text* hint = ui::AddLabel(ui::Centered(safeArea, "Hint", {0.5f, 0.5f}, {900, 80}, {0, 590}),
                            GameText("big_award_hint"), 46, Color::White(), ui::kBodyFont);
  hint->SetBestFit(26, 46);

  // One row per type: its name and its markers (two for MAJOR and GRAND, three for MINI).
  const int markerCounts[3] = {3, 2, 2};
  // GRAND comes first: the rows' centres are at 480, 370 and 260. The MINI row thus ends at 210,
  // above the first boxes' top edge at 40 + 130 = 170.
  for (int t = 2; t >= 0; --t) {
    // Packed a little, so the lowest row keeps clear of the boxes' top edge.
    float y = 480 - (2 - t) * 110.0f;
    GameObject* row = ui::Centered(safeArea, "Title Row", {0.5f, 0.5f}, {900, 100}, {0, y});
    ui::AddImage(row, ui::Pill(), Color(1, 1, 1, 0.14f))->SetRaycastTarget(false);
    // Names start on one line, so the rows read as a table.
    Text* name = ui::AddLabel(ui::Centered(row, "Name", {0, 0.5f}, {280, 90}, {200, 0}), GameText(kAwardTextIds[t]),
                              54, Color::Lerp(Color::Hex(kAwardColors[t]), Color::White(), 0.45f), ui::kTitleFont,
                              Text::Anchor::MiddleLeft);
    name->SetBestFit(28, 54);
    name->SetWrap(false);
    for (int i = 0; i < markerCounts[t]; ++i) {
      // The dark slot stays visible while its marker is inactive, so the row shows how many are
      // still to be found.
      GameObject* slot = ui::Centered(row, "Slot", {0, 0.5f}, {86, 86}, {440 + i * 120.0f, 0});
      ui::AddImage(slot, ui::Dot(), Color(0, 0, 0, 0.25f))->SetRaycastTarget(false);
      GameObject* marker = ui::Centered(slot, "Marker", {0.5f, 0.5f}, {92, 92});
      ui::AddIcon(marker, cash_art::AwardBadge(t));
      titleLists[t].push_back(marker);
    }
  }

  for (int i = 0; i < BOXES; ++i) {
    // Three columns 290 apart for boxes 260 wide, which leaves gaps of 30. Box 0 is at (-290, 40)
    // and box 4 at (0, -250).
    Vec2 at{(i % 3 - 1) * 290.0f, 40 - (i / 3) * 290.0f};
    GameObject* box = ui::Centered(safeArea, "Item", {0.5f, 0.5f}, {260, 260}, at);
    bigMoneyItemList[i] = box->AddComponent<UIBigMoneyItem>();
    bigMoneyItemList[i]->Build();
  }

  GameObject* add = ui::Centered(safeArea, "Add Two Times", {0.5f, 0.5f}, {560, 160}, {0, -720});
  addTwoTimeButton = ui::AddButton(add, GameText("play_again"), ui::kGreen, 66);
  ui::ButtonLabel(addTwoTimeButton)->gameObject()->GetComponent<RectTransform>()->Stretch(150, 14, 40, 0);
  ui::AddIcon(ui::Centered(add, "Video", {0, 0.5f}, {100, 76}, {100, 8}), ui::VideoIcon());
  addButtonScaleable = UIScaleAnimation(add);
  GameObject* leave = ui::Centered(safeArea, "Leave", {0.5f, 0.5f}, {340, 120}, {0, -870});
  leaveButton = ui::AddButton(leave, GameText("leave"), ui::kBlue, 54);
  leaveButtonScaleable = UIScaleAnimation(leave);

  awardPopup = ui::Fill(root, "Award Popup");
  ui::AddImage(awardPopup, nullptr, Color(0.04f, 0.03f, 0.12f, 0.7f));
  popupFade = UIFadeAnimation(ui::AddGroup(awardPopup, 0));
  GameObject* card = ui::Centered(awardPopup, "Card", {0.5f, 0.5f}, {860, 820}, {0, 40});
  popupScalable = UIScaleAnimation(card);
  lightImage = ui::Centered(card, "Light", {0.5f, 0.5f}, {900, 900}, {0, 80});
  ui::AddIcon(lightImage, cash_art::Glow());
  ui::AddImage(ui::Centered(card, "Panel", {0.5f, 0.5f}, {780, 640}), ui::RoundedPanel(), ui::kCream);
  ui::RibbonTitle(card, GameText("award_won"), {0.5f, 0.5f}, {760, 170}, {0, 300}, ui::kGreen);
  ui::AddIcon(ui::Centered(card, "Note", {0.5f, 0.5f}, {260, 180}, {0, 115}), cash_art::Banknote());
  awardMoneyLabel = ui::AddLabel(ui::Centered(card, "Amount", {0.5f, 0.5f}, {700, 140}, {0, -50}), "$0", 110,
                                 ui::kGreen, ui::kTitleFont);
  awardMoneyLabel->SetBestFit(50, 110);
  awardMoneyLabel->SetWrap(false);
  GameObject* claim = ui::Centered(card, "Claim", {0.5f, 0.5f}, {440, 150}, {0, -215});
  claimButton = ui::AddButton(claim, GameText("claim"), ui::kOrange, 66);
  claimButtonScalable = UIScaleAnimation(claim);
}

// The return type is deduced, so this definition has to come before the first use. The visit
// number is taken when Guarded is called, not when the callback runs.
template <class F>
auto UIBigMoneyAward::Guarded(F fn) {
  return cash_ui::ForVisit(this, &UIBigMoneyAward::visit, std::move(fn));
}

// Needs Build first, as it uses the objects made there. It adds listeners without removing earlier
// ones, so a second call would register each of them twice.
void UIBigMoneyAward::Init() {
  Ref<UIBigMoneyAward> self(this);
  for (int i = 0; i < BOXES; ++i)
    bigMoneyItemList[i]->Button()->onClick.Add([self, i] {
      if (auto* p = self.get()) p->OnItemBtnClick(i);
    });
  cash_ui::OnClick(addTwoTimeButton, this, &UIBigMoneyAward::OnAddTwoTimesBtnClick);
  cash_ui::OnClick(claimButton, this, &UIBigMoneyAward::OnClaimBtnClick);
  cash_ui::OnClick(leaveButton, this, &UIBigMoneyAward::OnLeaveBtnClick);
  if (UIController* c = UIController::Instance())
    c->notchSaveArea.RegisterRectTransform(safeArea->GetComponent<RectTransform>());
}

void UIBigMoneyAward::RefreshMoney() {
  moneyLabel->SetText(cash_ui::MoneyText());
}

void UIBigMoneyAward::PlayShowAnimation() {
  // Callbacks made in an earlier visit stop matching from here on, before the flags they would
  // touch are cleared.
  ++visit;
  leaving = waitingForAd = opening = claiming = false;
  selectAwardTypeDict.clear();
  isAdComplete = false;
  awardMoneyAmount = 0;
  RefreshMoney();
  for (UIBigMoneyItem* item : bigMoneyItemList) item->OnReset();
  for (auto& list : titleLists)
    for (GameObject* m : list) m->SetActive(false);
  addButtonScaleable.Hide(1.1f, 0.5f, 0, true);
  addTwoTimeButton->SetInteractable(false);
  leaveButton->SetInteractable(true);
  leaveButtonScaleable.Show(1.1f, 0.5f);
  awardPopup->SetActive(false);
  backgroundFade.Show(0.3f, 0, true);
  UIController::OnPageOpened(this);
}

void UIBigMoneyAward::PlayHideAnimation() {
  // Video answers and animations still pending when the page closes find a different number and do
  // nothing. A claimed prize is still credited, because that step is outside the guard.
  ++visit;
  if (lightTurn) lightTurn->Kill();
  UIController::OnPageClosed(this);
}

// Steers the draw so that MAJOR and GRAND stop at two and a third MINI comes only after both have
// two. While no type has two, the draw is among all three. With MINI alone at two it is MAJOR or
// GRAND; with just one of those at two it is the other. The first win therefore falls on the
// seventh box: 3 + 2 + 2.
BigMoneyAwardType UIBigMoneyAward::OnGetAwardType(const std::map<BigMoneyAwardType, int>& counts) {
  auto count = [&](BigMoneyAwardType t) {
    auto it = counts.find(t);
    return it == counts.end() ? 0 : it->second;
  };
  bool mini = count(BigMoneyAwardType::MINI) >= 2, major = count(BigMoneyAwardType::MAJOR) >= 2,
       grand = count(BigMoneyAwardType::GRAND) >= 2;
  Random& random = Runtime::Current().GameplayRandom();
  if (!mini && !major && !grand) return static_cast<BigMoneyAwardType>(random.Range(0, 3));
  if (mini && !major && !grand) return random.Range(0, 2) == 0 ? BigMoneyAwardType::MAJOR : BigMoneyAwardType::GRAND;
  if (major && !grand) return BigMoneyAwardType::GRAND;
  if (grand && !major) return BigMoneyAwardType::MAJOR;
  return BigMoneyAwardType::MINI;
}

void UIBigMoneyAward::SetClosedBoxesInteractable(bool interactable) {
  for (UIBigMoneyItem* item : bigMoneyItemList)
    if (!item->IsOpen()) item->Button()->SetInteractable(interactable);
}

void UIBigMoneyAward::OnItemBtnClick(int index) {
  if (index < 0 || index >= BOXES || leaving || opening || waitingForAd || claiming || !IsPageDisplayed()) return;
  UIBigMoneyItem* item = bigMoneyItemList[index];
  if (item->IsOpen() || IsPopupShown()) return;
  if (!item->IsNeedAd()) {
    ui::ButtonFeedback();
    OnOpenItemBox(index);
    return;
  }
  ui::ButtonFeedback(true);
  addTwoTimeButton->SetInteractable(false);
  SetClosedBoxesInteractable(false);
  waitingForAd = true;
  AdsManager::ShowRewardBasedVideo(Guarded([index](UIBigMoneyAward& p, bool rewarded) {
    // A faulty ad layer may answer twice; only the first answer counts.
    if (!p.waitingForAd) return;
    p.waitingForAd = false;
    // The leave button is not blocked by a pending video, so the answer can arrive after the
    // player has chosen to leave.
    if (p.leaving) return;
    if (!rewarded) {
      p.SetClosedBoxesInteractable(true);
      p.addTwoTimeButton->SetInteractable(true);
      return;
    }
    // Unlocking must come before the opening: it sets MINI from 3 back to 1, and this box makes it
    // 2. Without it the count would go to 4 and win at once.
    if (!p.isAdComplete) p.UnlockSecondGame();
    p.OnOpenItemBox(index);
  }));
}

// Unlocks the second round without opening a box, whereas a click on a marked box does both with
// its one video. A refused video brings the button back for another try.
void UIBigMoneyAward::OnAddTwoTimesBtnClick() {
  if (leaving || waitingForAd || opening || isAdComplete || !addTwoTimeButton->Interactable() || !IsPageDisplayed())
    return;
  ui::ButtonFeedback(true);
  addTwoTimeButton->SetInteractable(false);
  waitingForAd = true;
  AdsManager::ShowRewardBasedVideo(Guarded([](UIBigMoneyAward& p, bool rewarded) {
    // A faulty ad layer may answer twice; only the first answer counts.
    if (!p.waitingForAd) return;
    p.waitingForAd = false;
    if (p.leaving) return;
    if (rewarded) {
      if (!p.isAdComplete) p.UnlockSecondGame();
      return;
    }
    p.addButtonScaleable.Show(1.1f, 0.5f);
    p.addTwoTimeButton->SetInteractable(true);
  }));
}

void UIBigMoneyAward::UnlockSecondGame() {
  auto it = selectAwardTypeDict.find(BigMoneyAwardType::MINI);
  // One MINI is carried over. MAJOR and GRAND keep their two, so the next two boxes are both MINI,
  // bring the count to 3 and win again.
  if (it != selectAwardTypeDict.end()) it->second = 1;
  DrawTitlePoints();
  isAdComplete = true;
  addTwoTimeButton->SetInteractable(true);
  addButtonScaleable.Hide(1.1f, 0.5f, 0, true);
  for (UIBigMoneyItem* item : bigMoneyItemList) item->OnShowAd(false);
  SetClosedBoxesInteractable(true);
}

void UIBigMoneyAward::OnOpenItemBox(int index) {
  BigMoneyAwardType type = OnGetAwardType(selectAwardTypeDict);
  // Counted before the animation starts, while the markers change only when it ends, so the title
  // row does not give the result away early.
  ++selectAwardTypeDict[type];
  opening = true;
  SetClosedBoxesInteractable(false);
  bigMoneyItemList[index]->OnOpenBox(type, Guarded([](UIBigMoneyAward& p) {
    p.opening = false;
    p.DrawTitlePoints();
    p.SetClosedBoxesInteractable(true);
    // Comes last, because a win disables the boxes that the line above has just enabled.
    p.CheckWinAward();
  }));
}

void UIBigMoneyAward::DrawTitlePoints() {
  for (int t = 0; t < 3; ++t) {
    auto it = selectAwardTypeDict.find(static_cast<BigMoneyAwardType>(t));
    int count = it == selectAwardTypeDict.end() ? 0 : it->second;
    // Marker i is lit once the count is above i: a count of 2 lights markers 0 and 1. A lower
    // count puts markers out again, as when the second round starts.
    for (int i = 0; i < static_cast<int>(titleLists[t].size()); ++i) titleLists[t][i]->SetActive(count - 1 >= i);
  }
}

int UIBigMoneyAward::ShownMarkers(BigMoneyAwardType type) const {
  int n = 0;
  for (GameObject* m : titleLists[static_cast<int>(type)]) n += m->ActiveSelf();
  return n;
}

bool UIBigMoneyAward::IsPopupShown() const { return awardPopup->ActiveSelf(); }

void UIBigMoneyAward::CheckWinAward() {
  auto it = selectAwardTypeDict.find(BigMoneyAwardType::MINI);
  if (it == selectAwardTypeDict.end() || it->second <= 2) return;
  SetClosedBoxesInteractable(false);
  awardPopup->SetActive(true);
  popupFade.Hide(0.4f, 0, true);
  popupScalable.Hide(1.1f, 0.5f, 0, true);
  claimButtonScalable.Hide(1.1f, 0.5f, 0, true);
  claimButton->SetInteractable(false);
  // The callback runs before GetMoneyAward returns, so the page is captured without a visit guard.
  // The amount depends on the balance at this moment; nothing is credited until the claim.
  DrawMoneyGiftController::GetMoneyAward([this](float prize) {
    awardMoneyAmount = prize;
    awardMoneyLabel->SetText(Format(GameText("money_label"), prize));
  });
  popupFade.Show(0.4f);
  popupScalable.Show(1.1f, 0.5f, 0.1f);
  if (lightTurn) lightTurn->Kill();
  lightTurn = Tween::Float(0, -360, 1.5f, [light = Ref<GameObject>(lightImage)](float a) {
    if (GameObject* g = light.get()) g->transform().SetLocalEulerAngles({0, 0, a});
  });
  lightTurn->OnComplete(Guarded([](UIBigMoneyAward& p) {
    p.claimButtonScalable.Show(1.1f, 0.5f, 0, false,
                               p.Guarded([](UIBigMoneyAward& q) { q.claimButton->SetInteractable(true); }));
  }));
}

void UIBigMoneyAward::OnClaimBtnClick() {
  if (leaving || claiming || !IsPopupShown() || !claimButton->Interactable() || !IsPageDisplayed()) return;
  ui::ButtonFeedback(true);
  claiming = true;
  claimButton->SetInteractable(false);
  // Copied because a new visit sets awardMoneyAmount to 0, which could happen while the cloud is
  // still flying.
  float prize = awardMoneyAmount;
  auto credit = Guarded([](UIBigMoneyAward& p) {
    p.claiming = false;
    p.RefreshMoney();
    // Here isAdComplete means this was the second round, so the page closes. After the first, the
    // remaining closed boxes are marked as costing a video and the second round is offered.
    if (p.isAdComplete) {
      p.Leave();
      return;
    }
    p.awardPopup->SetActive(false);
    for (UIBigMoneyItem* item : p.bigMoneyItemList)
      if (!item->IsOpen()) item->OnShowAd(true);
    p.SetClosedBoxesInteractable(true);
    p.addButtonScaleable.Show(1.1f, 0.5f);
    p.addTwoTimeButton->SetInteractable(true);
  });
  // The prize is credited on the first landing whatever happens to the page afterwards.
  auto land = [prize, credit] {
    // Added first, since credit() refreshes the label from the balance.
    CurrencyController::AddMoney(CurrencyType::Money, prize);
    credit();
  };
  const char* name = CurrencyTypeName(CurrencyType::Money);
  // With no cloud registered under this name there is no landing to wait for, so the prize is
  // credited at once.
  if (!FloatingCloud::IsRegistered(name)) {
    land();
    return;
  }
  FloatingCloud::SpawnCurrency(name, awardMoneyLabel->gameObject()->GetComponent<RectTransform>(),
                               moneyLabel->gameObject()->GetComponent<RectTransform>(), CLOUD_ELEMENTS, land);
}

void UIBigMoneyAward::OnLeaveBtnClick() {
  if (leaving || claiming || !IsPageDisplayed()) return;
  ui::ButtonFeedback();
  Leave();
}

bool UIBigMoneyAward::OnBack() {
  OnLeaveBtnClick();
  // True even when the leave was refused, for example during a claim.
  return true;
}

void UIBigMoneyAward::Leave() {
  if (leaving) return;
  leaving = true;
  UIController::HidePage<UIBigMoneyAward>([] { UIController::ShowPage<UIComplete>(); });
}
