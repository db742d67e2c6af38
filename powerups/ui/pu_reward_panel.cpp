/*
 * Shows power-up grants as small animated views and, for the shop, also pays them out.
 * PURewardPanel lays out one PURewardUIBehavior per grant and recycles the items between calls
 * through its pool, so Show can be called repeatedly without rebuilding them. PUReward works on
 * texts and images it is given: Init must run before ApplyReward, because it records where the
 * floating text rests. Both classes keep their running tweens in a list and kill them before
 * starting new ones.
 */
#include "powerups/ui/pu_reward_panel.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/format.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "powerups/pu_controller.h"
#include "screens/ui/panel_icons.h"
#include "screens/ui/ui_kit.h"
#include "screens/ui/widgets.h"

using namespace engine;

namespace {
// With the format "x{0}" an amount of 3 gives "x3"; with an empty format it gives "3".
std::string AmountText(const std::string& format, int amount) {
  return format.empty() ? std::to_string(amount) : Format(format, amount);
}
}  // namespace

// The icon, colour and "x1" set here are placeholders until Initialise is given a real grant.
PURewardUIBehavior* PURewardUIBehavior::Create(GameObject* parent) {
  GameObject* root = ui::Centered(parent, "Power Up Reward", {0.5f, 0.5f}, {130, 130});
  auto* r = root->AddComponent<PURewardUIBehavior>();
  r->backgroundImage = ui::AddImage(root, ui::ButtonFace(), ui::kBlue);
  r->backgroundImage->SetRaycastTarget(false);
  r->iconImage = ui::AddIcon(ui::Centered(root, "Icon", {0.5f, 0.5f}, {80, 80}, {0, 6}), ui::PowerUpIcon(PUType::DestroyPlank));
  r->iconImage->SetRaycastTarget(false);
  GameObject* badge = ui::Centered(root, "Amount", {1, 0}, {84, 56}, {-6, 6});
  ui::AddImage(badge, ui::Pill(), ui::kInk)->SetRaycastTarget(false);
  r->amountText = ui::AddLabel(badge, "x1", 36, Color::White());
  r->amountText->SetRaycastTarget(false);
  return r;
}

void PURewardUIBehavior::Initialise(const PUPrice& price) {
  iconImage->SetSprite(ui::PowerUpIcon(price.powerUpType));
  backgroundImage->SetColor(ui::PowerUpColor(price.powerUpType));
  amountText->SetText(AmountText(amountFormat, price.amount));
}

PURewardPanel* PURewardPanel::Create(GameObject* parent, Vec2 anchor, Vec2 position) {
  GameObject* g = ui::Centered(parent, "Power Up Rewards", anchor, {700, 140}, position);
  auto* p = g->AddComponent<PURewardPanel>();
  p->containerTransform = g;
  return p;
}

void PURewardPanel::Init() { gameObject()->SetActive(false); }

void PURewardPanel::Show(const std::vector<PUPrice>& rewards, float baseDelay) {
  // Tweens of the previous call must stop first, since the items they scale are about to be reused
  // and would be driven by two tweens at once.
  for (TweenCaseRef& t : tweens)
    if (t) t->Kill();
  tweens.clear();
  for (PURewardUIBehavior* item : shown) {
    item->gameObject()->SetActive(false);
    pool.push_back(item);
  }
  shown.clear();
  if (rewards.empty()) {
    gameObject()->SetActive(false);
    return;
  }
  gameObject()->SetActive(true);
  for (size_t i = 0; i < rewards.size(); ++i) {
    PURewardUIBehavior* item;
    if (!pool.empty()) {
      item = pool.back();
      pool.pop_back();
    } else {
      item = PURewardUIBehavior::Create(containerTransform);
    }
    GameObject* go = item->gameObject();
    go->SetActive(true);
    // Items come off the back of the pool, so their sibling order can differ from the reward
    // order; moving each to the end restores it.
    go->SetSiblingIndex(containerTransform->ChildCount() - 1);
    // Centres the row on the container: with a spacing of 170, two items sit at -85 and 85, three
    // at -170, 0 and 170.
    float x = (static_cast<float>(i) - (static_cast<float>(rewards.size()) - 1) / 2) * itemSpacing;
    go->GetComponent<RectTransform>()->SetAnchoredPosition({x, 0});
    item->Initialise(rewards[i]);
    // Hidden by scale during the delay, as the tween starts at 0. With a baseDelay of 0.5 the
    // third item begins to grow at 0.7 s.
    go->transform().SetLocalScale({0, 0, 1});
    Ref<GameObject> ref(go);
    TweenCaseRef t = Tween::Float(0, 1, 0.24f, [ref](float s) {
      if (GameObject* g = ref.get()) g->transform().SetLocalScale({s, s, 1});
    });
    t->SetDelay(baseDelay + 0.1f * static_cast<float>(i))->SetEasing(Ease::Type::CubicOut)->SetUnscaledTime(true)->SetTarget(go);
    tweens.push_back(t);
    shown.push_back(item);
  }
}

