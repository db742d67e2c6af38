/*
 * Shows the power-ups as a row of buttons and turns presses into controller calls. Create
 * registers the row as the controller's panels, the controller's Init then hands over the
 * behaviours, and a loaded level reveals the row and sets the locks. Changes elsewhere only mark
 * behaviours dirty; Update does the drawing, so several changes in one frame cost one redraw.
 */
#include "powerups/pu_quick_buttons.h"

#include "engine/ui/button.h"
#include "engine/ui/format.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "powerups/pu_behavior.h"
#include "powerups/pu_settings.h"
#include "puzzle/flow/level_controller.h"
#include "screens/ui/game_texts.h"
#include "screens/ui/ui_kit.h"
#include "screens/ui/widgets.h"

using namespace engine;

namespace {
// With centres 172 apart and faces 150 wide, 22 units stay free between neighbours, just enough
// for two selection outlines to meet.
constexpr float kSize = 150;
constexpr float kSpacing = 172;

Color FaceOf(PUType type) {
  switch (type) {
    case PUType::DestroyPlank: return ui::kCoral;
    case PUType::AddExtraHole: return ui::kBlue;
    case PUType::RemoveScrew: return ui::kOrange;
    case PUType::Timer: return ui::kGreen;
  }
  return ui::kBlue;
}

const char* ShortName(PUType type) {
  switch (type) {
    case PUType::DestroyPlank: return "pu_destroy_plank_short";
    case PUType::AddExtraHole: return "pu_extra_hole_short";
    case PUType::RemoveScrew: return "pu_remove_screw_short";
    case PUType::Timer: return "pu_timer_short";
  }
  return "";
}
}  // namespace

PUQuickButtons* PUQuickButtons::Create(GameObject* parent) {
  GameObject* row = ui::Centered(parent, "Power Ups", {0.5f, 0}, {4 * kSpacing, kSize + 40}, {70, 125});
  auto* buttons = row->AddComponent<PUQuickButtons>();
  buttons->row_ = row;
  // Must happen before PUController::Init, which fills the row only if it is already registered.
  PUController::SetPowerUpsUIController(buttons);
  return buttons;
}

void PUQuickButtons::Init(const std::vector<PUBehavior*>& powerUps) {
  // Init may run again with new behaviours, so the old buttons are removed first.
  for (Item& item : items_) engine::Destroy(item.root);
  items_.clear();
  for (size_t i = 0; i < powerUps.size(); ++i) {
    PUBehavior* b = powerUps[i];
    Item item;
    item.behavior = b;
    PUType type = b->settings->type;
    // Centres the row around 0: four buttons land at -258, -86, 86 and 258, a single one at 0.
    float x = (static_cast<float>(i) - (static_cast<float>(powerUps.size()) - 1) / 2) * kSpacing;
    item.root = ui::Centered(row_, std::string(PUTypeName(type)), {0.5f, 0.5f}, {kSize, kSize}, {x, 0});
    GameObject* outline = ui::Centered(item.root, "Selected", {0.5f, 0.5f}, {kSize + 22, kSize + 22});
    item.outline = ui::AddImage(outline, ui::ButtonFace(), ui::kGold);
    // The outline is larger than the button and must not catch taps itself.
    item.outline->SetRaycastTarget(false);
    GameObject* face = ui::Centered(item.root, "Face", {0.5f, 0.5f}, {kSize, kSize});
    item.button = ui::AddButton(face, GameText(ShortName(type)), FaceOf(type), 30);
    item.label = ui::ButtonLabel(item.button);
    item.label->SetBestFit(18, 30);
    item.label->SetWrap(false);
    item.face = face->GetComponent<Image>();
    GameObject* badge = ui::Centered(item.root, "Amount", {1, 1}, {64, 64}, {-8, -8});
    ui::AddImage(badge, ui::Dot(), ui::kInk)->SetRaycastTarget(false);
    item.amount = ui::AddLabel(badge, "0", 36, Color::White());
    item.amount->SetRaycastTarget(false);
    Ref<PUQuickButtons> self(this);
    // The handler keeps an index, not a pointer to the item, because items_ moves its elements as
    // it grows and is refilled by a later Init. The bounds check covers a shorter new list.
    size_t index = items_.size();
    item.button->onClick.Add([self, index] {
      if (PUQuickButtons* q = self.get(); q && index < q->items_.size()) q->Press(q->items_[index]);
    });
    items_.push_back(item);
  }
  // Subscribes once, however often Init runs; a second subscription would handle each loaded level
  // twice.
  if (!levelLoadedSubscription_)
    levelLoadedSubscription_ = LevelController::LevelLoaded().Add(
        [self = Ref<PUQuickButtons>(this)] {
          // The level index starts at 0 and OnLevelStarted counts from 1, so index 0 becomes level
          // 1.
          if (PUQuickButtons* q = self.get()) q->OnLevelStarted(LevelController::DisplayedLevelIndex() + 1);
        });
  // Stays hidden until a level has loaded and the locks are known.
  row_->SetActive(false);
}

