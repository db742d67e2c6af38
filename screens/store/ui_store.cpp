/*
 * Fills a scrolling column with offer cards, each pairing a RewardsHolder with a button, and runs
 * the page from opening to closing. Build makes the cards and has to come before Init, which uses
 * its objects to open the holders and hook up the clicks. The holder's dynamic type decides what a
 * click does and what the button shows, so a new kind of holder needs a branch in Init and in
 * RefreshOffers. Open stores the callback and shows the page, PlayShowAnimation refreshes and
 * measures the cards before they grow in, and Close hands the callback on to the UIController.
 */
#include "screens/store/ui_store.h"

#include <cmath>

#include "economy/currency_controller.h"
#include "economy/currency_ui_panel.h"
#include "economy/floating_cloud.h"
#include "economy/rewards.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "screens/controller/ui_controller.h"
#include "screens/ui/game_texts.h"
#include "screens/ui/ui_kit.h"
#include "screens/ui/widgets.h"

using namespace engine;

namespace {
// The height and spacing serve both the layout and the scroll height summed in PlayShowAnimation,
// so a card of another height would need that sum changed too.
constexpr float kOfferHeight = 250;
constexpr float kOfferSpacing = 28;
constexpr float kPadding = 24;

// Creates an R and applies each callable to it in order, so that a reward can be filled in within
// the push_back that stores it.
template <class R, class... Args>
std::unique_ptr<Reward> Make(Args&&... args) {
  auto r = std::make_unique<R>();
  (args(*r), ...);
  return r;
}
}  // namespace

// The title id serves twice, as the card's object name and as the id of its text. The button label
// and the amount start empty; RefreshOffers and Init fill them.
UIStore::Offer& UIStore::AddOffer(const char* titleId, SpritePtr icon, std::unique_ptr<RewardsHolder> holder,
                                  Color buttonColor) {
  Offer o;
  GameObject* card = ui::Centered(content, titleId, {0.5f, 1}, {960, kOfferHeight});
  ui::AddImage(card, ui::RoundedPanel(), ui::kCream)->SetRaycastTarget(false);
  GameObject* badge = ui::Centered(card, "Badge", {0, 0.5f}, {180, 180}, {130, 0});
  ui::AddImage(badge, ui::Dot(), Color::Hex(0xFFE7B0))->SetRaycastTarget(false);
  ui::AddIcon(ui::Centered(badge, "Icon", {0.5f, 0.5f}, {130, 130}), std::move(icon));
  Text* title = ui::AddLabel(ui::Centered(card, "Title", {0, 0.5f}, {330, 80}, {410, 40}), GameText(titleId), 50,
                             ui::kInk, ui::kTitleFont, Text::Anchor::MiddleLeft);
  // With wrapping off, a long translation shrinks towards 26 on its one line instead of breaking
  // into a second.
  title->SetBestFit(26, 50);
  title->SetWrap(false);
  o.amountText = ui::AddLabel(ui::Centered(card, "Amount", {0, 0.5f}, {330, 70}, {410, -42}), "", 54,
                              Color::Hex(0xC7671A), ui::kHeavyFont, Text::Anchor::MiddleLeft);
  o.amountText->SetBestFit(26, 54);
  o.amountText->SetWrap(false);
  GameObject* button = ui::Centered(card, "Button", {1, 0.5f}, {300, 140}, {-180, 0});
  o.button = ui::AddButton(button, "", buttonColor, 54);
  o.buttonText = ui::ButtonLabel(o.button);
  o.root = card;
  o.appear = UIScaleAnimation(card);
  o.holder = std::move(holder);
  // Growing the vector moves the offers, so the returned reference holds only until the next
  // AddOffer.
  offers.push_back(std::move(o));
  return offers.back();
}

