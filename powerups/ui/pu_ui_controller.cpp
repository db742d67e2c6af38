/*
 * Runs the row of power-up buttons during a level, from building the objects to answering presses.
 * PUUIController creates one PUUIBehavior per power-up in Init and then follows the level events:
 * a loaded level activates and locks the buttons, a level left resets them and closes the pop-ups.
 * A button keeps no count of its own; Redraw pulls the amount from PUController and the other
 * state from its PUBehavior, and a press goes back to PUController. Update redraws buttons whose
 * behavior has changed and moves the countdowns on. Create and BuildPopups must both have run
 * before Init, which uses the purchase panel without a check.
 */
#include "powerups/ui/pu_ui_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/format.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/haptic/haptic.h"
#include "powerups/pu_behavior.h"
#include "powerups/pu_settings.h"
#include "powerups/ui/pu_ui_purchase_panel.h"
#include "powerups/ui/pu_ui_unlock_panel.h"
#include "puzzle/flow/level_controller.h"
#include "screens/controller/ui_controller.h"
#include "screens/game/ui_game.h"
#include "screens/ui/game_texts.h"
#include "screens/ui/panel_icons.h"
#include "screens/ui/ui_kit.h"
#include "screens/ui/widgets.h"

using namespace engine;

namespace {
constexpr float kSize = 140;
// Centre to centre, which leaves a gap of 18 between two buttons of 140.
constexpr float kSpacing = 158;
constexpr float kFloatingRise = 50;

// The in-game countdown shows what is left of a freeze.
void SetFreezeFill(float fill) {
  // The fill is dropped quietly when there is no game page.
  if (UIGame* page = UIController::GetPage<UIGame>()) page->SetTimerFreezeFill(fill);
}
const Color kLockedFace(0.45f, 0.47f, 0.55f, 1);

// Held through the current Runtime instead of a plain global, so the instance is looked up per
// runtime.
struct PUUIState {
  PUUIController* instance = nullptr;
};
PUUIState& UIState() { return Runtime::Current().Static<PUUIState>(); }
}  // namespace

// ---- One button ----

