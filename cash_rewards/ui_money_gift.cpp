/*
 * Runs the page as a chain of stages: the award bar grows, the wheel may add steps, and a full bar
 * leads through the box animation to the lucky boxes. The stages follow each other from tween and
 * delay callbacks tied to the current visit through Guarded, so showing or hiding the page cuts
 * the chain off. Clicks and video answers can arrive between steps, so they are checked against
 * the stage and the leaving, luckyBusy and waitingForAd flags. Gained steps go into the save
 * record once a bar has shown them. Build must run before Init, and Init before the first show.
 */
#include "cash_rewards/ui_money_gift.h"

#include <algorithm>
#include <cmath>

#include "ads/ads_manager.h"
#include "cash_rewards/cash_art.h"
#include "cash_rewards/cash_widgets.h"
#include "cash_rewards/platform_account.h"
#include "cash_rewards/ui_big_money_award.h"
#include "cash_rewards/ui_lucky_gift_item.h"
#include "economy/currency_controller.h"
#include "economy/currency_ui_panel.h"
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
#include "startup/save/save_controller.h"

using namespace engine;

namespace {
constexpr float kTurn = 360.0f;

// Returns the fill image and hands the label out through labelOut. The fill's inset of 10 on each
// side is repeated as numbers in SetBarFill, so the two must change together.
Image* ProgressBar(GameObject* parent, Vec2 position, Vec2 size, Text** labelOut) {
  GameObject* bar = ui::Centered(parent, "Bar", {0.5f, 0.5f}, size, position);
  ui::AddImage(bar, ui::Pill(), Color::Hex(0x3A2E6B))->SetRaycastTarget(false);
  GameObject* fill = ui::Fill(bar, "Fill");
  fill->GetComponent<RectTransform>()->Stretch(10, 10, 10, 10);
  Image* image = ui::AddImage(fill, ui::Pill(), ui::kGreen);
  image->SetRaycastTarget(false);
  Text* label = ui::AddLabel(ui::Fill(bar, "Label"), "0/0", size.y * 0.5f, Color::White(), ui::kTitleFont);
  label->SetShadow(Color(0, 0, 0, 0.4f), {0, -3});
  label->SetWrap(false);
  *labelOut = label;
  return image;
}

}  // namespace

