/*
 * Runs the level-complete page as a chain of callbacks: the reward counts up, the label bumps,
 * coins fly to the counter, the coins are credited, and then the end buttons appear. Build has to
 * come before Init, which wires up the widgets it made. Each link of the chain carries the showId
 * it started with and stops if the page has been hidden or shown again since. The flags leaving
 * and waitingForAd keep the buttons from starting two exits, or an exit during a video. Both exits
 * close the page from inside the overlay's callback.
 */
#include "screens/end/ui_complete.h"

#include <charconv>

#include "ads/ads_manager.h"
#include "economy/currency_controller.h"
#include "economy/currency_ui_panel.h"
#include "economy/floating_cloud.h"
#include "engine/core/game_object.h"
#include "engine/time/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/format.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "lives/lives_system.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "powerups/ui/pu_reward_panel.h"
#include "puzzle/level/level_data.h"
#include "screens/controller/overlay.h"
#include "screens/controller/ui_controller.h"
#include "screens/ui/game_texts.h"
#include "screens/ui/ui_kit.h"
#include "screens/ui/widgets.h"

using namespace engine;

void UIComplete::Build() {
  GameObject* root = gameObject();
  backgroundFade = UIFadeAnimation(ui::Backdrop(root, 0));
  safeAreaTransform = ui::Fill(root, "Safe Area");
  coinsPanelUI = ui::CoinCounter(safeAreaTransform, {0, 1}, {175, -95});
  coinsPanelUI->updateOnChange = true;
  coinsPanelScalable = UIScaleAnimation(coinsPanelUI->gameObject());

  GameObject* card = ui::Centered(safeAreaTransform, "Card", {0.5f, 0.5f}, {920, 900}, {0, 80});
  ui::AddImage(card, ui::RoundedPanel(), ui::kCream);
  Text* title = ui::RibbonTitle(card, GameText("level_complete"), {0.5f, 1}, {800, 180}, {0, 0}, ui::kGreen);
  // The title's parent is animated, not the text object itself.
  levelCompleteLabel = UIScaleAnimation(title->gameObject()->Parent());

  GameObject* reward = ui::Centered(card, "Reward", {0.5f, 0.5f}, {600, 200}, {0, 90});
  ui::AddImage(reward, ui::Pill(), Color::Hex(0xFFE7B0))->SetRaycastTarget(false);
  ui::AddIcon(ui::Centered(reward, "Coin", {0, 0.5f}, {150, 150}, {100, 0}), ui::CoinIcon());
  GameObject* amount = ui::Fill(reward, "Amount");
  amount->GetComponent<RectTransform>()->Stretch(180, 0, 30, 0);
  rewardAmountText = ui::AddLabel(amount, "+0", 100, Color::Hex(0xC7671A), ui::kTitleFont);
  rewardAmountText->SetBestFit(44, 100);
  rewardAmountText->SetWrap(false);
  rewardLabel = UIScaleAnimation(reward);
  powerUpRewards = PURewardPanel::Create(card, {0.5f, 0.5f}, {0, -82});

  GameObject* multiply = ui::Centered(card, "Multiply", {0.5f, 0}, {560, 160}, {0, 180});
  multiplyRewardButton = ui::AddButton(multiply, GameText("multiply_reward"), ui::kOrange, 66);
  ui::ButtonLabel(multiplyRewardButton)->gameObject()->GetComponent<RectTransform>()->Stretch(150, 14, 40, 0);
  ui::AddIcon(ui::Centered(multiply, "Video", {0, 0.5f}, {100, 76}, {100, 8}), ui::VideoIcon());
  multiplyRewardButtonFade = UIFadeAnimation(ui::AddGroup(multiply, 0));

  GameObject* home = ui::Centered(safeAreaTransform, "Home", {0.5f, 0}, {380, 170}, {-215, 330});
  homeButton = ui::AddButton(home, GameText("home"), ui::kBlue, 62);
  homeButtonScaleAnimation = UIScaleAnimation(home);
  GameObject* next = ui::Centered(safeAreaTransform, "Next", {0.5f, 0}, {380, 170}, {215, 330});
  nextLevelButton = ui::AddButton(next, GameText("next_level"), ui::kGreen, 62);
  nextLevelButtonScaleAnimation = UIScaleAnimation(next);
}

void UIComplete::WriteReward(int amount) {
  // The count-up calls this with the same whole number many times over, and the text is rebuilt
  // only when it changes. The field starts at -1, so a first write of 0 gets through.
  if (amount == shownReward) return;
  shownReward = amount;
  char digits[16];
  // Sixteen characters hold any 32-bit int, whose longest form has eleven. No terminator is
  // written, so the end pointer marks where the digits stop.
  auto end = std::to_chars(digits, digits + sizeof digits, amount).ptr;
  std::string text = rewardPrefix;
  text.append(digits, end);
  text += rewardSuffix;
  rewardAmountText->SetText(std::move(text));
}