PUUIBehavior* PUUIBehavior::Create(GameObject* parent, Vec2 position) {
  GameObject* root = ui::Centered(parent, "Power Up", {0.5f, 0.5f}, {kSize, kSize}, position);
  auto* b = root->AddComponent<PUUIBehavior>();
  // Built before the face so that it lies behind it. At 162 wide it shows as a rim of 11 on each
  // side, and still ends 7 short of the neighbouring face.
  b->selectedOutlineObject = ui::Centered(root, "Selected", {0.5f, 0.5f}, {kSize + 22, kSize + 22});
  ui::AddImage(b->selectedOutlineObject, ui::ButtonFace(), ui::kGold)->SetRaycastTarget(false);
  GameObject* face = ui::Centered(root, "Face", {0.5f, 0.5f}, {kSize, kSize});
  b->backgroundImage = ui::AddImage(face, ui::ButtonFace(), ui::kBlue);
  b->button = face->AddComponent<Button>();
  // The press bounce scales the face, while Activate scales the root, so the two animations never
  // write the same transform. The badges hang on the root and do not bounce.
  b->bounce = UIScaleAnimation(face);

  b->defaultElementsObjects = ui::Fill(face, "Default");
  b->iconImage = ui::AddIcon(ui::Centered(b->defaultElementsObjects, "Icon", {0.5f, 0.5f}, {84, 84}, {0, 18}),
                             ui::PowerUpIcon(PUType::DestroyPlank));
  b->iconImage->SetRaycastTarget(false);
  Text* name = ui::AddLabel(ui::Centered(b->defaultElementsObjects, "Name", {0.5f, 0}, {kSize - 16, 40}, {0, 34}), "",
                            28, Color::White(), ui::kHeavyFont);
  name->SetBestFit(16, 28);
  name->SetWrap(false);
  name->SetShadow(Color(0, 0, 0, 0.3f), {0, -2});
  name->SetRaycastTarget(false);
  b->nameText = name;

  b->busyStateVisualsObject = ui::Fill(face, "Busy");
  ui::AddImage(b->busyStateVisualsObject, ui::ButtonFace(), Color(0, 0, 0, 0.35f))->SetRaycastTarget(false);
  b->busyStateVisualsObject->SetActive(false);

  b->timerObject = ui::Fill(face, "Timer");
  b->timerBackground = ui::AddImage(b->timerObject, ui::ButtonFace(), Color(0.1f, 0.25f, 0.6f, 0.6f));
  // Filled upwards from the bottom edge, so the tint sinks as the fill falls from 1 to 0.
  b->timerBackground->SetType(Image::Type::Filled);
  b->timerBackground->SetFillMethod(Image::FillMethod::Vertical);
  b->timerBackground->SetFillOrigin(Image::Origin::Bottom);
  b->timerBackground->SetRaycastTarget(false);
  b->timerText = ui::AddLabel(ui::Fill(b->timerObject, "Seconds"), "10", 64, Color::White(), ui::kHeavyFont);
  b->timerText->SetShadow(Color(0, 0, 0, 0.4f), {0, -3});
  b->timerText->SetRaycastTarget(false);
  b->timerObject->SetActive(false);

  b->lockStateObject = ui::Fill(face, "Lock");
  ui::AddIcon(ui::Centered(b->lockStateObject, "Padlock", {0.5f, 0.5f}, {70, 80}, {0, 20}), ui::LockIcon())
      ->SetRaycastTarget(false);
  b->lockText = ui::AddLabel(ui::Centered(b->lockStateObject, "Level", {0.5f, 0}, {kSize - 16, 44}, {0, 34}), "", 34,
                             Color::White(), ui::kHeavyFont);
  b->lockText->SetWrap(false);
  b->lockText->SetRaycastTarget(false);
  b->lockStateObject->SetActive(false);

  b->amountContainerObject = ui::Centered(root, "Amount", {1, 1}, {64, 64}, {-8, -8});
  ui::AddImage(b->amountContainerObject, ui::Dot(), ui::kInk)->SetRaycastTarget(false);
  b->amountText = ui::AddLabel(b->amountContainerObject, "0", 36, Color::White());
  b->amountText->SetRaycastTarget(false);
  // Shares the corner with the amount badge; Redraw shows at most one of the two.
  b->amountPurchaseObject = ui::Centered(root, "Purchase", {1, 1}, {64, 64}, {-8, -8});
  ui::AddImage(b->amountPurchaseObject, ui::Dot(), ui::kGreen)->SetRaycastTarget(false);
  ui::AddIcon(ui::Centered(b->amountPurchaseObject, "Plus", {0.5f, 0.5f}, {36, 36}), ui::PlusIcon())
      ->SetRaycastTarget(false);
  b->amountPurchaseObject->SetActive(false);

  // The handler holds a Ref instead of the raw pointer, so a click that arrives after the button
  // is gone does nothing.
  Ref<PUUIBehavior> self(b);
  b->button->onClick.Add([self] {
    if (PUUIBehavior* p = self.get()) p->OnButtonClicked();
  });
  return b;
}

// Ties the button to one behavior, whose settings must be set, as they are used at once. It ends
// hidden, and Activate brings it up when a level starts.
void PUUIBehavior::Initialise(PUBehavior* b) {
  behavior = b;
  settings = b->settings;
  gameObject()->SetName(std::string(PUTypeName(settings->type)));
  ApplyVisuals();
  Redraw();
  gameObject()->SetActive(false);
}

void PUUIBehavior::ApplyVisuals() {
  iconImage->SetSprite(ui::PowerUpIcon(settings->type));
  iconImage->SetColor(Color::White());
  // The authored background colour is white by default: each kind then keeps the game's own colour.
  Color face = settings->backgroundColor;
  // Exact white counts as "not authored", so a face cannot be made white through the settings.
  if (face == Color(1, 1, 1, 1)) face = ui::PowerUpColor(settings->type);
  backgroundImage->SetColor(isLocked ? kLockedFace : face);
  nameText->SetText(GameText(ui::PowerUpNameId(settings->type)));
}

void PUUIBehavior::RedrawBusyVisuals(bool busy) { busyStateVisualsObject->SetActive(busy); }

// Brings the whole button in line with the current state and may be called at any time. An amount
// of 3 shows the badge, 0 shows the purchase mark, and a locked button shows neither.
void PUUIBehavior::Redraw() {
  if (!behavior) return;
  int amount = PUController::Amount(settings->type);
  amountContainerObject->SetActive(amount > 0 && !isLocked);
  amountPurchaseObject->SetActive(amount <= 0 && !isLocked);
  amountText->SetText(std::to_string(amount));
  // Runs once per countdown, when a timer first appears; isTimerActive then keeps later redraws
  // from setting the fill back to full. UpdateTimer takes over from here.
  if (behavior->GetTimer() && !isTimerActive) {
    isTimerActive = true;
    timerObject->SetActive(true);
    timerBackground->SetFillAmount(1);
    timerText->SetText(behavior->GetTimer()->Seconds());
    iconImage->SetColor(Color(1, 1, 1, 0.3f));
    SetFreezeFill(1);
  }
  if (settings->visualiseActiveState) RedrawBusyVisuals(behavior->IsBusy());
  if (behavior->IsSelectable()) selectedOutlineObject->SetActive(behavior->IsSelected());
  else selectedOutlineObject->SetActive(false);
  behavior->OnRedrawn();
}