// All stage holders are built once as siblings under the safe area. PlayShowAnimation switches
// them off, and each stage then turns on its own holder.
void UIMoneyGift::Build() {
  GameObject* root = gameObject();
  backgroundFade = UIFadeAnimation(ui::Backdrop(root, 0));
  safeArea = ui::Fill(root, "Safe Area");
  coinsPanelUI = ui::CoinCounter(safeArea, {0, 1}, {175, -95});
  coinsPanelUI->updateOnChange = true;
  coinsPanelScalable = UIScaleAnimation(coinsPanelUI->gameObject());

  moneyLabel = cash_ui::MoneyPill(safeArea);

  // The eight-step bar.
  awardBoxHolder = ui::Centered(safeArea, "Award Bar", {0.5f, 0.5f}, {920, 520}, {0, 120});
  ui::AddImage(awardBoxHolder, ui::RoundedPanel(), ui::kCream);
  ui::RibbonTitle(awardBoxHolder, GameText("money_gift_title"), {0.5f, 1}, {860, 170}, {0, 0}, ui::kGreen);
  Text* hint = ui::AddLabel(ui::Centered(awardBoxHolder, "Hint", {0.5f, 0.5f}, {820, 90}, {0, 60}),
                            GameText("money_gift_progress"), 48, ui::kInk, ui::kBodyFont);
  hint->SetBestFit(28, 48);
  awardPrograssBar = ProgressBar(awardBoxHolder, {-60, -90}, {640, 100}, &awardPrograssLabel);
  ui::AddIcon(ui::Centered(awardBoxHolder, "Gift", {0.5f, 0.5f}, {200, 200}, {320, -80}), cash_art::GiftBox());

  // The wheel.
  expSpinHolder = ui::Fill(safeArea, "Wheel");
  ui::RibbonTitle(expSpinHolder, GameText("wheel_title"), {0.5f, 0.5f}, {760, 170}, {0, 640}, ui::kOrange);
  GameObject* fire = ui::Centered(expSpinHolder, "Flame", {0.5f, 0.5f}, {1000, 1000}, {0, 140});
  ui::AddIcon(fire, cash_art::Glow());
  expFireScalable = UIScaleAnimation(fire);
  GameObject* wheel = ui::Centered(expSpinHolder, "Wheel Face", {0.5f, 0.5f}, {760, 760}, {0, 140});
  ui::AddIcon(wheel, cash_art::Wheel());
  for (int s = 1; s <= cash_art::WHEEL_SEGMENTS; ++s) {
    // Sine for x and cosine for y place the labels clockwise from the top, 60 degrees apart.
    // Segment 1 lands at about (221, 128) with "+3", and segment 6 at the top with "+4". Spin
    // turns the pointer by -60 degrees per segment, so both must keep this order.
    float a = 60.0f * s * 3.14159265f / 180.0f;
    Vec2 at{255 * std::sin(a), 255 * std::cos(a)};
    Text* gain = ui::AddLabel(ui::Centered(wheel, "Gain", {0.5f, 0.5f}, {170, 100}, at),
                              Format("+{0}", AddExp[s - 1]), 76, Color::White(), ui::kTitleFont);
    gain->SetShadow(Color(0, 0, 0, 0.35f), {0, -4});
  }
  expPointRect = ui::Centered(expSpinHolder, "Pointer", {0.5f, 0.5f}, {150, 600}, {0, 140});
  ui::AddIcon(expPointRect, cash_art::WheelPointer());
  GameObject* claim = ui::Centered(expSpinHolder, "Claim Holder", {0.5f, 0.5f}, {560, 160}, {0, -400});
  expClaimBtn = cash_ui::VideoButton(claim, "Claim", GameText("wheel_spin"), {0, 0}, ui::kGreen);
  expClaimFade = UIFadeAnimation(ui::AddGroup(claim, 0));
  GameObject* no = ui::Centered(expSpinHolder, "No Holder", {0.5f, 0.5f}, {420, 110}, {0, -570});
  expNoBtn = cash_ui::TextButton(no, "No Thanks", GameText("no_thanks"), {0, 0});
  expNoBtnFade = UIFadeAnimation(ui::AddGroup(no, 0));

  // The box opening after a full bar.
  boxAnimationHolder = ui::Centered(safeArea, "Box Animation", {0.5f, 0.5f}, {600, 600}, {0, 0});
  ui::AddIcon(ui::Fill(boxAnimationHolder, "Glow"), cash_art::Glow());
  giftBoxIcon = ui::AddIcon(ui::Centered(boxAnimationHolder, "Box", {0.5f, 0.5f}, {440, 440}), cash_art::GiftBox());

  // The lucky stage.
  luckyRewardHolder = ui::Fill(safeArea, "Lucky Reward");
  ui::RibbonTitle(luckyRewardHolder, GameText("lucky_gifts_title"), {0.5f, 0.5f}, {760, 170}, {0, 640}, ui::kCoral);
  GameObject* luckyCard = ui::Centered(luckyRewardHolder, "Lucky Bar", {0.5f, 0.5f}, {920, 230}, {0, 430});
  ui::AddImage(luckyCard, ui::RoundedPanel(), Color(1, 1, 1, 0.16f))->SetRaycastTarget(false);
  Text* luckyHint = ui::AddLabel(ui::Centered(luckyCard, "Hint", {0.5f, 0.5f}, {620, 70}, {-90, 60}),
                                 GameText("lucky_bar_hint"), 40, Color::White(), ui::kBodyFont);
  luckyHint->SetBestFit(24, 40);
  luckyRewardPrograssBar = ProgressBar(luckyCard, {-90, -30}, {640, 90}, &luckyRewardPrograssLabel);
  GameObject* bigBox = ui::Centered(luckyCard, "Big Box", {0.5f, 0.5f}, {190, 190}, {340, 0});
  ui::AddIcon(bigBox, cash_art::GiftBox());
  luckyRewardGiftBox = UIScaleAnimation(bigBox);
  GameObject* luckyFire = ui::Centered(luckyRewardHolder, "Flame", {0.5f, 0.5f}, {1100, 1100}, {0, -100});
  ui::AddIcon(luckyFire, cash_art::Glow());
  luckyFireScalable = UIScaleAnimation(luckyFire);
  for (int i = 0; i < LUCKY_BOXES; ++i) {
    // Two rows of three: the column offset is -320, 0 or 320. Box 4, for example, gives 4 % 3 - 1
    // = 0 and stands at (0, -250), the middle of the lower row.
    Vec2 at{(i % 3 - 1) * 320.0f, i < 3 ? 110.0f : -250.0f};
    GameObject* box = ui::Centered(luckyRewardHolder, "Box", {0.5f, 0.5f}, {300, 340}, at);
    luckyGiftItemList[i] = box->AddComponent<UILuckyGiftItem>();
    luckyGiftItemList[i]->Build();
  }
  GameObject* another = ui::Centered(luckyRewardHolder, "Another Holder", {0.5f, 0.5f}, {560, 160}, {0, -560});
  openAnotherBtn = cash_ui::VideoButton(another, "Open Another", GameText("open_another"), {0, 0}, ui::kGreen);
  openAnotherBtnFade = UIFadeAnimation(ui::AddGroup(another, 0));
  GameObject* leave = ui::Centered(luckyRewardHolder, "Leave Holder", {0.5f, 0.5f}, {420, 110}, {0, -730});
  leaveBtn = cash_ui::TextButton(leave, "Leave", GameText("leave"), {0, 0});
  leaveBtnFade = UIFadeAnimation(ui::AddGroup(leave, 0));
}

