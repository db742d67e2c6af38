/*
 * Draws the simulated ads and the consent question under one root canvas and turns taps on their
 * buttons into calls on the network. The network decides what is on screen: it opens and closes
 * panels, feeds them the countdown and asks for the dialog. A button therefore closes nothing
 * itself; it asks the network, which calls back into the view. The view keeps one panel per open
 * unit, with handles to the objects it must find again. A component on the root also drives the
 * network's Tick, so ads progress only while that root is updated.
 */
#include "engine/ads/ad_view.h"

#include <cmath>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::ads {

namespace {
constexpr const char* kFont = "fonts/Lato-Black.ttf";

// Runs the network on unscaled time, so ads count down while the game is paused.
class AdTicker : public Component {
 public:
  // Set by the AdView constructor right after AddComponent; until then Update does nothing.
  AdNetwork* network = nullptr;
  void Update() override {
    if (network) network->Tick(Runtime::Current().clock().UnscaledDeltaTime());
  }
};

// An alpha of 0 gives a box without an Image, which Label uses as a container that draws nothing.
GameObject* Box(GameObject* parent, const char* name, Vec2 anchor, Vec2 size, Vec2 pos, Vec2 pivot, Color color) {
  GameObject* g = GameObject::Create(name, parent);
  g->AddComponent<RectTransform>()->Place(anchor, size, pos, pivot);
  if (color.a > 0) g->AddComponent<Image>()->SetColor(color);
  return g;
}

Text* Label(GameObject* parent, const char* name, const std::string& text, float size, Color color, Vec2 anchor,
            Vec2 boxSize, Vec2 pos = {}) {
  GameObject* g = Box(parent, name, anchor, boxSize, pos, {0.5f, 0.5f}, Color(0, 0, 0, 0));
  auto* t = g->AddComponent<Text>();
  t->SetText(text);
  t->SetFont(kFont);
  t->SetFontSize(size);
  t->SetColor(color);
  t->SetAlignment(Text::Anchor::MiddleCenter);
  // Long texts shrink to fit: a size of 50 may go down to 20.
  t->SetBestFit(size * 0.4f, size);
  // Otherwise the label could take the touch meant for the button beneath it.
  t->SetRaycastTarget(false);
  return t;
}

// face needs an alpha above 0, or Box adds no Image and the button gets no target graphic.
Button* MakeButton(GameObject* parent, const char* name, const std::string& text, float fontSize, Color face,
                   Vec2 anchor, Vec2 size, Vec2 pos) {
  GameObject* g = Box(parent, name, anchor, size, pos, {0.5f, 0.5f}, face);
  auto* b = g->AddComponent<Button>();
  b->SetTargetGraphic(g->GetComponent<Image>());
  Label(g, "Label", text, fontSize, Color::White(), {0.5f, 0.5f}, size);
  return b;
}

// The small yellow "Test Ad" mark every ad carries.
void TestMark(GameObject* parent, Vec2 anchor, Vec2 pivot, float scale) {
  GameObject* mark = Box(parent, "TestAdMark", anchor, {170 * scale, 52 * scale}, {}, pivot, Color::Hex(0xFFC928));
  Label(mark, "Label", "TEST AD", 34 * scale, Color::Hex(0x3A2A00), {0.5f, 0.5f}, {160 * scale, 48 * scale});
}

const char* Title(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Rewarded video";
    case AdFormat::Splash: return "Splash";
    case AdFormat::Native: return "Native";
    case AdFormat::NativeBanner: return "Native banner";
    default: return "Banner";
  }
}
}  // namespace

AdView::AdView(AdNetwork& network) : network_(network) {
  GameObject* g = GameObject::Create("[ADS]");
  // The root has to outlive scene changes, because its ticker keeps the network's callbacks
  // coming.
  g->DontDestroyOnLoad();
  auto* canvas = g->AddComponent<Canvas>();
  canvas->SetReferenceResolution({kAdCanvasWidth, kAdCanvasHeight});
  // 1 scales by height alone, so a wider screen has more than 1080 units of width; Open places
  // banners from the centre for that reason.
  canvas->SetMatchWidthOrHeight(1);
  canvas->SetSortOrder(2000);  // above every page and the scene cover
  g->AddComponent<GraphicRaycaster>();
  g->AddComponent<AdTicker>()->network = &network;
  root_ = g;
}

AdView::~AdView() {
  if (GameObject* g = root_.get()) Destroy(g);
}