void UIComplete::Init() {
  powerUpRewards->Init();
  const std::string& format = GameText("reward_amount");
  // Splits the text around its placeholder, which is three characters long: "Got {0} coins" gives
  // "Got " and " coins". Without a placeholder the whole text becomes the prefix and the number
  // follows it.
  size_t at = format.find("{0}");
  rewardPrefix = at == std::string::npos ? format : format.substr(0, at);
  rewardSuffix = at == std::string::npos ? "" : format.substr(at + 3);
  // The click handlers hold a Ref and test it, since the page may be gone by the time one runs.
  Ref<UIComplete> self(this);
  multiplyRewardButton->onClick.Add([self] {
    if (auto* p = self.get()) p->MultiplyRewardButton();
  });
  nextLevelButton->onClick.Add([self] {
    if (auto* p = self.get()) p->NextLevelButton();
  });
  homeButton->onClick.Add([self] {
    if (auto* p = self.get()) p->HomeButton();
  });
  coinsPanelUI->Init();
  FloatingCloud::RegisterCurrencies();
  if (UIController* c = UIController::Instance())
    c->notchSaveArea.RegisterRectTransform(safeAreaTransform->GetComponent<RectTransform>());
}

void UIComplete::SetEndButtons(bool interactable) {
  homeButton->SetInteractable(interactable);
  nextLevelButton->SetInteractable(interactable);
}

void UIComplete::PlayShowAnimation() {
  // Comes first, so that callbacks left over from an earlier show find a different id and stop.
  ++showId;
  leaving = false;
  waitingForAd = false;
  if (countCase) countCase->Kill();
  // These immediate hides put the widgets back to their starting state, as the page is reused and
  // the last show left them visible.
  rewardLabel.Hide(1.1f, 0.5f, 0, true);
  multiplyRewardButtonFade.Hide(0.4f, 0, true);
  multiplyRewardButton->SetInteractable(false);
  homeButtonScaleAnimation.Hide(1.1f, 0.5f, 0, true);
  nextLevelButtonScaleAnimation.Hide(1.1f, 0.5f, 0, true);
  SetEndButtons(false);
  coinsPanelScalable.Hide(1.1f, 0.5f, 0, true);
  coinsPanelUI->Activate();

  currentReward = LevelController::GetCurrentLevelReward();
  // The level's power-ups come on a first completion only.
  const std::vector<PUPrice>* powerUps = LevelController::GetPUReward();
  // A null list is passed on as an empty one, so the panel is refreshed on each show and keeps
  // nothing from the previous level.
  powerUpRewards->Show(powerUps ? *powerUps : std::vector<PUPrice>{}, 0.5f);
  backgroundFade.FadeTo(0.6f, 0.3f);
  levelCompleteLabel.Show(1.1f, 0.5f);
  coinsPanelScalable.Show(1.1f, 0.5f);

  Ref<UIComplete> self(this);
  int id = showId;
  // The count takes 0.3 s and the bump 0.4 s before the coins set off. A reward of zero skips all
  // of this, and the multiply button stays hidden and disabled.
  if (currentReward >= 1) {
    ShowRewardLabel(false, static_cast<float>(currentReward), 0.3f, [self, id] {
      UIComplete* p = self.get();
      if (!p || p->showId != id) return;
      p->rewardLabel.Push(1.1f, 0.2f, 0.2f, [self, id] {
        UIComplete* q = self.get();
        if (!q || q->showId != id) return;
        // The video offer opens as the coins leave, before they are credited, so a tap on it can
        // overlap the steps that follow.
        q->multiplyRewardButtonFade.Show(0.4f);
        q->multiplyRewardButton->SetInteractable(true);
        FloatingCloud::SpawnCurrency(CurrencyTypeName(CurrencyType::Coins),
                                     q->rewardAmountText->gameObject()->GetComponent<RectTransform>(),
                                     q->coinsPanelUI->RectTransform(), CLOUD_ELEMENTS, [self, id] {
                                       UIComplete* r = self.get();
                                       if (!r || r->showId != id) return;
                                       // The balance grows here, in the flight's callback, and not
                                       // when the page opens. The end buttons stay off until after
                                       // this, so that leaving cannot cut the chain before the
                                       // credit.
                                       CurrencyController::Add(CurrencyType::Coins, r->currentReward);
                                       r->AfterCredit();
                                     });
      });
    });
  } else {
    rewardLabel.Hide(1.1f, 0.5f, 0, true);
    AfterCredit();
  }
}

void UIComplete::AfterCredit() {
  Ref<UIComplete> self(this);
  int id = showId;
  auto enable = [self, id] {
    // If a video is running by now, the buttons stay off and the video's own callback turns them
    // on.
    UIComplete* p = self.get();
    if (p && p->showId == id && !p->waitingForAd) p->SetEndButtons(true);
  };
  homeButtonScaleAnimation.Show(1.05f, 0.25f, 1.0f);
  // Both buttons share the same timing, so one callback serves for the two. They become usable
  // about 1.25 s after the credit: a 1 s delay and 0.25 s of scaling.
  nextLevelButtonScaleAnimation.Show(1.05f, 0.25f, 1.0f, false, enable);
}