// Wraps a callback so that it receives the page as its first argument and is tied to the present
// value of visit. The return type is deduced, so this definition has to stay above its first use
// in the file.
template <class F>
auto UIMoneyGift::Guarded(F fn) {
  return cash_ui::ForVisit(this, &UIMoneyGift::visit, std::move(fn));
}

void UIMoneyGift::After(float delay, std::function<void(UIMoneyGift&)> fn) {
  Tween::DelayedCall(delay, Guarded([fn](UIMoneyGift& p) { fn(p); }));
}

void UIMoneyGift::Init() {
  cash_ui::OnClick(expClaimBtn, this, &UIMoneyGift::OnExpClaimBtnClick);
  cash_ui::OnClick(expNoBtn, this, &UIMoneyGift::OnExpNoBtnClick);
  cash_ui::OnClick(openAnotherBtn, this, &UIMoneyGift::OnOpenAnotherBtnClick);
  cash_ui::OnClick(leaveBtn, this, &UIMoneyGift::OnAwardLeaveBtnClick);
  // The box listeners need their index, so they are added by hand instead of through OnClick. They
  // hold a Ref and test it on each click, because the page may be gone while a listener remains.
  Ref<UIMoneyGift> self(this);
  for (int i = 0; i < LUCKY_BOXES; ++i)
    luckyGiftItemList[i]->AdButton()->onClick.Add([self, i] {
      if (auto* p = self.get()) p->OnLuckyGiftBtnClick(i);
    });
  coinsPanelUI->Init();
  FloatingCloud::RegisterCurrencies();
  // Money prizes fly as banknotes and need a cloud registered under the currency's name. The check
  // keeps one that is already there, so a second registration is not made.
  if (!FloatingCloud::IsRegistered(CurrencyTypeName(CurrencyType::Money)))
    FloatingCloud::Register({CurrencyTypeName(CurrencyType::Money), cash_art::Banknote(), 200, 110});
  if (UIController* c = UIController::Instance())
    c->notchSaveArea.RegisterRectTransform(safeArea->GetComponent<RectTransform>());
}

// The upper bound is exclusive, giving 1 to 6. Callers read AddExp[segment - 1], so a 7 would run
// past the end of the six-entry table.
int UIMoneyGift::DrawWheelSegment() { return Runtime::Current().GameplayRandom().Range(1, 7); }

void UIMoneyGift::RefreshMoney() { moneyLabel->SetText(cash_ui::MoneyText()); }

namespace {
// A capsule filling from the left: its right edge moves, so the rounded ends keep their shape.
void SetBarFill(Image* fill, float fraction) {
  GameObject* g = fill->gameObject();
  RectTransform* parent = g->Parent()->GetComponent<RectTransform>();
  // The 20 is the left and right inset of 10 that ProgressBar gives the fill.
  float inner = parent->Width() - 20;
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  // An empty bar hides its fill, since the minimum width below would otherwise draw a full capsule
  // at zero.
  g->SetActive(fraction > 0);
  // Never narrower than the capsule's own height, so a first step still reads as a capsule.
  float width = std::max(parent->Size().y - 20, inner * fraction);
  // The right inset carries the value. In the 640 by 100 award bar the inner width is 620, so 2 of
  // 8 steps give a width of 155 and an inset of 475. One step would be 77.5 wide and is raised to
  // 80.
  g->GetComponent<RectTransform>()->Stretch(10, 10, 10 + inner - width, 10);
}
}  // namespace