void UIStore::Build() {
  GameObject* root = gameObject();
  ui::AddImage(ui::Fill(root, "Background"), ui::Gradient(Color::Hex(0x6A5BD6), Color::Hex(0x231E58)));
  safeAreaTransform = ui::Fill(root, "Safe Area");
  coinsUI = ui::CoinCounter(safeAreaTransform, {0, 1}, {175, -95});
  GameObject* close = ui::Centered(safeAreaTransform, "Close", {1, 1}, {120, 120}, {-95, -95});
  ui::AddImage(close, ui::Dot(), ui::kCoral);
  closeButton = close->AddComponent<Button>();
  ui::AddIcon(ui::Centered(close, "X", {0.5f, 0.5f}, {64, 64}), ui::CloseIcon());
  closeScale = UIScaleAnimation(close);
  ui::RibbonTitle(safeAreaTransform, GameText("shop_title"), {0.5f, 1}, {760, 170}, {0, -250}, ui::kOrange);

  GameObject* view = ui::Fill(safeAreaTransform, "Offers");
  view->GetComponent<RectTransform>()->Stretch(0, 40, 0, 360);
  // The card images let raycasts through, so this invisible image gives a drag over the list
  // something to hit.
  ui::AddImage(view, nullptr, Color(0, 0, 0, 0));
  view->AddComponent<RectMask>();
  scroll = view->AddComponent<ScrollRect>();
  content = GameObject::Create("Content", view);
  auto* crt = content->AddComponent<RectTransform>();
  // Anchored along the top edge with the pivot there too, the content is as wide as the view and
  // grows downwards. Its height of 1000 lasts only until PlayShowAnimation computes the real one.
  crt->SetAnchors({0, 1}, {1, 1});
  crt->SetPivot({0.5f, 1});
  crt->SetSizeDelta({0, 1000});
  auto* column = content->AddComponent<LayoutGroup>();
  column->axis = LayoutGroup::Axis::Vertical;
  column->spacing = kOfferSpacing;
  column->paddingTop = kPadding;
  column->paddingBottom = kPadding;
  scroll->SetContent(crt);

  auto timer = std::make_unique<TimerRewardsHolder>();
  timer->saveID = "free_coins";
  timer->timerDurationInMinutes = 60;
  timer->rewards.push_back(Make<CurrencyReward>([](CurrencyReward& r) { r.amount = 50; }));
  AddOffer("shop_free_coins", ui::CoinIcon(), std::move(timer), ui::kGreen);

  auto video = std::make_unique<AdsRewardsHolder>();
  video->rewardID = "video_coins";
  video->rewards.push_back(Make<CurrencyReward>([](CurrencyReward& r) { r.amount = 100; }));
  AddOffer("shop_video_coins", ui::CoinIcon(), std::move(video), ui::kBlue);

  auto life = std::make_unique<CurrencyRewardsHolder>();
  life->rewardID = "one_life";
  life->price = 150;
  life->rewards.push_back(Make<LivesReward>([](LivesReward& r) { r.livesAmount = 1; }));
  AddOffer("shop_lives_refill", ui::HeartIcon(), std::move(life), ui::kOrange);

  auto infinite = std::make_unique<MultipleAdsRewardsHolder>();
  infinite->saveID = "infinite_lives";
  infinite->rewardRequireCount = 3;
  infinite->rewards.push_back(Make<LivesInfiniteModeReward>([](LivesInfiniteModeReward& r) { r.durationInMinutes = 60; }));
  AddOffer("shop_infinite_lives", ui::HeartIcon(), std::move(infinite), ui::kBlue);
}

void UIStore::Init() {
  coinsUI->Init();
  // The click handlers hold a Ref and check it on each call, because a click or a video's end may
  // come after the page is gone.
  Ref<UIStore> self(this);
  closeButton->onClick.Add([self] {
    if (auto* p = self.get()) p->Close();
  });
  for (size_t i = 0; i < offers.size(); ++i) {
    Offer& o = offers[i];
    // These tests are independent, whereas the click handler takes the first match and asks for
    // MultipleAdsRewardsHolder before AdsRewardsHolder.
    if (auto* t = dynamic_cast<TimerRewardsHolder*>(o.holder.get())) t->Open();
    if (auto* c = dynamic_cast<CurrencyRewardsHolder*>(o.holder.get())) c->Open();
    if (auto* m = dynamic_cast<MultipleAdsRewardsHolder*>(o.holder.get())) m->Open();
    if (auto* a = dynamic_cast<AdsRewardsHolder*>(o.holder.get())) a->InitializeComponents();
    // The card names just the first reward; a holder with several would still grant them without
    // showing the rest here.
    o.amountText->SetText(o.holder->rewards.empty() ? "" : o.holder->rewards[0]->Text());
    // The handler captures the holder and not the Offer: moving an Offer within the vector changes
    // its address, while the object behind its unique_ptr stays put.
    RewardsHolder* holder = o.holder.get();
    Button* button = o.button;
    o.button->onClick.Add([self, holder, button] {
      UIStore* p = self.get();
      if (!p || p->closing || !p->IsPageDisplayed()) return;
      ui::ButtonFeedback(true);
      // The result is ignored on purpose of the signature: a failed purchase or an unfinished
      // video redraws the offers just like a success.
      auto credited = [self](bool) {
        if (UIStore* q = self.get()) q->RefreshOffers();
      };
      if (auto* t = dynamic_cast<TimerRewardsHolder*>(holder)) {
        t->Claim();
        credited(true);
      } else if (auto* c = dynamic_cast<CurrencyRewardsHolder*>(holder)) {
        credited(c->Purchase());
      } else if (auto* m = dynamic_cast<MultipleAdsRewardsHolder*>(holder)) {
        // Blocks a second tap while the video runs. RefreshOffers leaves the interactable state of
        // both video kinds alone, so the callback has to restore it.
        button->SetInteractable(false);
        m->Watch([credited, button](bool watched) {
          button->SetInteractable(true);
          credited(watched);
        });
      } else if (auto* a = dynamic_cast<AdsRewardsHolder*>(holder)) {
        button->SetInteractable(false);
        a->Watch([credited, button](bool watched) {
          button->SetInteractable(true);
          credited(watched);
        });
      }
    });
  }
  if (UIController* c = UIController::Instance())
    c->notchSaveArea.RegisterRectTransform(safeAreaTransform->GetComponent<RectTransform>());
}

