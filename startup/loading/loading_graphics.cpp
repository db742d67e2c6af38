/*
 * Builds the loading screen in code and runs it until it fades out and destroys itself. The first
 * GameLoading message starts Animate, so the screen must be enabled before loading begins. The bar
 * follows unscaled time against loadingTime, not the reported progress. When the time is up or a
 * splash ad is shown, FinishStep ends the loading state and starts the fade.
 */
#include "startup/loading/loading_graphics.h"

#include "ads/ads_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/painter.h"
#include "engine/render/path.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "screens/ui/ui_kit.h"
#include "startup/init/game_loading.h"

using namespace engine;

bool LoadingGraphics::IsShowing() {
  LoadingGraphics* g = Runtime::Current().FindObjectOfType<LoadingGraphics>();
  // False as soon as the fade starts, although the object still exists until the fade ends.
  return g && g->isLoading;
}

void LoadingGraphics::Awake() {
  // The screen has to outlive the scene change it covers.
  gameObject()->DontDestroyOnLoad();
  if (PrograssBar) PrograssBar->SetFillAmount(0);
}

void LoadingGraphics::OnEnable() {
  // The handler captures this, so OnDisable must remove it before the object goes away.
  loadingSub_ = GameLoading::OnLoading().Add([this](float p, std::string m) { OnLoading(p, m); });
  finishedSub_ = GameLoading::OnLoadingFinished().Add([] {});
  isLoading = true;
}

void LoadingGraphics::OnDisable() {
  GameLoading::OnLoading().Remove(loadingSub_);
  GameLoading::OnLoadingFinished().Remove(finishedSub_);
}

void LoadingGraphics::OnLoading(float, const std::string& message) {
  if (loadingText) loadingText->SetText(message);
  // Only one animation may run at a time: a second would add the frame time to timer_ twice and
  // fill the bar too fast.
  if (!animation_.Valid() || !Runtime::Current().routines().IsRunning(animation_)) {
    // The animation runs on the tween kit's runner so it is not tied to this object's activation.
    animation_ = Tween::InvokeCoroutine(Animate());
  }
}

Routine LoadingGraphics::Animate() {
  // The coroutine can outlive the screen, so after each wait it goes through this reference and
  // stops if the object is gone.
  Ref<LoadingGraphics> self(this);
  while (true) {
    LoadingGraphics* g = self.get();
    if (!g || !g->isLoading) co_return;
    g->timer_ += Time::UnscaledDeltaTime();
    // With loadingTime 4 and timer_ 1 the bar is a quarter full; the clamp holds it at 1 on the
    // last step.
    if (g->PrograssBar) g->PrograssBar->SetFillAmount(mathf::Clamp01(g->timer_ / g->loadingTime));
    if (g->timer_ > g->loadingTime) {
      g->FinishStep();
      co_return;
    }
    // A splash ad that loads in time ends the loading screen: it covers the rest of the start-up.
    if (AdsHelper::IsSplashAdReady("") && AdsHelper::ShowSplashAd("", "")) {
      g->FinishStep();
      co_return;
    }
    co_await NextFrame{};
  }
}

void LoadingGraphics::FinishStep() {
  // Makes the finish happen once, so the fades and the destroy are not started twice.
  if (!isLoading) return;
  isLoading = false;
  if (PrograssBar) PrograssBar->SetFillAmount(1);
  // While it fades the board under it is already live: touches go through.
  if (auto* raycaster = GetComponent<GraphicRaycaster>()) raycaster->SetEnabled(false);
  Graphic* parts[] = {loadingText, PrograssBg, PrograssBar, Title, TxtLoading};
  for (Graphic* g : parts) {
    if (!g) continue;
    Ref<Graphic> ref(g);
    Color from = g->color();
    Tween::Float(1, 0, FADE_DURATION, [ref, from](float a) {
      // Scales the part's own starting alpha, so one at 0.35 fades from 0.35 and does not jump to
      // opaque.
      if (Graphic* x = ref.get()) x->SetColor(from.WithAlpha(from.a * a));
    })->SetUnscaledTime(true);
  }
  // The background fades in a separate tween because its end destroys the screen. It is started
  // last with the same duration as the others, and runs even without a background image, so the
  // object is still removed.
  Ref<LoadingGraphics> self(this);
  Color bg = backgroundImage ? backgroundImage->color() : Color::White();
  Ref<Graphic> bgRef(backgroundImage);
  auto last = Tween::Float(1, 0, FADE_DURATION, [bgRef, bg](float a) {
    if (Graphic* x = bgRef.get()) x->SetColor(bg.WithAlpha(bg.a * a));
  });
  last->SetUnscaledTime(true)->OnComplete([self] {
    if (LoadingGraphics* g = self.get()) {
      g->finished_ = true;
      Destroy(g->gameObject());
    }
  });
}