void UIMoneyGift::SetAwardBar(float exp) { SetBarFill(awardPrograssBar, exp / Award_Prograss_Max); }

void UIMoneyGift::SetLuckyBar(float exp) { SetBarFill(luckyRewardPrograssBar, exp / Lucky_Reward_Prograss_Max); }

void UIMoneyGift::SetPointer(float degrees) { expPointRect->transform().SetLocalEulerAngles({0, 0, degrees}); }

// Shows the flame and hides it again when the show has finished. The callback keeps a pointer to
// the argument, so pass a member of the page and not a local.
void UIMoneyGift::Flash(UIScaleAnimation& flame) {
  UIScaleAnimation* f = &flame;
  flame.Show(1.1f, 0.5f, 0, false, Guarded([f](UIMoneyGift&) { f->Hide(1.1f, 0.5f, 0, true); }));
}

void UIMoneyGift::PlayShowAnimation() {
  // Raised before anything else starts, so the callbacks made below carry the new number and those
  // left from an earlier visit no longer match.
  ++visit;
  leaving = false;
  waitingForAd = false;
  luckyBusy = false;
  lastSegment = 0;
  save = PlatformAccountController::Save();
  if (!save) {
    // Without the record there is no progress to show; the level flow goes on.
    UIController::OnPageOpened(this);
    LeaveToComplete();
    return;
  }
  coinsPanelUI->Activate();
  coinsPanelScalable.Hide(1.1f, 0.5f, 0, true);
  RefreshMoney();
  backgroundFade.FadeTo(0.75f, 0.3f);
  awardBoxHolder->SetActive(false);
  boxAnimationHolder->SetActive(false);
  expSpinHolder->SetActive(false);
  luckyRewardHolder->SetActive(false);
  awardBoxHolder->SetActive(true);
  bool first = save->IsNewAwardSpin;
  // A first visit gains whatever is missing, fills the bar and goes straight to the boxes without
  // the wheel. Later visits gain one step: 3 becomes 4 and opens the wheel, while 7 becomes 8 and
  // opens the box. The lambda captures this without a guard, which works because RunAwardBar calls
  // it from inside guarded callbacks.
  RunAwardBar(first ? Award_Prograss_Max - save->AwardExp : 1, first, [this] {
    if (save->AwardExp < Award_Prograss_Max)
      OpenWheel();
    else
      PlayBoxAnimation(0);
  });
  UIController::OnPageOpened(this);
}

void UIMoneyGift::RunAwardBar(int gain, bool firstSpin, std::function<void()> then) {
  stage = Stage::AwardBar;
  awardBoxHolder->SetActive(true);
  int from = std::clamp(save->AwardExp, 0, Award_Prograss_Max);
  // The gain is cut to the room left: with 6 steps saved, a gain of 4 becomes 2. Clamping from
  // first keeps the upper limit here from going below zero, which std::clamp requires.
  gain = std::clamp(gain, 0, Award_Prograss_Max - from);
  awardPrograssLabel->SetText(Format(GameText("progress_label"), static_cast<float>(from), Award_Prograss_Max));
  SetAwardBar(static_cast<float>(from));
  // The award bar and the lucky bar share barTween, so a tween still running is stopped before the
  // slot is reused.
  if (barTween) barTween->Kill();
  barTween = Tween::Float(static_cast<float>(from), static_cast<float>(from + gain), 1.0f,
                          Guarded([](UIMoneyGift& p, float v) { p.SetAwardBar(v); }));
  barTween->OnComplete(Guarded([gain, firstSpin, then](UIMoneyGift& p) {
    // The step is taken when the bar has shown it, and saved at once.
    p.save->AwardExp = std::min(Award_Prograss_Max, p.save->AwardExp + gain);
    // Cleared together with the step it belongs to. If the page closes while the bar is still
    // moving, neither is stored, and the next visit again counts as the first.
    if (firstSpin) p.save->IsNewAwardSpin = false;
    SaveController::MarkAsSaveIsRequired();
    p.awardPrograssLabel->SetText(
        Format(GameText("progress_label"), static_cast<float>(p.save->AwardExp), Award_Prograss_Max));
    p.After(0.35f, [then](UIMoneyGift& q) {
      q.awardBoxHolder->SetActive(false);
      q.After(0.2f, [then](UIMoneyGift&) { then(); });
    });
  }));
}