void PUUIBehavior::UpdateTimer() {
  if (!isTimerActive) return;
  PUTimer* timer = behavior ? behavior->GetTimer() : nullptr;
  // State() is turned round into the share that is left: 0.25 gives a fill of 0.75. A missing or
  // stopped timer gives 0 and returns below, so timer is not null once the fill is above 0.
  float fill = timer && timer->isActive ? 1 - timer->State() : 0;
  if (fill <= 0) {
    StopTimer();
    return;
  }
  timerBackground->SetFillAmount(fill);
  timerText->SetText(timer->Seconds());
  SetFreezeFill(fill);
}

void PUUIBehavior::StopTimer() {
  // The freeze fill on the page is shared by the row, so only a button that was counting down may
  // clear it here.
  if (isTimerActive) SetFreezeFill(0);
  isTimerActive = false;
  timerObject->SetActive(false);
  iconImage->SetColor(Color::White());
}

void PUUIBehavior::Activate() {
  isActive = true;
  GameObject* go = gameObject();
  go->SetActive(true);
  // An earlier pop-in is stopped so that two tweens do not fight over the scale, which restarts
  // from 0. BackOut then carries it slightly past 1 before it settles.
  if (showCase) showCase->Kill();
  go->transform().SetLocalScale({0, 0, 1});
  Ref<GameObject> ref(go);
  showCase = Tween::Float(0, 1, 0.3f, [ref](float s) {
    if (GameObject* g = ref.get()) g->transform().SetLocalScale({s, s, 1});
  });
  showCase->SetEasing(Ease::Type::BackOut)->SetUnscaledTime(true);
  Redraw();
}

void PUUIBehavior::Disable() {
  isActive = false;
  if (showCase) showCase->Kill();
  gameObject()->SetActive(false);
}

// Expects the 1-based level number: with a requiredLevel of 4, levels 1 to 3 are locked and level
// 4 is open. A requiredLevel of 0 does not lock any level.
void PUUIBehavior::SetBlockState(int levelNumber) {
  isLocked = levelNumber < settings->requiredLevel;
  lockStateObject->SetActive(isLocked);
  defaultElementsObjects->SetActive(!isLocked);
  if (isLocked) lockText->SetText(Format(GameText("pu_locked"), settings->requiredLevel));
  // Both calls read isLocked, so they have to follow its update: the first picks the face colour,
  // the second the badges.
  ApplyVisuals();
  Redraw();
}

void PUUIBehavior::OnStageStarted() {
  StopTimer();
  // Clears the page's fill even if this button had no countdown running, which StopTimer alone
  // would not do.
  SetFreezeFill(0);
}

void PUUIBehavior::OnLevelFinished() {
  if (behavior && behavior->IsActive()) {
    // The behavior is reset first because Redraw reads its state; the other way round the button
    // would keep showing the old one.
    behavior->ResetBehavior();
    StopTimer();
    Redraw();
  }
}

void PUUIBehavior::OnButtonClicked() {
  if (isLocked || !behavior) return;
  PUType type = settings->type;
  // Checked before the busy test, so pressing a power-up whose last unit is still in effect opens
  // the purchase panel. Any selection is dropped first, so none stays pending behind the panel.
  if (PUController::Amount(type) <= 0) {
    PUController::UnselectPowerUp();
    ui::ButtonFeedback();
    if (PUUIController* c = PUUIController::Instance(); c && c->powerUpPurchasePanel)
      c->powerUpPurchasePanel->Show(settings);
    return;
  }
  if (behavior->IsBusy()) return;
  // Selectable kinds wait for a target after the press, while the others take effect at once.
  bool done = behavior->IsSelectable() ? PUController::SelectPowerUp(type) : PUController::UsePowerUp(type);
  // A second press on a selected power-up deselects it: that too answers the press.
  if (done || behavior->IsSelectable()) {
    ui::ButtonFeedback();
    bounce.Push(1.1f, 0.08f, 0.12f);
  }
  // Also reached when a use was refused: the press is then felt, but there is no bounce.
  Haptic::Play(Haptic::HAPTIC_MEDIUM);
}

