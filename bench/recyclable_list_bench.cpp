// Cost of one frame of a scrolling recycling list, by the number of rows: the rows in view are the
// only ones that hold items, so 10,000 rows should cost what 100 do.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/pools/pools_manager.h"
#include "framework/widgets/recyclable_list.h"
#include "tests/support/render_fixtures.h"

using namespace engine;
using namespace testing_support;

namespace {

// Builds a scroll view holding a list handler with one row template, then times app frames while
// the content is moved by hand, with no pointer input. The handler needs its template, scroll
// view, content and row height from Setup before it is given data, and the label callback is in
// place by then too. One untimed frame follows, so that building the scene stays out of both the
// time and the allocation count.
void BM_RecyclingListScrollFrame(benchmark::State& state) {
  Log::SetEcho(false);
  auto app = MakeHeadlessApp(540, 960);
  if (!app) {
    state.SkipWithError("no headless app");
    return;
  }
  Canvas* canvas = MakeCanvas("c", {1080, 1920});
  GameObject::Create("Pools")->AddComponent<PoolsManager>();
  GameObject* view = MakeUiObject(canvas->gameObject(), "list", {0.5f, 0.5f}, {1080, 1920});
  view->AddComponent<Image>()->SetColor(Color::Hex(0xF4EBDD));
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = MakeUiObject(view, "content", {0.5f, 1}, {1080, 10});
  scroll->SetContent(content->GetComponent<RectTransform>());
  SpritePtr face = MakeButtonSprite(Color::White());
  auto row = MakeTemplate("Row", [face](GameObject& g) {
    g.AddComponent<RectTransform>();
    auto* img = g.AddComponent<Image>();
    img->SetSprite(face);
    img->SetType(Image::Type::Sliced);
    g.AddComponent<Button>();
    g.AddComponent<ClickableListItem>();
    GameObject* label = MakeUiObject(&g, "label", {0.5f, 0.5f}, {900, 100});
    label->AddComponent<Text>()->SetFontSize(48);
  });
  auto* list = view->AddComponent<RecyclableListHandler<int>>();
  list->Setup("row", row, scroll, content->GetComponent<RectTransform>(), 160);
  // The data are all zeros, so the text comes from the index alone and the value is ignored.
  list->OnListItemCreated = [](ClickableListItem* item, int index, const int&) {
    item->gameObject()->GetComponentInChildren<Text>()->SetText("Row " + std::to_string(index));
  };
  std::vector<int> data(static_cast<size_t>(state.range(0)));
  list->UpdateDataObjects(data);
  app->StepFrame();
  auto* rt = content->GetComponent<RectTransform>();
  // Total row height less the 1920 view: 100 rows give 16000 - 1920 = 14080. Twelve rows or fewer
  // fit the view, and the floor of 0 keeps the offset from going negative.
  float maxY = std::max(0.0f, data.size() * 160.0f - 1920);
  float y = 0;
  uint64_t allocations = bench::Allocations();
  for (auto _ : state) {
    y += 37;
    // With 100 rows the 380th step reaches 14060; the next would be 14097, past 14080, so the list
    // jumps back to its top.
    if (y > maxY) y = 0;
    rt->SetAnchoredPosition({0, y});
    app->StepFrame();
  }
  state.counters["live_items"] = list->LiveItemCount();
  // Already divided by the iterations, so the counter carries no averaging flag; kAvgIterations
  // here would divide a second time.
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(bench::Allocations() - allocations) / state.iterations());
}
BENCHMARK(BM_RecyclingListScrollFrame)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