// Shows the wheel with both buttons disabled, then makes one demonstration turn before offering
// them. A button becomes clickable in the callback of its own fade, so a press during the fade is
// refused by the handlers.
void UIMoneyGift::OpenWheel() {
  stage = Stage::Wheel;
  Flash(expFireScalable);
  expClaimFade.Hide(0.4f, 0, true);
  expNoBtnFade.Hide(0.4f, 0, true);
  expClaimBtn->SetInteractable(false);
  expNoBtn->SetInteractable(false);
  expSpinHolder->SetActive(true);
  SetPointer(0);
  After(0.75f, [](UIMoneyGift& p) {
    if (p.pointerTween) p.pointerTween->Kill();
    p.pointerTween = Tween::Float(0, -kTurn, 1.0f, p.Guarded([](UIMoneyGift& q, float v) { q.SetPointer(v); }));
    p.pointerTween->OnComplete(p.Guarded([](UIMoneyGift& q) {
      // A finished turn ends at -360 degrees. Going back to 0 looks the same and matches the
      // starting value of the turns in Spin.
      q.SetPointer(0);
      q.expClaimFade.Show(0.4f, 0.5f, false, q.Guarded([](UIMoneyGift& r) { r.expClaimBtn->SetInteractable(true); }));
      q.expNoBtnFade.Show(0.4f, 2.0f, false, q.Guarded([](UIMoneyGift& r) { r.expNoBtn->SetInteractable(true); }));
    }));
  });
}

void UIMoneyGift::OnExpNoBtnClick() {
  // waitingForAd is left out of this test, so the player can go on while a video answer is
  // pending. An answer that comes afterwards is dropped by the visit guard or by the leaving
  // check.
  if (leaving || stage != Stage::Wheel || !expNoBtn->Interactable() || !IsPageDisplayed()) return;
  ui::ButtonFeedback();
  LeaveToComplete();
}

void UIMoneyGift::OnExpClaimBtnClick() {
  if (leaving || stage != Stage::Wheel || waitingForAd || !expClaimBtn->Interactable() || !IsPageDisplayed()) return;
  ui::ButtonFeedback(true);
  expClaimBtn->SetInteractable(false);
  // Set before the call, because the callback ignores an answer that finds the flag clear, and
  // that would include one given at once.
  waitingForAd = true;
  AdsManager::ShowRewardBasedVideo(Guarded([](UIMoneyGift& p, bool rewarded) {
    // A faulty ad layer may answer twice; only the first answer counts.
    if (!p.waitingForAd) return;
    p.waitingForAd = false;
    // The leaving flag covers the time between LeaveToComplete and PlayHideAnimation, when visit
    // still has its old value.
    if (p.leaving || p.stage != Stage::Wheel) return;
    // Without a reward the button comes back, so the player can ask again. With one, both buttons
    // are withdrawn before the wheel turns.
    p.expClaimBtn->SetInteractable(true);
    if (!rewarded) return;
    p.expClaimBtn->SetInteractable(false);
    p.expNoBtn->SetInteractable(false);
    p.expClaimFade.Hide(0.4f, 0, true);
    p.expNoBtnFade.Hide(0.4f, 0, true);
    p.Spin(DrawWheelSegment());
  }));
}

void UIMoneyGift::Spin(int segment) {
  lastSegment = segment;
  // Six full turns (four fast, two slower), then the partial turn onto the segment.
  auto turns = std::make_shared<std::function<void(int)>>();
  // The function passes itself on to the next turn. Holding itself by a shared pointer would make
  // a cycle that is never freed, so it keeps a weak one. Between turns the strong copy in the
  // tween's completion callback keeps it alive, since the local one ends with Spin.
  std::weak_ptr<std::function<void(int)>> weakTurns = turns;
  // Runs only from this visit's own callbacks, so the page is alive whenever it does.
  *turns = [this, segment, weakTurns](int done) {
    auto next = weakTurns.lock();
    if (!next) return;
    if (pointerTween) pointerTween->Kill();
    if (done < 6) {
      // Four turns of about 0.67 seconds and two of 1 second take about 4.7 seconds. The last
      // partial turn adds about 2.9, so the spin lasts about 7.5 seconds.
      float duration = done < 4 ? 1 / 1.5f : 1.0f;
      pointerTween = Tween::Float(0, -kTurn, duration, Guarded([](UIMoneyGift& p, float v) { p.SetPointer(v); }));
      pointerTween->OnComplete(Guarded([next, done](UIMoneyGift&) { (*next)(done + 1); }));
      return;
    }
    // Stops on the label Build placed for this segment: segment 2 ends at -120 degrees, on "+1",
    // and segment 6 makes a whole turn back to the top.
    pointerTween = Tween::Float(0, -60.0f * segment, 1 / 0.35f, Guarded([](UIMoneyGift& p, float v) { p.SetPointer(v); }));
    pointerTween->SetEasing(Ease::Type::QuadOut);
    pointerTween->OnComplete(Guarded([segment, next](UIMoneyGift& p) {
      p.After(0.35f, [segment](UIMoneyGift& q) {
        q.expSpinHolder->SetActive(false);
        // The drawn steps go through the same bar as the win step: 5 saved steps and segment 5
        // (AddExp[4] is 4) stop at 8 and open the box. Otherwise the page leaves, so there is one
        // spin per visit. Here q refers to the page itself, not to a local, and stays valid after
        // this callback returns.
        q.RunAwardBar(AddExp[segment - 1], false, [&q] {
          if (q.save->AwardExp < Award_Prograss_Max)
            q.LeaveToComplete();
          else
            q.PlayBoxAnimation(0);
        });
      });
    }));
  };
  (*turns)(0);
}

