#include "tutorials/tutorial_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/painter.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/audio/audio_controller.h"
#include "screens/particles/particles_controller.h"
#include "screens/ui/ui_kit.h"

using namespace engine;

namespace {

struct CanvasState {
  Ref<TutorialCanvasController> instance;
};
CanvasState& CurrentCanvasState() { return Runtime::Current().Static<CanvasState>(); }

constexpr float kHandW = 150, kHandH = 190, kTipX = 63, kTipY = 6;
// How far the hand's tap loop draws it back from its spot, and the air kept between hand and bubble.
constexpr float kHandLift = 40, kBubbleGap = 16;
// The hand's loop: 1.1 s in steps of 1/30 s; its pause on the spot ends with step 20 (0.6 of the loop).
constexpr int kHandSteps = 30, kLoopSteps = 33, kPauseEndStep = 20;
// A frame ending a hair before a step's time (the frame time's rounding) still takes that step.
constexpr double kStepSlack = 1e-4;

// A pointing hand with its fingertip at the sprite's pivot, so the tip lands on the point. Pointing up
// (it taps a spot from below) or down (at a button from above).
SpritePtr PaintHand(bool down) {
  Painter p(static_cast<int>(kHandW), static_cast<int>(kHandH));
  if (down) {
    p.Translate(0, kHandH);
    p.Scale(1, -1);
  }
  Path hand;
  hand.RoundedRect(46, 6, 36, 112, 18);   // index finger
  hand.RoundedRect(78, 64, 32, 70, 16);   // middle
  hand.RoundedRect(102, 76, 30, 62, 15);  // ring
  hand.RoundedRect(12, 96, 44, 28, 14);   // thumb
  hand.RoundedRect(36, 88, 98, 92, 34);   // palm
  p.DropShadow(hand, Color(0, 0, 0, 0.35f), {4, down ? -6.f : 6.f}, 6);
  p.Fill(hand, Paint::Linear({0, 0}, {0, kHandH}, Color::White(), Color::Hex(0xE6EAF2)));
  p.Stroke(hand, Color::Hex(0x2B2F3A), {.width = 5});
  Path knuckles;
  knuckles.MoveTo(82, 108).LineTo(82, 128).MoveTo(106, 112).LineTo(106, 130);
  p.Stroke(knuckles, Color::Hex(0x2B2F3A), {.width = 4});
  Path cuff;
  cuff.RoundedRect(44, 162, 86, 24, 8);
  p.Fill(cuff, Color::Hex(0x3D8BFF));
  p.Stroke(cuff, Color::Hex(0x2B2F3A), {.width = 4});
  Vec2 pivot{kTipX / kHandW, down ? kTipY / kHandH : 1 - kTipY / kHandH};
  return p.ToSprite(pivot, 100);
}

struct HandArt {
  SpritePtr up, down;
};

}  // namespace

TutorialCanvasController* TutorialCanvasController::Instance() { return CurrentCanvasState().instance.get(); }

TutorialCanvasController* TutorialCanvasController::Create(GameObject* parent) {
  Canvas* canvas = ui::MakeCanvas("[TUTORIAL CANVAS]", SORT_ORDER);
  GameObject* root = canvas->gameObject();
  if (parent) root->SetParent(parent, false);
  auto* c = root->AddComponent<TutorialCanvasController>();
  c->canvas = canvas;
  GameObject* fade = ui::Fill(root, "Fade");
  ui::AddImage(fade, nullptr, Color(0.03f, 0.04f, 0.1f, 0.62f));
  c->fadeCanvasGroup = ui::AddGroup(fade, 0);
  fade->SetActive(false);
  c->content = ui::Fill(root, "Lifted");
  GameObject* bubble = ui::Element(root, "Message", {0, 0}, {920, 190});
  ui::AddImage(bubble, ui::RoundedPanel())->SetRaycastTarget(false);
  c->messageText = ui::AddLabel(ui::Fill(bubble, "Text"), "", 52, Color::Hex(0x2B2F3A), ui::kHeavyFont);
  c->messageText->gameObject()->GetComponent<RectTransform>()->Stretch(30, 16, 30, 16);
  c->messageText->SetRaycastTarget(false);
  c->messageText->SetBestFit(28, 52);
  c->message = bubble->GetComponent<RectTransform>();
  c->message->SetPivot({0.5f, 0.5f});
  bubble->SetActive(false);
  GameObject* hand = ui::Element(root, "Pointer", {0, 0}, {150, 190});
  HandArt& art = Runtime::Current().Static<HandArt>();
  if (!art.up) {
    art.up = PaintHand(false);
    art.down = PaintHand(true);
  }
  c->hand = ui::AddImage(hand, art.up);
  c->hand->SetRaycastTarget(false);
  c->pointer = hand->GetComponent<RectTransform>();
  c->pointer->SetPivot(art.up->pivot());
  hand->SetActive(false);
  canvas->SetEnabled(false);
  CurrentCanvasState().instance = Ref<TutorialCanvasController>(c);
  return c;
}