void PUQuickButtons::OnDestroy() {
  if (levelLoadedSubscription_) LevelController::LevelLoaded().Remove(levelLoadedSubscription_);
  levelLoadedSubscription_ = {};
  // Leaves the registration alone if other panels have replaced this row.
  if (PUController::PowerUpsUIController() == this) PUController::SetPowerUpsUIController(nullptr);
}

void PUQuickButtons::OnLevelStarted(int levelNumber) {
  row_->SetActive(true);
  for (Item& item : items_) {
    // Hides a kind this game does not offer, such as the timer freeze when the gameplay timer is
    // disabled.
    item.root->SetActive(item.behavior->IsActive());
    // A requiredLevel of 5 locks the button on level 4 and opens it on level 5. A requiredLevel of
    // 0 never locks at these levels and skips the announcement below.
    item.isLocked = levelNumber < item.behavior->settings->requiredLevel;
    // Reached: announced once (the tutorials listen).
    if (!item.isLocked && item.behavior->settings->requiredLevel != 0)
      PUController::UnlockPowerUp(item.behavior->settings->type);
    item.behavior->SetDirty();
  }
}

Button* PUQuickButtons::ButtonOf(PUType type) const {
  for (const Item& item : items_)
    if (item.behavior->settings->type == type) return item.button;
  return nullptr;
}

bool PUQuickButtons::IsLocked(PUType type) const {
  for (const Item& item : items_)
    if (item.behavior->settings->type == type) return item.isLocked;
  // A type without a button counts as not locked.
  return false;
}

void PUQuickButtons::Press(Item& item) {
  if (item.isLocked) return;
  ui::ButtonFeedback();
  PUType type = item.behavior->settings->type;
  // An empty power-up is bought, not used: this press only adds to the count, and another is
  // needed to use it. The selection is dropped first, so no other kind stays armed while the store
  // may be open.
  if (PUController::Amount(type) <= 0) {
    PUController::UnselectPowerUp();
    PUController::PurchasePowerUp(type);
    return;
  }
  if (item.behavior->IsSelectable())
    PUController::SelectPowerUp(type);
  else
    PUController::UsePowerUp(type);
}

void PUQuickButtons::OnPowerUpUsed(PUBehavior* behavior) { behavior->SetDirty(); }

void PUQuickButtons::RedrawPanels() {
  for (Item& item : items_) item.behavior->SetDirty();
}

void PUQuickButtons::Update() {
  // A running timer forces a redraw each frame, because the passing seconds do not set the dirty
  // flag.
  for (Item& item : items_)
    if (item.behavior->IsDirty() || item.behavior->GetTimer()) Redraw(item);
}

void PUQuickButtons::Redraw(Item& item) {
  PUBehavior* b = item.behavior;
  const PUSettings& s = *b->settings;
  item.outline->gameObject()->SetActive(b->IsSelected());
  Color face = FaceOf(s.type);
  // The lock takes precedence over a running timer, and the timer over the plain name.
  if (item.isLocked) {
    item.label->SetText(Format(GameText("pu_locked"), s.requiredLevel));
    face = Color(0.45f, 0.47f, 0.55f, 1);
  } else if (PUTimer* timer = b->GetTimer()) {
    item.label->SetText(timer->Seconds());
  } else {
    item.label->SetText(GameText(ShortName(s.type)));
  }
  // Dims the face to 60 percent, so a channel of 0.5 becomes 0.3.
  if (b->IsBusy() && s.visualiseActiveState) face = Color(face.r * 0.6f, face.g * 0.6f, face.b * 0.6f, 1);
  if (item.face) item.face->SetColor(face);
  int amount = PUController::Amount(s.type);
  // At zero the badge turns into a plus sign, matching what Press does then.
  item.amount->SetText(amount > 0 ? std::to_string(amount) : "+");
  item.amount->gameObject()->SetActive(!item.isLocked);
  // Clears the dirty flag, so Update leaves this button alone until something changes or a timer
  // runs.
  b->OnRedrawn();
}