// Shows one frame and schedules the next 0.125 seconds later. A frame index past the end opens the
// lucky stage, so an empty frame list goes there at once.
void UIMoneyGift::PlayBoxAnimation(int frame) {
  stage = Stage::BoxAnimation;
  const auto& frames = cash_art::BoxFrames();
  if (frame >= static_cast<int>(frames.size())) {
    boxAnimationHolder->SetActive(false);
    OpenLuckyStage();
    return;
  }
  boxAnimationHolder->SetActive(true);
  giftBoxIcon->SetSprite(frames[frame]);
  After(0.125f, [frame](UIMoneyGift& p) { p.PlayBoxAnimation(frame + 1); });
}

void UIMoneyGift::OpenLuckyStage() {
  stage = Stage::Lucky;
  luckyFireScalable.Hide(1.1f, 0.5f, 0, true);
  openAnotherBtnFade.Hide(0.4f, 0, true);
  leaveBtnFade.Hide(0.4f, 0, true);
  openAnotherBtn->SetInteractable(false);
  leaveBtn->SetInteractable(false);
  for (UILuckyGiftItem* box : luckyGiftItemList) {
    box->OnResetBox();
    box->ShowAdButton(false);
  }
  luckyRewardPrograssLabel->SetText(Format(GameText("progress_label"), save->LuckyRewardExp, Lucky_Reward_Prograss_Max));
  luckyRewardHolder->SetActive(true);
  Flash(luckyFireScalable);
  SetLuckyBar(static_cast<float>(save->LuckyRewardExp));
  // The full bar is spent when the boxes appear, not when one is opened. If the page closes
  // earlier, during the box animation, 8 stays saved. The next visit then gains 0 steps and plays
  // the box animation again.
  save->AwardExp = 0;
  SaveController::MarkAsSaveIsRequired();
  // Held through the preview and the free box, so RequestBox refuses to start a video in that
  // time.
  luckyBusy = true;
  // The preview: every box pulses in turn, then the first opens for free.
  auto pulse = std::make_shared<std::function<void(int)>>();
  std::weak_ptr<std::function<void(int)>> weakPulse = pulse;
  *pulse = [this, weakPulse](int i) {
    // As in Spin, the function holds itself weakly, and the pending callback owns the strong copy
    // that carries it to the next box.
    auto next = weakPulse.lock();
    if (!next) return;
    if (i < LUCKY_BOXES) {
      luckyGiftItemList[i]->OnPlayPushScaleAnim(Guarded([next, i](UIMoneyGift&, bool) { (*next)(i + 1); }));
      return;
    }
    luckyGiftItemList[0]->OnOpenBox(moneyLabel->gameObject()->GetComponent<RectTransform>(), coinsPanelUI->RectTransform(),
                                    Guarded([next](UIMoneyGift& p, bool) {
                                      // The free box does not go through AfterLuckyBox and adds no
                                      // step to the lucky bar. One visit can therefore add at most
                                      // five steps, one for each remaining box, and an empty bar
                                      // of ten needs at least two visits.
                                      p.AfterBoxPaid();
                                      p.luckyBusy = false;
                                      p.ShowClosedAdButtons();
                                      p.ShowLuckyButtons();
                                    }),
                                    Guarded([](UIMoneyGift& p) { p.coinsPanelScalable.Show(1.1f, 0.5f); }));
  };
  After(0.75f, [pulse](UIMoneyGift&) { (*pulse)(0); });
}