void TutorialCanvasController::Enable() { canvas->SetEnabled(true); }

Vec2 TutorialCanvasController::CanvasPointOf(Vec3 world) const {
  Camera* cam = Camera::Main();
  if (!cam) return {};
  Vec3 s = cam->WorldToScreenPoint(world);
  return canvas->ScreenToCanvasPoint({s.x, s.y});
}

Vec2 TutorialCanvasController::MessageCanvasPoint() const {
  float y = CanvasPointOf({0, messageWorldY, 0}).y;
  if (IsPointerShown() && pointerAnimation != POINTER_SHOW_PU) {
    // The upward hand hangs below its fingertip, and its loop draws it back a further kHandLift.
    float tip = CanvasPointOf(pointerTarget).y;
    float handBottom = tip - (kHandH - kTipY) - kHandLift;
    float half = message->Height() * 0.5f;
    if (y < tip && y + half > handBottom - kBubbleGap) y = handBottom - kBubbleGap - half;
  }
  return {canvas->Size().x * 0.5f, y};
}

void TutorialCanvasController::ActivateTutorialCanvas(RectTransform* element, bool createDummy, bool fadeImage) {
  TutorialCanvasController* c = Instance();
  if (!c || !element) return;
  GameObject* go = element->gameObject();
  TransformCase record;
  record.rect = Ref<RectTransform>(element);
  record.parent = Ref<GameObject>(go->Parent());
  record.siblingIndex = go->SiblingIndex();
  record.anchorMin = element->AnchorMin();
  record.anchorMax = element->AnchorMax();
  record.pivot = element->Pivot();
  record.anchoredPosition = element->AnchoredPosition();
  record.sizeDelta = element->SizeDelta();
  record.localScale = go->transform().LocalScale();
  record.isActive = true;
  Rect screen = element->ScreenRect();
  if (createDummy && go->Parent()) {
    GameObject* dummy = GameObject::Create("[TUTORIAL DUMMY]", go->Parent());
    auto* rt = dummy->AddComponent<RectTransform>();
    rt->SetAnchors(record.anchorMin, record.anchorMax);
    rt->SetPivot(record.pivot);
    rt->SetAnchoredPosition(record.anchoredPosition);
    rt->SetSizeDelta(record.sizeDelta);
    dummy->transform().SetLocalScale(record.localScale);
    dummy->SetSiblingIndex(record.siblingIndex);
    record.placeholder = Ref<GameObject>(dummy);
  }
  // Same place on screen, now on the tutorial canvas: anchored to its bottom-left corner.
  float scale = c->canvas->ScaleFactor();
  Vec2 pivotScreen{screen.x + screen.width * record.pivot.x, screen.y + screen.height * (1 - record.pivot.y)};
  go->SetParent(c->content, false);
  element->SetAnchors({0, 0}, {0, 0});
  element->SetAnchoredPosition(c->canvas->ScreenToCanvasPoint(pivotScreen));
  float sx = std::fabs(record.localScale.x) > 1e-4f ? record.localScale.x : 1;
  float sy = std::fabs(record.localScale.y) > 1e-4f ? record.localScale.y : 1;
  element->SetSizeDelta({screen.width / scale / sx, screen.height / scale / sy});
  c->activeTransformCases.push_back(record);
  c->Enable();
  if (fadeImage && !c->fadeCanvasGroup->gameObject()->ActiveSelf()) {
    if (c->fadeTweenCase) c->fadeTweenCase->Kill();
    c->fadeCanvasGroup->gameObject()->SetActive(true);
    c->fadeCanvasGroup->SetAlpha(0);
    Ref<CanvasGroup> group(c->fadeCanvasGroup);
    c->fadeTweenCase = Tween::Float(0, 1, 0.3f, [group](float a) {
      if (CanvasGroup* g = group.get()) g->SetAlpha(a);
    });
  }
}