void UIStore::RefreshOffers() {
  for (Offer& o : offers) {
    if (auto* t = dynamic_cast<TimerRewardsHolder*>(o.holder.get())) {
      o.buttonText->SetText(t->IsFree() ? GameText("shop_free") : t->TimerText());
      o.button->SetInteractable(t->IsFree());
    } else if (auto* c = dynamic_cast<CurrencyRewardsHolder*>(o.holder.get())) {
      // A hidden card also drops out of the height and the animation order in PlayShowAnimation.
      o.root->SetActive(!c->IsDisabled());
      o.buttonText->SetText(CurrencyHelper::Format(c->price));
      o.button->SetInteractable(c->CanBuy());
    } else if (auto* m = dynamic_cast<MultipleAdsRewardsHolder*>(o.holder.get())) {
      o.buttonText->SetText(m->CountText());
    } else {
      o.buttonText->SetText(GameText("shop_watch"));
    }
  }
}

void UIStore::Update() {
  if (!IsPageDisplayed()) return;
  // The free offer's countdown: the label changes once a second.
  for (Offer& o : offers)
    if (auto* t = dynamic_cast<TimerRewardsHolder*>(o.holder.get())) {
      std::string text = t->IsFree() ? GameText("shop_free") : t->TimerText();
      // Comparing first avoids setting the same text every frame. The interactable state is
      // updated along with it, since going from countdown to free changes the label as well.
      if (o.buttonText->text() != text) {
        o.buttonText->SetText(text);
        o.button->SetInteractable(t->IsFree());
      }
    }
}

void UIStore::PlayShowAnimation() {
  closing = false;
  coinsUI->Activate();
  // Has to precede the count below, because it decides which cards are active.
  RefreshOffers();
  // Four active cards give 2 * 24 + 300 + 4 * (250 + 28) = 1460, and three give 1182.
  float height = kPadding * 2 + DEFAULT_STORE_HEIGHT_OFFSET;
  int active = 0;
  for (Offer& o : offers)
    if (o.root->ActiveSelf()) {
      height += kOfferHeight + kOfferSpacing;
      ++active;
    }
  auto* crt = content->GetComponent<RectTransform>();
  crt->SetSizeDelta({0, height});
  crt->SetAnchoredPosition({0, 0});
  scroll->StopMovement();
  Ref<UIStore> self(this);
  int index = 0;
  for (Offer& o : offers) {
    if (!o.root->ActiveSelf()) continue;
    // The active cards were counted beforehand so that the last one can be recognised here; it
    // alone reports the page as opened. RefreshOffers hides no card but the CurrencyRewardsHolder
    // one.
    bool last = ++index == active;
    o.appear.Stop();
    // The tween waits out its delay first, so without this the card would stand at full size until
    // then.
    o.root->transform().SetLocalScale({0, 0, 1});
    Ref<GameObject> g(o.root);
    auto tween = Tween::Float(0, 1, 0.3f, [g](float s) {
      if (GameObject* r = g.get()) r->transform().SetLocalScale({s, s, 1});
    });
    // Cards follow each other by 0.05 s: the fourth starts at 0.15 s and ends at 0.45 s. Unscaled
    // time keeps this going while the game's time is stopped.
    tween->SetEasing(Ease::Type::CircOut)->SetDelay(0.05f * static_cast<float>(index - 1))->SetUnscaledTime(true);
    if (last) tween->OnComplete([self] {
      if (UIStore* p = self.get(); p && p->IsPageDisplayed()) UIController::OnPageOpened(p);
    });
  }
  GameObject* close = closeButton->gameObject();
  close->transform().SetLocalScale({0, 0, 1});
  Ref<GameObject> c(close);
  Tween::Float(0, 1, 0.3f, [c](float s) {
    if (GameObject* g = c.get()) g->transform().SetLocalScale({s, s, 1});
  })->SetEasing(Ease::Type::BackOut)->SetDelay(0.2f)->SetUnscaledTime(true);
}

// There is no exit animation, so the page is reported as closed at once.
void UIStore::PlayHideAnimation() {
  coinsUI->Disable();
  UIController::OnPageClosed(this);
}

void UIStore::Close() {
  if (closing || !IsPageDisplayed()) return;
  // Stays set until the next PlayShowAnimation, so a second tap, the back button or an offer click
  // does nothing in between.
  closing = true;
  ui::ButtonFeedback(true);
  UIController::HidePage<UIStore>(std::move(onClosed));
  // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
  onClosed = nullptr;
}

void UIStore::Open(std::function<void()> onClosed) {
  UIStore* store = UIController::GetPage<UIStore>();
  // If the shop is already showing, the earlier callback stays and the new one is dropped without
  // being run.
  if (!store || store->IsPageDisplayed()) return;
  store->onClosed = std::move(onClosed);
  UIController::ShowPage<UIStore>();
}

bool UIStore::OnBack() {
  Close();
  return true;
}

void UIStore::SpawnCurrencyCloud(RectTransform* spawnRect, int amount, std::function<void()> callback) {
  FloatingCloud::SpawnCurrency(CurrencyTypeName(CurrencyType::Coins), spawnRect, coinsUI->RectTransform(), amount,
                               std::move(callback));
}