void UIMoneyGift::AfterBoxPaid() {
  RefreshMoney();
  // The coin counter, brought up for a coin prize, goes once the coins have landed.
  Tween::DelayedCall(1.2f, Guarded([](UIMoneyGift& p) {
                       // The scale is above zero when a coin prize has brought the counter up.
                       // After a money prize it is still hidden and is left alone.
                       if (p.coinsPanelUI->gameObject()->transform().LocalScale().x > 0) p.coinsPanelScalable.Hide(1.0f, 0.1f);
                     }),
                     true);
}

void UIMoneyGift::ShowClosedAdButtons() {
  for (UILuckyGiftItem* box : luckyGiftItemList)
    if (!box->IsOpen()) box->ShowAdButton(true);
}

void UIMoneyGift::ShowLuckyButtons() {
  // The flags are read again when the fade ends, because a press on a box's own video button may
  // have started a request in the meantime.
  openAnotherBtnFade.Show(0.4f, 0.5f, false, Guarded([](UIMoneyGift& p) {
    if (!p.luckyBusy && !p.waitingForAd) p.openAnotherBtn->SetInteractable(true);
  }));
  // This one needs no such test: OnAwardLeaveBtnClick itself refuses while luckyBusy is set.
  leaveBtnFade.Show(0.4f, 2.0f, false, Guarded([](UIMoneyGift& p) { p.leaveBtn->SetInteractable(true); }));
}

void UIMoneyGift::OnLuckyGiftBtnClick(int index) {
  if (index < 0 || index >= LUCKY_BOXES) return;
  UILuckyGiftItem* box = luckyGiftItemList[index];
  // An open box or one whose video button is hidden does not react. RequestBox hides all those
  // buttons, so a second box cannot be asked for during a request.
  if (box->IsOpen() || !box->AdButton()->gameObject()->ActiveSelf()) return;
  RequestBox(index, false);
}

void UIMoneyGift::OnOpenAnotherBtnClick() {
  if (!openAnotherBtn->Interactable()) return;
  // Takes the closed box with the lowest index. If all are open, nothing happens.
  for (int i = 0; i < LUCKY_BOXES; ++i)
    if (!luckyGiftItemList[i]->IsOpen()) {
      RequestBox(i, true);
      return;
    }
}

// The common way to a paid box, from its own button or from Open Another. It withdraws the offers,
// asks for a video, and then either opens the box or brings the offers back.
void UIMoneyGift::RequestBox(int index, bool fromOpenAnother) {
  if (leaving || stage != Stage::Lucky || luckyBusy || waitingForAd || !IsPageDisplayed()) return;
  ui::ButtonFeedback(true);
  openAnotherBtnFade.Hide(0.4f, 0, true);
  openAnotherBtn->SetInteractable(false);
  for (UILuckyGiftItem* box : luckyGiftItemList) box->ShowAdButton(false);
  waitingForAd = true;
  // The leave button stays up while the video is asked for: an ad layer without a video may never
  // answer, and the player must still be able to go on.
  AdsManager::ShowRewardBasedVideo(Guarded([index, fromOpenAnother](UIMoneyGift& p, bool rewarded) {
    // A faulty ad layer may answer twice; only the first answer counts.
    if (!p.waitingForAd) return;
    p.waitingForAd = false;
    if (p.leaving || p.stage != Stage::Lucky) return;
    UILuckyGiftItem* box = p.luckyGiftItemList[index];
    // Without a reward the page returns to choosing. A request from a box brings back the video
    // buttons of all closed boxes, while one from Open Another brings back that of the box it had
    // picked.
    if (!rewarded || box->IsOpen()) {
      if (!fromOpenAnother) p.ShowClosedAdButtons();
      p.openAnotherBtnFade.Show(0.4f, 0, false);
      p.openAnotherBtn->SetInteractable(true);
      p.leaveBtnFade.Show(0.4f, 0, false);
      p.leaveBtn->SetInteractable(true);
      if (!box->IsOpen()) box->ShowAdButton(true);
      return;
    }
    // Taken until AfterLuckyBox has counted the step. The leave button goes too, so the page is
    // not left by it between the prize and its step.
    p.luckyBusy = true;
    p.leaveBtnFade.Hide(0.4f, 0, true);
    p.leaveBtn->SetInteractable(false);
    box->OnOpenBox(p.moneyLabel->gameObject()->GetComponent<RectTransform>(), p.coinsPanelUI->RectTransform(),
                   p.Guarded([](UIMoneyGift& q, bool) {
                     q.AfterBoxPaid();
                     q.AfterLuckyBox();
                   }),
                   p.Guarded([](UIMoneyGift& q) { q.coinsPanelScalable.Show(1.1f, 0.5f); }));
  }));
}

