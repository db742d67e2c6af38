/*
 * Sends bursts of icons flying from one screen element to another, such as coins into a counter.
 * Cases are registered under a hash of their name; SpawnCurrency looks one up, takes a resting or
 * new Flight and starts one ElementFlight tween per icon. As each tween completes, Land counts it,
 * returns the icon to its pool and pulses the target's panel, and the last landing puts the burst
 * to rest. The pools, cases and flights are shared through the runtime's CloudState.
 */
#include "economy/floating_cloud.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "economy/currency_controller.h"
#include "economy/currency_ui_panel.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/time/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "framework/audio/audio_controller.h"
#include "screens/ui/ui_kit.h"
#include "startup/save/string_hash.h"

using namespace engine;

namespace {
// One burst. Bursts are pooled with their helper object: a finished one keeps its helper, inactive,
// for the next burst, so that a burst after the first creates no objects.
struct Flight {
  Ref<GameObject> helper;
  Ref<engine::RectTransform> target;
  // Runs at the first landing, not when the whole burst is over.
  InlineFunction<void()> onFirst;
  int landed = 0;
  int total = 0;
  bool running = false;
};

struct CloudState {
  std::map<int, FloatingCloud::Case> cases;
  // Keyed by case hash, because an element's icon and size are set only when it is created.
  std::map<int, std::vector<Ref<GameObject>>> pools;
  std::vector<std::shared_ptr<Flight>> flights;
  std::shared_ptr<AudioClip> collect;
};
CloudState& CurrentCloudState() { return Runtime::Current().Static<CloudState>(); }

Vec2 CenterOf(engine::RectTransform* r) {
  Rect c = r->CanvasRect();
  return {c.x + c.width * 0.5f, c.y + c.height * 0.5f};
}

// One element's whole path on one tween: appear and spread, wait, then shrink into the target.
class ElementFlight : public TweenCase {
 public:
  ElementFlight(Ref<GameObject> element, Vec2 from, Vec2 spread, Vec2 to, float spreadTime)
      : TweenCase(spreadTime + 0.1f + 0.5f), element_(std::move(element)), from_(from), spread_(spread), to_(to),
        spreadTime_(spreadTime) {}
  // Places the element at its start before the first tick.
  void Begin() { Apply(0); }