namespace {
SpritePtr TitleArt() {
  // A big screw head over a plank, the game's emblem.
  Painter p(420, 260);
  Path plank;
  // Radius 48 is half the height of 96, which makes the ends fully round.
  plank.RoundedRect(20, 120, 380, 96, 48);
  p.DropShadow(plank, Color(0, 0, 0, 0.35f), {0, 8}, 10);
  p.Fill(plank, Paint::Linear({0, 120}, {0, 216}, Color::Hex(0xFFCB5C), Color::Hex(0xE9962B)));
  p.Stroke(plank, Color::Hex(0x9A5B14), {.width = 6});
  // The holes lie 130 to each side of the centre x of 210, at y 168, the plank's middle (120 + 96
  // / 2).
  for (float x : {80.0f, 340.0f}) {
    Path hole;
    hole.Circle(x, 168, 20);
    p.Fill(hole, Color::Hex(0x5B3A12));
  }
  Path head;
  head.Circle(210, 118, 84);
  p.DropShadow(head, Color(0, 0, 0, 0.4f), {4, 10}, 12);
  // The bright spot starts at (180, 86), away from the head's centre at (210, 118), which makes
  // the disc look domed.
  p.Fill(head, Paint::Radial({180, 86}, 8, {210, 118}, 88,
                             {{0, Color::Hex(0xFFFFFF)}, {0.5f, Color::Hex(0xD3D8E0)}, {1, Color::Hex(0x7C8490)}}));
  p.Stroke(head, Color::Hex(0x4B525D), {.width = 6});
  Path slot;
  // Two bars crossing at the head's centre: 160 + 100 / 2 = 198 + 24 / 2 = 210 across, and 106 +
  // 24 / 2 = 68 + 100 / 2 = 118 down.
  slot.RoundedRect(160, 106, 100, 24, 12).RoundedRect(198, 68, 24, 100, 12);
  p.Fill(slot, Color::Hex(0x3A4049));
  return p.ToSprite({0.5f, 0.5f}, 100);
}
// The bar's fill at its full length: cropping it keeps the rounded start and a clean edge.
SpritePtr BarArt() {
  Painter p(744, 48);
  Path bar;
  bar.RoundedRect(0, 0, 744, 48, 24);
  // Drawn in white and light grey so that the image colour given in BuildLoadingScreen tints it.
  p.Fill(bar, Paint::Linear({0, 0}, {0, 48}, Color::White(), Color(0.86f, 0.86f, 0.86f, 1)));
  Path shine;
  shine.RoundedRect(12, 6, 720, 14, 7);
  p.Fill(shine, Color(1, 1, 1, 0.45f));
  return p.ToSprite({0.5f, 0.5f}, 100);
}
}  // namespace

LoadingGraphics* BuildLoadingScreen(float loadingTime) {
  Canvas* canvas = ui::MakeCanvas("[LOADING SCREEN]", 1000);
  GameObject* root = canvas->gameObject();
  // Kept inactive while it is put together, so the component is not enabled before its fields are
  // set; the SetActive(true) at the end starts it.
  root->SetActive(false);
  auto* g = root->AddComponent<LoadingGraphics>();
  g->loadingTime = loadingTime;
  g->canvasScaler = canvas;
  g->backgroundImage = ui::AddImage(ui::Fill(root, "Background"), ui::Gradient(Color::Hex(0x4C63B6), Color::Hex(0x1A2350)));
  // 630 by 390 is the 420 by 260 emblem art scaled by 1.5, so its proportions hold.
  GameObject* emblem = ui::Element(root, "Emblem", {0.5f, 0.5f}, {630, 390}, {0, 330});
  g->Title = ui::AddImage(emblem, TitleArt());
  GameObject* name = ui::Element(root, "Title", {0.5f, 0.5f}, {1000, 200}, {0, 40});
  g->TxtLoading = ui::AddLabel(name, "Screw Puzzle", 124, Color::White(), ui::kTitleFont);
  g->TxtLoading->SetShadow(Color(0, 0, 0, 0.35f), {0, -8});
  GameObject* bar = ui::Element(root, "Progress", {0.5f, 0}, {760, 64}, {0, 420});
  g->PrograssBg = ui::AddImage(bar, ui::Pill(), Color(0, 0, 0, 0.35f));
  GameObject* fill = ui::Fill(bar, "Fill");
  // An inset of 8 on each side turns the 760 by 64 bar into 744 by 48, exactly the size of BarArt;
  // change them together.
  fill->GetComponent<RectTransform>()->Stretch(8, 8, 8, 8);
  g->PrograssBar = ui::AddImage(fill, BarArt(), Color::Hex(0xFFC93C));
  // The Filled type is what makes SetFillAmount crop the bar.
  g->PrograssBar->SetType(Image::Type::Filled);
  g->PrograssBar->SetFillMethod(Image::FillMethod::Horizontal);
  g->PrograssBar->SetFillAmount(0);
  GameObject* message = ui::Element(root, "Message", {0.5f, 0}, {760, 80}, {0, 330});
  // Starts empty; OnLoading sets the text with each message.
  g->loadingText = ui::AddLabel(message, "", 48, Color(1, 1, 1, 0.85f), ui::kBodyFont);
  root->SetActive(true);
  return g;
}