void TutorialCanvasController::ResetTutorialCanvas() {
  TutorialCanvasController* c = Instance();
  if (!c) return;
  for (TransformCase& record : c->activeTransformCases) {
    record.isActive = false;
    if (GameObject* dummy = record.placeholder.get()) Destroy(dummy);
    RectTransform* rt = record.rect.get();
    GameObject* parent = record.parent.get();
    if (!rt || !parent) continue;
    GameObject* go = rt->gameObject();
    go->SetParent(parent, false);
    rt->SetAnchors(record.anchorMin, record.anchorMax);
    rt->SetPivot(record.pivot);
    rt->SetAnchoredPosition(record.anchoredPosition);
    rt->SetSizeDelta(record.sizeDelta);
    go->transform().SetLocalScale(record.localScale);
    go->SetSiblingIndex(record.siblingIndex);
  }
  c->activeTransformCases.clear();
  if (c->fadeTweenCase) c->fadeTweenCase->Kill();
  c->fadeCanvasGroup->SetAlpha(0);
  c->fadeCanvasGroup->gameObject()->SetActive(false);
  ResetPointer();
  // The bubble stays where it was; the canvas stays up while it shows.
  if (!c->IsMessageShown()) c->canvas->SetEnabled(false);
}

void TutorialCanvasController::ActivatePointer(Vec3 worldPosition, int animation) {
  TutorialCanvasController* c = Instance();
  if (!c) return;
  c->pointerTarget = worldPosition;
  c->pointerAnimation = animation;
  c->pointerTime = 0;
  const HandArt& art = Runtime::Current().Static<HandArt>();
  const SpritePtr& sprite = animation == POINTER_SHOW_PU ? art.down : art.up;
  c->hand->SetSprite(sprite);
  c->pointer->SetPivot(sprite->pivot());
  c->pointer->gameObject()->SetActive(true);
  c->pointer->gameObject()->SetSiblingIndex(c->gameObject()->ChildCount() - 1);
  c->pointer->SetAnchoredPosition(c->CanvasPointOf(worldPosition));
  c->Enable();
}

void TutorialCanvasController::ResetPointer() {
  if (TutorialCanvasController* c = Instance()) {
    c->pointer->gameObject()->SetActive(false);
    c->pointerAnimation = 0;
  }
}

void TutorialCanvasController::ShowMessage(const std::string& text, float worldY, int fontSize) {
  TutorialCanvasController* c = Instance();
  if (!c) return;
  c->messageText->SetText(text);
  c->messageText->SetBestFit(28, static_cast<float>(fontSize));
  c->messageWorldY = worldY;
  c->message->gameObject()->SetActive(true);
  c->message->SetAnchoredPosition(c->MessageCanvasPoint());
  c->Enable();
  if (c->bounceCase) c->bounceCase->Kill();
  Ref<RectTransform> bubble(c->message);
  c->bounceCase = Tween::Float(0, 1, 0.45f, [bubble](float t) {
    // Out past full size and back: a soft pop.
    float s = t < 0.6f ? 1.12f * std::sin(t / 0.6f * 1.5707963f) : 1.12f - 0.12f * (t - 0.6f) / 0.4f;
    if (RectTransform* b = bubble.get()) b->gameObject()->transform().SetLocalScale({s, s, 1});
  });
}