void UIComplete::PlayHideAnimation() {
  // Cancels the pending steps of this show. There is no closing animation, so the close is
  // reported before this method returns.
  ++showId;
  if (countCase) countCase->Kill();
  coinsPanelUI->Disable();
  UIController::OnPageClosed(this);
}

void UIComplete::ShowRewardLabel(bool immediately, float reward, float duration, engine::TweenCallback done) {
  rewardLabel.Show(1.1f, 0.5f, 0, immediately);
  if (countCase) countCase->Kill();
  if (immediately) {
    WriteReward(static_cast<int>(reward));
    if (done) done();
    return;
  }
  // Replaces the number of the previous count before the label scales in.
  WriteReward(0);
  Ref<UIComplete> self(this);
  countCase = Tween::Float(0, reward, duration, [self](float v) {
    // The fraction is cut off, so 12.7 is written as 12.
    if (UIComplete* p = self.get()) p->WriteReward(static_cast<int>(v));
  });
  // The count keeps running when game time is slowed or stopped.
  countCase->SetUnscaledTime(true);
  if (done) countCase->OnComplete(std::move(done));
}

void UIComplete::MultiplyRewardButton() {
  if (leaving || waitingForAd || !IsPageDisplayed()) return;
  ui::ButtonFeedback(true);
  // Switched off before the video is requested, so the page cannot be left while the result is
  // pending.
  SetEndButtons(false);
  waitingForAd = true;
  Ref<UIComplete> self(this);
  int id = showId;
  AdsManager::ShowRewardBasedVideo([self, id](bool watched) {
    UIComplete* p = self.get();
    if (!p || p->showId != id) return;
    p->waitingForAd = false;
    // A video that was not watched to the end puts the end buttons back and keeps the offer open
    // for another try.
    if (!watched) {
      p->SetEndButtons(true);
      return;
    }
    // The offer is good for one watched video per show; the button comes back with the next show's
    // count.
    p->multiplyRewardButtonFade.Hide(0.4f, 0, true);
    p->multiplyRewardButton->SetInteractable(false);
    // This is paid on top of the first credit. A reward of 20 adds 60 here, 80 in total, and the
    // label counts from 0 to 60.
    int extra = REWARD_MULTIPLIER * p->currentReward;
    p->ShowRewardLabel(false, static_cast<float>(extra), 0.3f, [self, id, extra] {
      UIComplete* q = self.get();
      if (!q || q->showId != id) return;
      FloatingCloud::SpawnCurrency(CurrencyTypeName(CurrencyType::Coins),
                                   q->rewardAmountText->gameObject()->GetComponent<RectTransform>(),
                                   q->coinsPanelUI->RectTransform(), CLOUD_ELEMENTS, [self, id, extra] {
                                     UIComplete* r = self.get();
                                     if (!r || r->showId != id) return;
                                     CurrencyController::Add(CurrencyType::Coins, extra);
                                     // The end buttons return only after the extra coins are
                                     // added.
                                     r->SetEndButtons(true);
                                   });
    });
  });
}

void UIComplete::Leave(bool home) {
  // Set at once, so that a second press during the overlay's fade is turned away.
  leaving = true;
  SetEndButtons(false);
  multiplyRewardButton->SetInteractable(false);
  ui::ButtonFeedback();
  // Only the way home unlocks the life here; going on to the next level makes no such call.
  if (home) LivesSystem::UnlockLife(false);
  Ref<UIComplete> self(this);
  Overlay::Show(0.3f, [self, home] {
    // Closing the page depends on it still existing, but the navigation and the lifting of the
    // overlay run regardless, so the screen is not left covered.
    if (UIComplete* p = self.get()) UIController::DisablePage(p);
    if (home)
      GameController::ReturnToMenu();
    else
      GameController::LoadNextLevel(nullptr);
    Overlay::Hide(0.3f);
  });
}

void UIComplete::NextLevelButton() {
  if (leaving || !IsPageDisplayed() || !nextLevelButton->Interactable()) return;
  const GameData& data = GameController::Data();
  const LevelDatabase* db = LevelController::Database();
  // With 50 levels, a reached index of 50 or more means there is nothing left to load, so the
  // index is clamped and the page leads home. Index 49 still goes on to a next level, and so does
  // a missing database.
  if (!data.infiniteLevels && db && LevelController::MaxReachedLevelIndex() >= db->AmountOfLevels()) {
    LevelController::ClampMaxReachedLevel();
    Leave(true);
    return;
  }
  Leave(false);
}

void UIComplete::HomeButton() {
  if (leaving || !IsPageDisplayed() || !homeButton->Interactable()) return;
  Leave(true);
}

// Answers true even while the home button is off, so the press does not reach a page underneath.
bool UIComplete::OnBack() {
  if (homeButton->Interactable()) HomeButton();
  return true;
}