 protected:
  // Works out position, scale and alpha from the tween's progress alone. With a spread time of 0.6
  // s the whole path takes 1.2 s: spreading until 0.6, resting until 0.7, then flying to the
  // target.
  void Apply(float t) override {
    GameObject* g = element_.get();
    if (!g) return;
    float at = t * Duration();
    Vec2 p;
    // Fades in over the first 0.2 s, while the element is already spreading.
    float scale = 1, alpha = std::min(1.0f, at / 0.2f);
    if (at < spreadTime_) {
      float k = Ease::Evaluate(Ease::Type::CubicOut, at / spreadTime_);
      p = from_ + (spread_ - from_) * k;
    } else if (at < spreadTime_ + 0.1f) {
      p = spread_;
    } else {
      // Progress of the last leg alone: with a spread time of 0.6 s, 0.95 s gives (0.95 - 0.6 -
      // 0.1) / 0.5 = 0.5.
      float u = std::min(1.0f, (at - spreadTime_ - 0.1f) / 0.5f);
      p = spread_ + (to_ - spread_) * Ease::Evaluate(Ease::Type::SineIn, u);
      // Shrinks from 1 to 0.3 on a steeper curve than the movement, so most of the shrinking comes
      // near the target.
      scale = 1 + (0.3f - 1) * Ease::Evaluate(Ease::Type::ExpoIn, u);
    }
    if (auto* rt = g->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition(p);
    g->transform().SetLocalScale({scale, scale, 1});
    if (auto* group = g->GetComponent<CanvasGroup>()) group->SetAlpha(alpha);
  }

 private:
  Ref<GameObject> element_;
  Vec2 from_, spread_, to_;
  float spreadTime_;
};

// Reuses a pooled element or creates one. Pooled references whose object has been destroyed are
// dropped along the way.
GameObject* TakeElement(int hash, const FloatingCloud::Case& c, GameObject* parent) {
  auto& pool = CurrentCloudState().pools[hash];
  while (!pool.empty()) {
    GameObject* g = pool.back().get();
    pool.pop_back();
    if (g) {
      g->SetParent(parent, false);
      g->SetActive(true);
      return g;
    }
  }
  GameObject* g = GameObject::Create(c.name + " Element", parent);
  auto* rt = g->AddComponent<engine::RectTransform>();
  // Both anchors sit at (0, 0), so the positions set by the tween count from one corner of the
  // helper, which is stretched over the canvas.
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetSizeDelta({c.elementSize, c.elementSize});
  ui::AddIcon(g, c.element);
  auto* group = g->AddComponent<CanvasGroup>();
  // The flying icons must not catch presses meant for the page below them.
  group->SetBlocksRaycasts(false);
  return g;
}

// Runs once per finished tween. The count rises before the element is looked at, so a destroyed
// element still counts and the burst can finish.
void Land(const std::shared_ptr<Flight>& flight, int hash, Ref<GameObject> element) {
  auto& s = CurrentCloudState();
  flight->landed += 1;
  if (flight->landed == 1 && flight->onFirst) {
    // Moved out before the call, so the flight no longer holds the callback while it runs. The
    // flight is still marked running, so a burst started from the callback takes another one.
    auto cb = std::move(flight->onFirst);
    flight->onFirst = nullptr;
    cb();
  }
  // The last argument climbs with the count, from 0.91 at the first landing to 1.0 at the tenth.
  if (s.collect) AudioController::PlaySound(s.collect, 0.7f, 0.9f + 0.01f * static_cast<float>(flight->landed));
  if (engine::RectTransform* t = flight->target.get())
    if (auto* panel = t->GetComponent<CurrencyUIPanelSimple>()) panel->Pulse();
  if (GameObject* g = element.get()) {
    g->SetActive(false);
    s.pools[hash].push_back(element);
  }
  if (flight->landed >= flight->total) {
    // The pooled elements may stay inside the resting helper: the next burst takes them out.
    if (GameObject* h = flight->helper.get()) h->SetActive(false);
    flight->target = nullptr;
    // Only now may TakeFlight hand this burst out again.
    flight->running = false;
  }
}

// A resting burst (its helper moved onto this canvas) or a new one.
std::shared_ptr<Flight> TakeFlight(Canvas* canvas) {
  auto& s = CurrentCloudState();
  std::shared_ptr<Flight> flight;
  for (auto& f : s.flights)
    if (!f->running) {
      flight = f;
      break;
    }
  if (!flight) {
    flight = std::make_shared<Flight>();
    s.flights.push_back(flight);
  }
  GameObject* helper = flight->helper.get();
  // A helper destroyed since the last burst is created anew; a living one is only moved if it
  // belongs to another canvas.
  if (!helper) {
    helper = GameObject::Create("[FLOATING CLOUD]", canvas->gameObject());
    helper->AddComponent<engine::RectTransform>()->Stretch();
    // Over every page of the canvas.
    helper->AddComponent<Canvas>()->SetOverrideSorting(true);
    flight->helper = helper;
  } else if (helper->Parent() != canvas->gameObject()) {
    helper->SetParent(canvas->gameObject(), false);
  }
  // Set on each use, since the canvas, or its sort order, may differ from the last burst's.
  helper->GetComponent<Canvas>()->SetSortOrder(canvas->SortOrder() + 50);
  helper->transform().SetAsLastSibling();
  helper->SetActive(true);
  return flight;
}
}  // namespace

int FloatingCloud::Hash(const std::string& name) { return HashString(name); }

void FloatingCloud::Register(Case c) {
  // The hash is taken before the move empties the name. Registering the same name again replaces
  // its case.
  int hash = Hash(c.name);
  CurrentCloudState().cases[hash] = std::move(c);
}

// Needs CurrencyController::Init to have run; before that there is no currency list and only the
// sound is loaded.
void FloatingCloud::RegisterCurrencies() {
  if (auto* list = CurrencyController::Currencies())
    for (Currency& c : *list) {
      if (!c.floatingCloud.addToCloud) continue;
      Case k;
      k.name = CurrencyTypeName(c.currencyType);
      k.element = c.icon ? c.icon : ui::CoinIcon();
      k.cloudRadius = c.floatingCloud.radius;
      Register(std::move(k));
    }
  auto& s = CurrentCloudState();
  if (!s.collect) s.collect = AudioClip::Load("sounds/screw_place.wav");
}

bool FloatingCloud::IsRegistered(const std::string& name) { return CurrentCloudState().cases.count(Hash(name)) > 0; }

void FloatingCloud::SpawnCurrency(const std::string& name, engine::RectTransform* from, engine::RectTransform* to,
                                  int elementsAmount, engine::InlineFunction<void()> onHit) {
  SpawnCurrency(Hash(name), from, to, elementsAmount, std::move(onHit));
}

void FloatingCloud::SpawnCurrency(int hash, engine::RectTransform* from, engine::RectTransform* to, int elementsAmount,
                                  engine::InlineFunction<void()> onHit) {
  auto& s = CurrentCloudState();
  auto it = s.cases.find(hash);
  // An unregistered hash is logged and onHit is not called, unlike the case of a missing end point
  // below.
  if (it == s.cases.end()) {
    Log::Error("Cloud with hash " + std::to_string(hash) + " isn't registered!");
    return;
  }
  Canvas* canvas = to ? to->GetCanvas() : nullptr;
  if (canvas) canvas = canvas->RootCanvas();
  if (!from || !to || !canvas || elementsAmount <= 0) {
    // With nothing to fly, the callback runs at once, so whatever the caller ties to the first
    // landing still happens.
    if (onHit) onHit();
    return;
  }
  const Case& c = it->second;
  std::shared_ptr<Flight> flight = TakeFlight(canvas);
  flight->target = to;
  flight->onFirst = std::move(onHit);
  // The total is set before any tween starts, because Land compares against it to end the burst.
  flight->total = elementsAmount;
  flight->landed = 0;
  flight->running = true;
  GameObject* helper = flight->helper.get();
  Vec2 start = CenterOf(from), end = CenterOf(to);
  Random& random = Runtime::Current().CosmeticRandom();
  for (int i = 0; i < elementsAmount; ++i) {
    GameObject* e = TakeElement(hash, c, helper);
    e->transform().SetLocalScale({1, 1, 1});
    // The square root spreads the icons evenly over the disc instead of crowding its centre: with
    // a radius of 200, a draw of 0.25 gives a distance of 100.
    float angle = random.Range(0.0f, 6.2831853f), r = c.cloudRadius * std::sqrt(random.Range(0.0f, 1.0f));
    Vec2 spread = start + Vec2{std::cos(angle) * r, std::sin(angle) * r};
    // The random spread time staggers the landings between 1.2 and 1.4 s after the start.
    auto tween = Tween::MakeCase<ElementFlight>(Ref<GameObject>(e), start, spread, end, random.Range(0.6f, 0.8f));
    tween->SetUnscaledTime(true);
    Ref<GameObject> ref(e);
    // The lambda shares ownership of the flight, which therefore outlives its removal from the
    // list by Clear.
    tween->OnComplete([flight, hash, ref] { Land(flight, hash, ref); });
    tween->Begin();
    Runtime::Current().tweens().Add(tween);
  }
}

// Counts bursts, not single elements.
int FloatingCloud::RunningCount() {
  const auto& flights = CurrentCloudState().flights;
  return static_cast<int>(std::count_if(flights.begin(), flights.end(), [](const auto& f) { return f->running; }));
}

// Forgets the registered cases too, so they must be registered again before the next burst. The
// loaded sound is kept.
void FloatingCloud::Clear() {
  auto& s = CurrentCloudState();
  s.flights.clear();
  s.pools.clear();
  s.cases.clear();
}