// A panel whose root object is gone counts as closed. The result points into panels_, so don't
// keep it across Open or Close.
const AdView::Panel* AdView::Find(const std::string& id) const {
  for (const Panel& p : panels_)
    if (p.unitId == id && p.root.get()) return &p;
  return nullptr;
}
bool AdView::IsOpen(const std::string& id) const { return Find(id) != nullptr; }
Rect AdView::ScreenRect(const std::string& id) const {
  const Panel* p = Find(id);
  GameObject* g = p ? p->root.get() : nullptr;
  auto* rt = g ? g->GetComponent<RectTransform>() : nullptr;
  return rt ? rt->ScreenRect() : Rect{};
}
// Climbs from the object through its parents; the root itself counts, and null gives false.
bool AdView::Owns(const GameObject* object) const {
  const GameObject* root = root_.get();
  for (const Transform* t = object ? &object->transform() : nullptr; t && root; t = t->Parent())
    if (t->gameObject() == root) return true;
  return false;
}
// Null when the unit is not open, and for banners and native banners, which get no close button.
Button* AdView::CloseButton(const std::string& id) const {
  const Panel* p = Find(id);
  return p ? p->close.get() : nullptr;
}
Button* AdView::Body(const std::string& id) const {
  const Panel* p = Find(id);
  return p ? p->body.get() : nullptr;
}

void AdView::Open(const AdUnitSettings& unit, const std::string& placement) {
  GameObject* parent = root_.get();
  if (!parent) return;
  // Keeps one panel per unit id: showing a unit again replaces its old panel.
  Close(unit.id);
  Panel panel{unit.id, unit.format, {}, {}, {}, {}};
  // The button handlers run after this call has returned, so they capture copies of the id and the
  // network pointer, not the unit reference.
  const std::string id = unit.id;
  AdNetwork* network = &network_;
  if (IsFullScreen(unit.format)) {
    Color top = unit.format == AdFormat::Rewarded ? Color::Hex(0x2B1E5C)
                : unit.format == AdFormat::Splash ? Color::Hex(0x0F4C5C)
                                                  : Color::Hex(0x17324D);
    GameObject* g = GameObject::Create("Ad " + unit.id, parent);
    g->AddComponent<RectTransform>()->Stretch();
    g->AddComponent<Image>()->SetColor(top);  // takes every touch meant for the game
    TestMark(g, {0, 1}, {0, 1}, 1.4f);
    GameObject* card = Box(g, "Creative", {0.5f, 0.55f}, {880, 880}, {}, {0.5f, 0.5f}, Color::Hex(0xF4F1EA));
    Box(card, "Art", {0.5f, 0.62f}, {760, 480}, {}, {0.5f, 0.5f}, Color::Hex(0x4FB3BF));
    Box(card, "Sun", {0.72f, 0.75f}, {140, 140}, {}, {0.5f, 0.5f}, Color::Hex(0xFFD75E));
    Box(card, "Hill", {0.35f, 0.45f}, {420, 140}, {}, {0.5f, 0.5f}, Color::Hex(0x3E8E41));
    Label(card, "Title", std::string("Simulated ") + Title(unit.format), 64, Color::Hex(0x1D1D1D), {0.5f, 0.2f},
          {820, 90});
    Label(card, "Unit", unit.id + (placement.empty() ? "" : "  ·  " + placement), 36, Color::Hex(0x6A6A6A),
          {0.5f, 0.09f}, {820, 60});
    panel.body = MakeButton(g, "Install", "Install now", 54, Color::Hex(0x2E9E4F), {0.5f, 0.17f}, {560, 130}, {});
    panel.body->onClick.Add([network, id] { network->Click(id); });
    // The countdown sits left of the close button, with both top edges 40 below the screen's. The
    // pill ends 200 from the right edge; the button, centred 90 in and 130 wide, spans 155 to 25
    // from it.
    GameObject* pill = Box(g, "Countdown", {1, 1}, {420, 110}, {-200, -40}, {1, 1}, Color(0, 0, 0, 0.45f));
    panel.countdown = Label(pill, "Label", "", 48, Color::White(), {0.5f, 0.5f}, {400, 100});
    panel.close = MakeButton(g, "Close", "X", 64, Color(0, 0, 0, 0.55f), {1, 1}, {130, 130}, {-90, -105});
    // Passes no id: the network closes the top of its stack, and refuses while an interstitial is
    // still counting down.
    panel.close->onClick.Add([network] { network->CloseFullScreen(); });
    panel.root = g;
  } else {
    const AdFrame& f = unit.frame;
    bool native = unit.format != AdFormat::Banner;
    // Turns the frame's x, measured from the left of the reference canvas, into an offset from the
    // screen's centre: 0 becomes -540 and 90 becomes -450. The bottom-left pivot makes y the
    // height above the screen's bottom edge.
    GameObject* g = Box(parent, ("Ad " + unit.id).c_str(), {0.5f, 0}, {f.width, f.height},
                        {f.x - kAdCanvasWidth * 0.5f, f.y}, {0, 0},
                        native ? Color::Hex(0xEEF1F5) : Color::Hex(0x20324A));  // a card on the white mask
    // Shrinks the parts of frames lower than 160: a height of 80 gives 0.5. The test mark stops
    // shrinking there, so that it stays readable.
    float s = std::fmin(1.0f, f.height / 160.0f);
    TestMark(g, {0, 1}, {0, 1}, std::fmax(0.5f, s));
    Color ink = native ? Color::Hex(0x1D1D1D) : Color::White();
    // Natives and native banners at least 300 high get a picture above title and button; the rest
    // use a single row.
    if (native && f.height >= 300) {
      Box(g, "Media", {0.5f, 0.6f}, {f.width - 60, f.height * 0.5f}, {}, {0.5f, 0.5f}, Color::Hex(0x4FB3BF));
      Label(g, "Title", std::string("Simulated ") + Title(unit.format), 52, ink, {0.5f, 0.24f}, {f.width - 80, 70});
      panel.body = MakeButton(g, "Cta", "Play free", 44, Color::Hex(0x2E9E4F), {0.5f, 0.1f}, {360, 90}, {});
    } else {
      // 170 * s leaves room for the test mark: at a height of 160 the icon starts at 32 + 170 =
      // 202.
      Box(g, "Icon", {0, 0.5f}, {f.height * 0.7f, f.height * 0.7f}, {f.height * 0.2f + 170 * s, 0}, {0, 0.5f},
          Color::Hex(0xFFD75E));
      Label(g, "Title", std::string("Simulated ") + Title(unit.format), 44 * s + 8, ink, {0.47f, 0.5f},
            {f.width * 0.36f, f.height * 0.8f});
      panel.body = MakeButton(g, "Cta", "Open", 40 * s + 6, Color::Hex(0x2E9E4F), {1, 0.5f},
                              {220 * s + 40, f.height * 0.6f}, {-(140 * s + 40), 0});
    }
    panel.body->onClick.Add([network, id] { network->Click(id); });
    if (unit.format == AdFormat::Native) {
      // A native covers the game until the player closes it.
      float c = std::fmin(96.0f, f.height * 0.3f);
      // A height of 300 gives a button of 90, centred 53 in from the corner, which leaves a margin
      // of 8.
      panel.close = MakeButton(g, "Close", "X", c * 0.5f, Color(0, 0, 0, 0.55f), {1, 1}, {c, c},
                               {-c * 0.5f - 8, -c * 0.5f - 8});
      panel.close->onClick.Add([network, id] { network->Close(id); });
    }
    panel.root = g;
  }
  panels_.push_back(std::move(panel));
}

