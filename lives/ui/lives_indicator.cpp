/*
 * Builds the lives display and redraws it from the status that the lives system sends out. Create
 * makes the widgets, Start decides whether the add button can be used at all, and OnEnable and
 * OnDisable hold the subscription that leads to Redraw. Redraw picks the texts and the button's
 * visibility, then Apply sizes the duration text to match. Show and Hide only fade the canvas
 * group, so a hidden indicator stays active and keeps following the lives.
 */
#include "lives/ui/lives_indicator.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "lives/lives_system.h"
#include "lives/ui/ui_add_lives_panel.h"
#include "screens/ui/game_texts.h"
#include "screens/ui/panel_icons.h"
#include "screens/ui/ui_kit.h"
#include "screens/ui/widgets.h"

using namespace engine;

LivesIndicator* LivesIndicator::Create(GameObject* parent, Vec2 anchor, Vec2 position) {
  GameObject* g = ui::Centered(parent, "Lives", anchor, {300, 96}, position);
  ui::AddImage(g, ui::Pill(), Color(0.05f, 0.04f, 0.15f, 0.45f))->SetRaycastTarget(false);
  GameObject* heart = ui::Centered(g, "Heart", {0, 0.5f}, {110, 110}, {48, 0});
  ui::AddIcon(heart, ui::HeartIcon())->SetRaycastTarget(false);
  auto* l = g->AddComponent<LivesIndicator>();
  l->livesCountText = ui::AddLabel(ui::Fill(heart, "Count"), "5", 50, Color::White(), ui::kHeavyFont);
  l->livesCountText->SetOutline(Color(0.5f, 0.05f, 0.15f, 1), 3);
  l->livesCountText->SetWrap(false);
  l->infinityImage = ui::AddIcon(ui::Centered(heart, "Infinity", {0.5f, 0.5f}, {70, 40}, {0, 4}), ui::InfinityIcon());
  l->infinityImage->SetRaycastTarget(false);
  GameObject* duration = ui::Centered(g, "Duration", {0, 0.5f}, {168, 96}, {108 + 84, 0});
  l->durationText = ui::AddLabel(duration, LivesSystem::TEXT_FULL, 46, Color::White(), ui::kHeavyFont);
  l->durationText->SetBestFit(22, 46);
  l->durationText->SetWrap(false);
  l->durationRectTransform = duration->GetComponent<RectTransform>();
  // Both places keep the text's left edge at 108 (192 - 84 and 160 - 52). The narrow one ends at
  // 212, just before the add button, whose left edge is at 300 - 46 - 38 = 216. Changing one of
  // these sizes means changing the others.
  l->fullTransformData = {{108 + 84, 0}, {168, 96}};
  l->defaultTransformData = {{108 + 52, 0}, {104, 96}};
  l->addButton = ui::Centered(g, "Add", {1, 0.5f}, {76, 76}, {-46, 0})->AddComponent<Button>();
  ui::AddImage(l->addButton->gameObject(), ui::Dot(), ui::kGreen);
  ui::AddIcon(ui::Centered(l->addButton->gameObject(), "Plus", {0.5f, 0.5f}, {40, 40}), ui::PlusIcon())
      ->SetRaycastTarget(false);
  l->canvasGroup = g->GetComponent<CanvasGroup>();
  if (!l->canvasGroup) l->canvasGroup = ui::AddGroup(g, 1);
  l->addButonEnabled = false;
  return l;
}

void LivesIndicator::Start() {
  started = true;
  // Decided once: without an add-lives page the button stays hidden and the text keeps its full
  // width.
  if (UIAddLivesPanel::Exists() && addButton) {
    addButton->gameObject()->SetActive(true);
    addButton->onClick.Add([] {
      ui::ButtonFeedback();
      UIAddLivesPanel::Show(nullptr);
    });
    addButonEnabled = true;
  } else if (addButton) {
    addButton->gameObject()->SetActive(false);
  }
  if (LivesSystem::IsInitialized()) Redraw(LivesSystem::Status());
}

void LivesIndicator::OnEnable() {
  if (subscription) return;
  Ref<LivesIndicator> self(this);
  subscription = LivesSystem::StatusChanged().Add([self](const LivesStatus& status) {
    if (auto* l = self.get()) l->Redraw(status);
  });
  // Before Start only the subscription is made, because Create fills in the widget pointers after
  // adding the component.
  if (started && LivesSystem::IsInitialized()) Redraw(LivesSystem::Status());
}

void LivesIndicator::OnDisable() {
  if (subscription) LivesSystem::StatusChanged().Remove(subscription);
  // Cleared so that OnDestroy, which calls this again, does not remove it twice, and so that
  // OnEnable can subscribe anew.
  subscription = {};
}

void LivesIndicator::Redraw(const LivesStatus& status) {
  bool plus = false;
  if (status.InfiniteMode()) {
    infinityImage->gameObject()->SetActive(true);
    livesCountText->gameObject()->SetActive(false);
    durationText->SetText(LivesSystem::GetFormatedTime(status.InfiniteModeTime()));
  } else {
    infinityImage->gameObject()->SetActive(false);
    livesCountText->gameObject()->SetActive(true);
    livesCountText->SetText(std::to_string(status.LivesCount()));
    // Both conditions are needed for a countdown; otherwise the full text is shown. The add button
    // follows the same rule, so it is hidden at full lives and in infinite mode.
    bool restoring = status.NewLifeTimerEnabled() && status.LivesCount() < LivesSystem::MaxLivesCount();
    durationText->SetText(restoring ? LivesSystem::GetFormatedTime(status.NewLifeTime()) : GameText("lives_full"));
    plus = restoring;
  }
  // addButonEnabled is set only when addButton exists, so it also serves as the null check.
  if (addButonEnabled) addButton->gameObject()->SetActive(plus);
  Apply(addButonEnabled && plus ? defaultTransformData : fullTransformData);
}

void LivesIndicator::Apply(const TransformData& data) {
  durationRectTransform->SetAnchoredPosition(data.anchoredPosition);
  durationRectTransform->SetSizeDelta(data.size);
}

void LivesIndicator::Show() {
  // A fade still running would keep writing alpha against the new one. Unscaled time lets the fade
  // play even when game time is stopped.
  if (canvasGroupTweenCase) canvasGroupTweenCase->Kill();
  Ref<CanvasGroup> group(canvasGroup);
  canvasGroup->SetAlpha(0);
  canvasGroupTweenCase = Tween::Float(0, 1, 0.3f, [group](float a) {
    if (auto* g = group.get()) g->SetAlpha(a);
  });
  canvasGroupTweenCase->SetUnscaledTime(true)->SetTarget(gameObject());
}

void LivesIndicator::Hide() {
  if (canvasGroupTweenCase) canvasGroupTweenCase->Kill();
  Ref<CanvasGroup> group(canvasGroup);
  // Starts from the current alpha, so hiding halfway through a fade-in continues from there
  // without a jump.
  canvasGroupTweenCase = Tween::Float(canvasGroup->Alpha(), 0, 0.3f, [group](float a) {
    if (auto* g = group.get()) g->SetAlpha(a);
  });
  canvasGroupTweenCase->SetUnscaledTime(true)->SetTarget(gameObject());
}
