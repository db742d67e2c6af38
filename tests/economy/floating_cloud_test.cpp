#include "economy/floating_cloud.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/render_fixtures.h"
#include "tests/support/test_runtime.h"

using namespace engine;

namespace {

struct CloudHelpers {
  int total = 0;
  int shown = 0;
};

CloudHelpers HelpersUnder(GameObject* canvas) {
  CloudHelpers h;
  for (int i = 0; i < canvas->ChildCount(); ++i) {
    GameObject* child = canvas->GetChild(i);
    if (child->Name() != "[FLOATING CLOUD]") continue;
    ++h.total;
    if (child->ActiveSelf()) ++h.shown;
  }
  return h;
}

}  // namespace

// Bursts are pooled with their helper objects: a reused burst must credit once, land every element
// and leave nothing shown, whether it follows a finished burst or overlaps a running one.
TEST(FloatingCloud, PooledBurstsCreditOnceEachAndLeaveNothingShown) {
  struct Case {
    const char* name;
    // Frames stepped after each burst is spawned (the bursts overlap when short).
    int framesBetween;
    int bursts;
    int helpers;
  };
  const Case cases[] = {
      {"one after another", 120, 3, 1},
      {"overlapping", 10, 3, 3},
  };
  for (const Case& c : cases) {
    Runtime runtime(testing_support::VirtualOptions());
    Canvas* canvas = testing_support::MakeCanvas("canvas");
    auto* from = testing_support::MakeUiObject(canvas->gameObject(), "from", {0.5f, 0.5f}, {100, 100}, {0, 0})
                     ->GetComponent<RectTransform>();
    auto* to = testing_support::MakeUiObject(canvas->gameObject(), "to", {0.5f, 1}, {100, 100}, {0, -80})
                   ->GetComponent<RectTransform>();
    FloatingCloud::Register({.name = "Coins", .element = testing_support::MakeButtonSprite(Color::White())});
    std::vector<int> credits(static_cast<size_t>(c.bursts), 0);
    for (int b = 0; b < c.bursts; ++b) {
      FloatingCloud::SpawnCurrency("Coins", from, to, 8, [&credits, b] { ++credits[static_cast<size_t>(b)]; });
      runtime.StepFrames(c.framesBetween);
    }
    runtime.StepFrames(120);
    EXPECT_EQ(credits, std::vector<int>(static_cast<size_t>(c.bursts), 1)) << c.name;
    EXPECT_EQ(FloatingCloud::RunningCount(), 0) << c.name;
    CloudHelpers helpers = HelpersUnder(canvas->gameObject());
    EXPECT_EQ(helpers.total, c.helpers) << c.name;
    EXPECT_EQ(helpers.shown, 0) << c.name;
    // Once more after they all rest: a resting helper is taken again, none is made.
    FloatingCloud::SpawnCurrency("Coins", from, to, 8, [&credits] { ++credits[0]; });
    runtime.StepFrames(120);
    EXPECT_EQ(credits[0], 2) << c.name;
    EXPECT_EQ(HelpersUnder(canvas->gameObject()).total, c.helpers) << c.name;
    FloatingCloud::Clear();
  }
}