// Moves the lucky bar by one step in 0.75 seconds, counts it when the tween ends, and then decides
// where to go: the big award, the next page, or another box.
void UIMoneyGift::AfterLuckyBox() {
  int from = save->LuckyRewardExp;
  if (barTween) barTween->Kill();
  barTween = Tween::Float(static_cast<float>(from), static_cast<float>(from + 1), 0.75f,
                          Guarded([](UIMoneyGift& p, float v) { p.SetLuckyBar(v); }));
  barTween->OnComplete(Guarded([](UIMoneyGift& p) {
    p.save->LuckyRewardExp += 1;
    p.luckyRewardPrograssLabel->SetText(
        Format(GameText("progress_label"), p.save->LuckyRewardExp, Lucky_Reward_Prograss_Max));
    bool full = p.save->LuckyRewardExp >= Lucky_Reward_Prograss_Max;
    // At 9 saved steps the label shows the tenth, and then 0 is stored before the big award opens,
    // so the same full bar does not pay again. luckyBusy stays set on this path and blocks further
    // boxes while the gift box pulses.
    if (full) p.save->LuckyRewardExp = 0;
    SaveController::MarkAsSaveIsRequired();
    if (full) {
      p.luckyRewardGiftBox.Push(1.4f, 0.2f, 0.2f, p.Guarded([](UIMoneyGift& q) { q.LeaveToBigAward(); }));
      return;
    }
    p.luckyBusy = false;
    bool anyClosed = std::any_of(p.luckyGiftItemList.begin(), p.luckyGiftItemList.end(),
                                 [](UILuckyGiftItem* b) { return !b->IsOpen(); });
    // With all boxes open and the bar not full there is nothing left to offer, so the page goes on
    // by itself. The lucky steps stay in the record for a later visit.
    if (!anyClosed) {
      p.LeaveToComplete();
      return;
    }
    p.ShowClosedAdButtons();
    p.openAnotherBtnFade.Show(0.4f, 0, false, p.Guarded([](UIMoneyGift& q) {
      if (!q.luckyBusy && !q.waitingForAd) q.openAnotherBtn->SetInteractable(true);
    }));
    p.leaveBtnFade.Show(0.4f, 0, false, p.Guarded([](UIMoneyGift& q) { q.leaveBtn->SetInteractable(true); }));
  }));
}

void UIMoneyGift::OnAwardLeaveBtnClick() {
  if (leaving || stage != Stage::Lucky || luckyBusy || !leaveBtn->Interactable() || !IsPageDisplayed()) return;
  ui::ButtonFeedback();
  LeaveToComplete();
}

// Back acts as the leaving button of the wheel or lucky stage once that button can be pressed. At
// other times nothing happens, and the result is true either way.
bool UIMoneyGift::OnBack() {
  if (stage == Stage::Wheel && expNoBtn->Interactable())
    OnExpNoBtnClick();
  else if (stage == Stage::Lucky && leaveBtn->Interactable())
    OnAwardLeaveBtnClick();
  return true;
}

void UIMoneyGift::LeaveToComplete() {
  if (leaving) return;
  // Set before the hide begins, so a second press or a late callback cannot ask for another next
  // page. The next show clears it.
  leaving = true;
  UIController::HidePage<UIMoneyGift>([] { UIController::ShowPage<UIComplete>(); });
}

void UIMoneyGift::LeaveToBigAward() {
  if (leaving) return;
  leaving = true;
  UIController::HidePage<UIMoneyGift>([] { UIController::ShowPage<UIBigMoneyAward>(); });
}

void UIMoneyGift::PlayHideAnimation() {
  // Pending delays, fades and video answers carry the old number and now do nothing. The two
  // tweens are also stopped directly, so they do not keep running on a closed page.
  ++visit;
  stage = Stage::Closed;
  if (barTween) barTween->Kill();
  if (pointerTween) pointerTween->Kill();
  coinsPanelUI->Disable();
  UIController::OnPageClosed(this);
}