// ---- The row ----

PUUIController* PUUIController::Create(GameObject* safeArea) {
  // Sized for four buttons, 632 wide, although Init centres any number of them around the middle.
  GameObject* row = ui::Centered(safeArea, "Power Ups", {0.5f, 0}, {4 * kSpacing, kSize + 40}, {0, 125});
  auto* c = row->AddComponent<PUUIController>();
  c->containerTransform = row;
  c->floatingTextRectTransform = ui::Centered(safeArea, "Power Up Message", {0.5f, 0}, {760, 70}, {0, 260});
  c->floatingText = ui::AddLabel(c->floatingTextRectTransform, "", 46, Color::White(), ui::kHeavyFont);
  c->floatingText->SetShadow(Color(0, 0, 0, 0.45f), {0, -3});
  c->floatingText->SetBestFit(24, 46);
  c->floatingText->SetRaycastTarget(false);
  c->floatingTextRectTransform->SetActive(false);
  // Registered in two places, for Instance() and for PUController; OnDestroy has to undo both.
  UIState().instance = c;
  PUController::SetPowerUpsUIController(c);
  return c;
}

void PUUIController::BuildPopups(GameObject* parent) {
  powerUpPurchasePanel = PUUIPurchasePanel::Create(parent);
  powerUpUnlockPanel = PUUIUnlockPanel::Create(parent);
}

PUUIController* PUUIController::Instance() { return UIState().instance; }

void PUUIController::Init(const std::vector<PUBehavior*>& powerUps) {
  // The label's resting place and width are read here, before any message has moved it, and
  // SpawnFloatingText returns to them each time.
  auto* rt = floatingTextRectTransform->GetComponent<RectTransform>();
  defaultFloatingTextPosition = rt->AnchoredPosition();
  defaultFloatingTextWidth = rt->SizeDelta().x;
  // A repeated Init replaces the old buttons instead of adding to them.
  for (PUUIBehavior* b : uiBehaviors) engine::Destroy(b->gameObject());
  uiBehaviors.clear();
  for (size_t i = 0; i < powerUps.size(); ++i) {
    // Spreads the buttons evenly around the centre: four of them sit at -237, -79, 79 and 237.
    float x = (static_cast<float>(i) - (static_cast<float>(powerUps.size()) - 1) / 2) * kSpacing;
    PUUIBehavior* b = PUUIBehavior::Create(containerTransform, {x, 0});
    b->Initialise(powerUps[i]);
    uiBehaviors.push_back(b);
  }
  powerUpPurchasePanel->Init();
  Ref<PUUIController> self(this);
  // Subscribed once only, so that a second Init does not make a level event run twice.
  if (!levelLoadedSubscription)
    levelLoadedSubscription = LevelController::LevelLoaded().Add([self] {
      // The displayed index starts at 0 while the lock levels count from 1, so index 3 is passed
      // on as level 4.
      if (PUUIController* c = self.get()) c->OnLevelStarted(LevelController::DisplayedLevelIndex() + 1);
    });
  if (!levelLeftSubscription)
    levelLeftSubscription = LevelController::LevelLeft().Add([self] {
      if (PUUIController* c = self.get()) c->OnLevelFinished();
    });
}

void PUUIController::OnDestroy() {
  if (levelLoadedSubscription) LevelController::LevelLoaded().Remove(levelLoadedSubscription);
  if (levelLeftSubscription) LevelController::LevelLeft().Remove(levelLeftSubscription);
  levelLoadedSubscription = levelLeftSubscription = {};
  if (floatingTextTweenCase) floatingTextTweenCase->Kill();
  // Cleared only while it still names this row, so destroying an old row does not unregister one
  // created after it.
  if (PUController::PowerUpsUIController() == this) PUController::SetPowerUpsUIController(nullptr);
  if (UIState().instance == this) UIState().instance = nullptr;
}

void PUUIController::OnLevelStarted(int levelNumber) {
  std::vector<PUSettings*> announce;
  for (PUUIBehavior* b : uiBehaviors) {
    if (b->behavior->IsActive()) {
      b->Activate();
      // Follows Activate, so the lock has the last word on how the button looks.
      b->SetBlockState(levelNumber);
      const PUSettings* s = b->settings;
      // Announced only on the very level that unlocks it: one with a requiredLevel of 6 is offered
      // on level 6, not on 7. Those found are gathered so that one panel presents them together.
      if (s->requiredLevel != 0 && s->requiredLevel == levelNumber && !s->IsUnlocked()) announce.push_back(b->settings);
    } else {
      b->Disable();
    }
  }
  if (!announce.empty()) powerUpUnlockPanel->Show(announce);
}