void TutorialCanvasController::HideMessage() {
  TutorialCanvasController* c = Instance();
  if (!c) return;
  if (c->bounceCase) c->bounceCase->Kill();
  c->message->gameObject()->SetActive(false);
  if (c->activeTransformCases.empty() && !c->IsPointerShown()) c->canvas->SetEnabled(false);
}

void TutorialCanvasController::LiftMessage() {
  if (TutorialCanvasController* c = Instance()) c->message->gameObject()->SetSiblingIndex(c->gameObject()->ChildCount() - 1);
}

bool TutorialCanvasController::IsPointerShown() const { return pointer->gameObject()->ActiveSelf(); }
bool TutorialCanvasController::IsMessageShown() const { return message->gameObject()->ActiveSelf(); }
bool TutorialCanvasController::IsDimmed() const { return fadeCanvasGroup->gameObject()->ActiveSelf(); }
const std::string& TutorialCanvasController::MessageText() const { return messageText->text(); }

Vec2 TutorialCanvasController::PointerScreenPoint() const {
  Rect r = pointer->ScreenRect();
  Vec2 pv = pointer->Pivot();
  return {r.x + r.width * pv.x, r.y + r.height * (1 - pv.y)};
}

Rect TutorialCanvasController::PointerScreenRect() const { return pointer->ScreenRect(); }
Rect TutorialCanvasController::MessageScreenRect() const { return message->ScreenRect(); }

Vec2 TutorialCanvasController::MessageScreenCentre() const {
  Rect r = message->ScreenRect();
  return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

void TutorialCanvasController::LateUpdate() {
  if (!canvas->Enabled()) return;
  // Follow the board (the camera fits the window) and play the hand's loop.
  if (IsMessageShown()) message->SetAnchoredPosition(MessageCanvasPoint());
  if (!IsPointerShown()) return;
  pointerTime += Time::DeltaTime();
  Vec2 at = CanvasPointOf(pointerTarget);
  // The loop is played in steps of 1/30 s: a window redraws the hand half as often as it has frames.
  // A loop is kLoopSteps steps, so each loop poses the hand alike.
  const long step = static_cast<long>(std::floor(pointerTime * kHandSteps + kStepSlack));
  const int inLoop = static_cast<int>(step % kLoopSteps);
  float phase = static_cast<float>(inLoop) / kLoopSteps;
  // Each loop the fingertip comes onto its spot, rests there a moment and draws back: from below
  // and to the right for "Click", from above for "Show".
  bool resting = phase > 0.4f && phase < 0.6f;
  float lift = resting ? 0 : kHandLift * (1 - std::sin(phase * 3.14159265f));
  // A window at rest sleeps until the next change it knows of: the hand moves on at its next step,
  // or at the end of its pause.
  const long nextStep = resting ? step - inLoop + kPauseEndStep : step + 1;
  Runtime::Current().ChangeWithin(std::max(0.0, (static_cast<double>(nextStep) - kStepSlack) / kHandSteps - pointerTime));
  Rect was = pointer->ScreenRect();
  if (pointerAnimation == POINTER_SHOW_PU) pointer->SetAnchoredPosition({at.x, at.y + lift});
  else pointer->SetAnchoredPosition({at.x + lift * 0.5f, at.y - lift});
  // The hand's own steps are announced above: a frame that changes nothing else may rest until the next.
  if (Graphics* g = Graphics::Instance()) {
    Rect now = pointer->ScreenRect();
    if (now.x != was.x || now.y != was.y) {
      g->MarkPacedChange(was);
      g->MarkPacedChange(now);
    }
  }
}

void TutorialCanvasController::PlayTutorialComplete(Vec3 at) {
  if (auto clips = AudioController::AudioClips(); clips && clips->tutorialComplete) AudioController::PlaySound(clips->tutorialComplete);
  if (auto effect = ParticlesController::PlayParticle("Tutorial Complete")) effect->SetPosition(at);
}