// Destroys the shown and the pooled items alike. The lists are emptied so that no pointer to a
// destroyed item remains, and a later Show builds new ones.
void PURewardPanel::Unload() {
  for (TweenCaseRef& t : tweens)
    if (t) t->Kill();
  tweens.clear();
  for (PURewardUIBehavior* item : shown) engine::Destroy(item->gameObject());
  for (PURewardUIBehavior* item : pool) engine::Destroy(item->gameObject());
  shown.clear();
  pool.clear();
}

void PUReward::Init() {
  for (Entry& e : powerUpsData) {
    // The resting position is taken before the text has moved; ApplyReward starts from it and
    // returns to it.
    if (e.purchaseFloatingText)
      e.floatingTextPosition = e.purchaseFloatingText->GetComponent<RectTransform>()->AnchoredPosition();
    if (e.iconImage) e.iconImage->SetSprite(ui::PowerUpIcon(e.powerUpType));
    if (e.amountText) e.amountText->SetText(AmountText(e.textFormating, e.amount));
  }
}

// Describes the first entry only, or gives an empty string when there are none.
std::string PUReward::Text() const {
  return powerUpsData.empty() ? std::string() : AmountText(powerUpsData.front().textFormating, powerUpsData.front().amount);
}

void PUReward::ApplyReward() {
  for (TweenCaseRef& t : floatingCases)
    if (t) t->Kill();
  floatingCases.clear();
  for (Entry& e : powerUpsData) {
    // The grant is credited before the text is looked at, so an entry without a floating text
    // still pays out.
    PUController::AddPowerUp(e.powerUpType, e.amount);
    // The type needs its engine:: prefix here because the method PUReward::Text hides the name
    // inside this class.
    engine::Text* text = e.purchaseFloatingText;
    if (!text) continue;
    GameObject* go = text->gameObject();
    go->SetActive(true);
    text->SetText(Format("+{0}", e.amount));
    Color c = text->color();
    // A finished fade leaves alpha at 0 and a killed one leaves it part way, so it is put back to
    // 1 for the new run.
    text->SetColor(Color(c.r, c.g, c.b, 1));
    auto* rt = go->GetComponent<RectTransform>();
    rt->SetAnchoredPosition(e.floatingTextPosition);
    Ref<RectTransform> rref(rt);
    Ref<engine::Text> tref(text);
    Vec2 start = e.floatingTextPosition;
    TweenCaseRef rise = Tween::Vector2(start, start + Vec2{0, 100}, 1.0f, [rref](Vec2 p) {
      if (RectTransform* r = rref.get()) r->SetAnchoredPosition(p);
    });
    // Rise and fade both last one second; the end of the rise resets the position and hides the
    // text for the next purchase.
    rise->SetEasing(Ease::Type::SineIn)->SetUnscaledTime(true)->SetTarget(go)->OnComplete([rref, tref, start] {
      if (RectTransform* r = rref.get()) r->SetAnchoredPosition(start);
      if (engine::Text* t = tref.get()) t->gameObject()->SetActive(false);
    });
    TweenCaseRef fade = Tween::Float(1, 0, 1.0f, [tref](float a) {
      if (engine::Text* t = tref.get()) {
        // Takes the current colour at every step, so that only alpha is changed by the fade.
        Color k = t->color();
        t->SetColor(Color(k.r, k.g, k.b, a));
      }
    });
    // QuintIn keeps the text readable for most of the rise: half way through, alpha is still about
    // 0.97.
    fade->SetEasing(Ease::Type::QuintIn)->SetUnscaledTime(true)->SetTarget(go);
    floatingCases.push_back(rise);
    floatingCases.push_back(fade);
  }
}