void PUUIController::OnStageStarted() {
  for (PUUIBehavior* b : uiBehaviors) b->OnStageStarted();
}

void PUUIController::OnLevelFinished() {
  for (PUUIBehavior* b : uiBehaviors) b->OnLevelFinished();
  // The offers belong to the level being left.
  powerUpPurchasePanel->ClosePurchasePUPanel();
  powerUpUnlockPanel->Drop();
}

PUUIBehavior* PUUIController::GetPanel(PUType type) const {
  for (PUUIBehavior* b : uiBehaviors)
    if (b->settings && b->settings->type == type) return b;
  return nullptr;
}

// Hides the objects but leaves isActive alone, which is how ShowPanels knows which buttons to
// bring back.
void PUUIController::HidePanels() {
  for (PUUIBehavior* b : uiBehaviors) b->gameObject()->SetActive(false);
}

void PUUIController::ShowPanels() {
  for (PUUIBehavior* b : uiBehaviors)
    if (b->IsActive()) b->gameObject()->SetActive(true);
}

void PUUIController::ShowPanel(PUType type) {
  for (PUUIBehavior* b : uiBehaviors)
    if (b->settings->type == type && b->IsActive()) {
      b->gameObject()->SetActive(true);
      return;
    }
}

void PUUIController::HidePanel(PUType type) {
  if (PUUIBehavior* b = GetPanel(type)) b->gameObject()->SetActive(false);
}

std::optional<Rect> PUUIController::ButtonScreenRect(PUType type) {
  PUUIController* c = Instance();
  PUUIBehavior* b = c ? c->GetPanel(type) : nullptr;
  // ActiveInHierarchy also covers a hidden parent, such as the row itself being switched off.
  if (!b || !b->gameObject()->ActiveInHierarchy()) return std::nullopt;
  return b->button->GetComponent<RectTransform>()->ScreenRect();
}

void PUUIController::OnPowerUpUsed(PUBehavior* behavior) {
  RedrawPanels();
  std::string message = behavior ? behavior->GetFloatingMessage() : std::string();
  // The message is a text id, which SpawnFloatingText looks up; an empty one leaves the label as
  // it is.
  if (!message.empty()) SpawnFloatingText(message);
}

void PUUIController::RedrawPanels() {
  for (PUUIBehavior* b : uiBehaviors) b->Redraw();
}

void PUUIController::SpawnFloatingText(const std::string& text) {
  // Only one message is shown at a time: a new one cuts off the old rise and starts again from the
  // resting place.
  if (floatingTextTweenCase) floatingTextTweenCase->Kill();
  GameObject* go = floatingTextRectTransform;
  go->SetActive(true);
  floatingText->SetText(GameText(text));
  auto* rt = go->GetComponent<RectTransform>();
  // The height is measured after the text is set, and is at least 70: a preferred height of 55
  // gives 70, one of 90 gives 90.
  rt->SetSizeDelta({defaultFloatingTextWidth, std::max(70.0f, floatingText->PreferredHeight())});
  rt->SetAnchoredPosition(defaultFloatingTextPosition);
  Ref<GameObject> ref(go);
  Vec2 from = defaultFloatingTextPosition;
  // floatingTextDelay is the length of the rise, not a wait before it; the label is hidden when it
  // ends.
  floatingTextTweenCase = Tween::Vector2(from, from + Vec2{0, kFloatingRise}, floatingTextDelay, [ref](Vec2 p) {
    if (GameObject* g = ref.get()) g->GetComponent<RectTransform>()->SetAnchoredPosition(p);
  });
  floatingTextTweenCase->SetEasing(floatingTextEasing)->SetUnscaledTime(true)->OnComplete([ref] {
    if (GameObject* g = ref.get()) g->SetActive(false);
  });
}

void PUUIController::Update() {
  for (PUUIBehavior* b : uiBehaviors) {
    if (!b->behavior) continue;
    // The second test catches a timer that has started without marking the behavior dirty. Redraw
    // comes first so that UpdateTimer already finds the countdown running in the same frame.
    if (b->behavior->IsDirty() || (b->behavior->GetTimer() && !b->IsTimerActive())) b->Redraw();
    b->UpdateTimer();
  }
}