// Takes the panel down without telling the game; the closed callback is the network's part. An
// unknown id changes nothing, so Open can call this first.
void AdView::Close(const std::string& id) {
  for (auto it = panels_.begin(); it != panels_.end();) {
    if (it->unitId == id) {
      if (GameObject* g = it->root.get()) Destroy(g);
      it = panels_.erase(it);
    } else {
      ++it;
    }
  }
}

void AdView::SetCountdown(const std::string& id, float left) {
  const Panel* p = Find(id);
  if (!p) return;
  // Rounding up shows 0.2 s as 1, so "Reward earned" appears no sooner than the network grants the
  // reward at 0.
  int seconds = static_cast<int>(std::ceil(left));
  if (Text* t = p->countdown.get()) {
    if (p->format == AdFormat::Rewarded)
      t->SetText(seconds > 0 ? "Reward in " + std::to_string(seconds) + " s" : "Reward earned");
    else
      t->SetText(seconds > 0 ? std::to_string(seconds) + " s" : "");
  }
  // An interstitial's close button comes once the countdown is over; a video's is there throughout.
  if (Button* c = p->close.get()) {
    // Matches CloseFullScreen, which refuses an interstitial while its countdown is above 0.
    bool usable = p->format != AdFormat::Interstitial || seconds <= 0;
    c->gameObject()->SetActive(usable);
  }
}

void AdView::ShowConsent(bool shown) {
  GameObject* parent = root_.get();
  if (!parent) return;
  // An earlier dialog goes first, so asking twice leaves one on screen; for shown = false this is
  // the whole job.
  if (GameObject* g = consent_.get()) Destroy(g);
  consent_ = {};
  if (!shown) return;
  GameObject* g = GameObject::Create("Consent", parent);
  g->AddComponent<RectTransform>()->Stretch();
  // Dims the full screen and takes the touches outside the card, so the question has to be
  // answered with one of the two buttons.
  g->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0.6f));
  GameObject* card = Box(g, "Card", {0.5f, 0.5f}, {900, 620}, {}, {0.5f, 0.5f}, Color::Hex(0xF4F1EA));
  TestMark(card, {0, 1}, {0, 1}, 1);
  Label(card, "Question", "Allow personalised test ads?", 54, Color::Hex(0x1D1D1D), {0.5f, 0.7f}, {820, 180});
  AdNetwork* network = &network_;
  // AnswerConsent calls ShowConsent(false), which takes the dialog down, so the handlers don't do
  // it themselves.
  MakeButton(card, "Accept", "Accept", 50, Color::Hex(0x2E9E4F), {0.3f, 0.25f}, {340, 120}, {})
      ->onClick.Add([network] { network->AnswerConsent(true); });
  MakeButton(card, "Decline", "Decline", 50, Color::Hex(0x8A8A8A), {0.7f, 0.25f}, {340, 120}, {})
      ->onClick.Add([network] { network->AnswerConsent(false); });
  consent_ = g;
}

}  // namespace engine::ads
