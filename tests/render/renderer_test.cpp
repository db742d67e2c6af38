// The extension point other modules (particles) draw through, and the app loop around it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/app.h"
#include "engine/platform/screen.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer2d.h"
#include "tests/support/render_fixtures.h"

using namespace engine;
using namespace testing_support;

namespace {
// Each renderer issues two quads per frame, an upright one at its transform and one turned 45
// degrees two units higher. The rendered count is of renderers, not quads: two of these draw four
// quads and are counted as 2.
struct QuadRenderer : Renderer2D {
  Color color;
  void Draw(DrawContext& ctx) override {
    Vec3 p = transform()->Position();
    ctx.DrawQuad(color, p, {1, 1}, 0);
    ctx.DrawQuad(color, p + Vec3{0, 2, 0}, {1, 1}, 45);
  }
};

// Counts into an int owned by the test, because the component is gone once the app is destroyed
// and the count is still read after that.
struct QuitCounter : Component {
  int* quits;
  explicit QuitCounter(int* q) : quits(q) {}
  void OnApplicationQuit() override { ++*quits; }
};
}  // namespace

TEST(Renderer2D, CustomRenderersDrawQuadsInSortOrder) {
  auto app = MakeHeadlessApp(400, 400);
  ASSERT_TRUE(app);
  Camera* cam = MakeCamera(2, Color::Black());  // 100 px per unit
  auto* top = GameObject::Create("top")->AddComponent<QuadRenderer>();
  top->color = Color(0, 1, 0, 1);
  top->SetSortingLayer(1);
  auto* below = GameObject::Create("below")->AddComponent<QuadRenderer>();
  below->color = Color(1, 0, 0, 1);
  below->SetSortingOrder(100);  // a higher order does not beat a higher layer
  below->transform()->SetPosition({0.3f, -1, 0});
  top->transform()->SetPosition({0, -1, 0});
  app->StepFrame();
  Graphics& g = app->graphics();
  EXPECT_EQ(g.LastRenderedCount(), 2);
  // Both upright quads are one unit wide: top spans x from -0.5 to 0.5 and below from -0.2 to 0.8.
  // At 0.2 they overlap, so the layer decides; at 0.7 only the red one is there.
  Vec3 s = cam->WorldToScreenPoint({0.2f, -1, 0});
  EXPECT_LE(g.ReadPixel(static_cast<int>(s.x), static_cast<int>(s.y)).MaxDifference({0, 255, 0, 255}), 2);
  Vec3 r = cam->WorldToScreenPoint({0.7f, -1, 0});
  EXPECT_LE(g.ReadPixel(static_cast<int>(r.x), static_cast<int>(r.y)).MaxDifference({255, 0, 0, 255}), 2);
  // The turned quad covers its diamond tip and not its box corner.
  Vec3 tip = cam->WorldToScreenPoint({0, 1.65f, 0});
  // A unit square turned by 45 degrees reaches about 0.707 from its centre, here (0, 1). The tip
  // probe is 0.65 away along the axis and inside; this one has 0.45 + 0.45 = 0.9 and is outside.
  // The red diamond, centred at x 0.3, does cover it, so only the green channel tells.
  Vec3 corner = cam->WorldToScreenPoint({0.45f, 1.45f, 0});
  EXPECT_GT(g.ReadPixel(static_cast<int>(tip.x), static_cast<int>(tip.y)).g, 200);
  EXPECT_LT(g.ReadPixel(static_cast<int>(corner.x), static_cast<int>(corner.y)).g, 40);
  top->SetEnabled(false);
  app->StepFrame();
  EXPECT_EQ(g.LastRenderedCount(), 1);
}

TEST(App, HeadlessWindowReportsTheScreenAndQuitsCleanly) {
  int quits = 0;
  {
    auto app = MakeHeadlessApp(540, 960);
    ASSERT_TRUE(app);
    EXPECT_TRUE(app->IsHeadless());
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 960);
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 540, 960}));
    int num = -1, den = -1;
    Screen::CurrentRefreshRate(num, den);
    EXPECT_EQ(num == 0, den == 0);
    Screen::SetSleepTimeout(-1);
    EXPECT_EQ(Screen::SleepTimeout(), -1);
    Screen::SetResolution(600, 800);
    EXPECT_EQ(Screen::Width(), 600);
    app->StepFrame();
    EXPECT_EQ(app->graphics().CaptureFrame().width, 600);
    GameObject::Create("q")->AddComponent<QuitCounter>(&quits);
    int frames = 0;
    struct Stopper : Component {
      App* app;
      int* frames;
      Stopper(App* a, int* f) : app(a), frames(f) {}
      void Update() override {
        // Run returns only because this quits on the third update; without it the loop would have
        // no end here.
        if (++*frames == 3) app->Quit();
      }
    };
    GameObject::Create("stop")->AddComponent<Stopper>(app.get(), &frames);
    app->Run();
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(quits, 1);
    app->StepFrame();  // after quitting nothing more runs
    EXPECT_EQ(frames, 3);
  }
  // Destroying the app after it has quit must not send the quit message a second time.
  EXPECT_EQ(quits, 1);
}

// The loop rests (sleeps to the next change) only once the screen is still, or changes only where
// and when it announced: a plank falling or a label changing keeps it at the frame rate.
TEST(App, TheLoopRestsOnlyAfterStillOrPacedFrames) {
  constexpr int kFps = 60;
  constexpr double kLongest = 0.075, kStep = 1.0 / 30;
  struct Frame {
    bool drew, paced;
    // Seconds until the next change that is already known to be coming.
    double until;
    double rest;  // what the loop waits for after it (0: the next frame slot)
  };
  struct Case {
    const char* what;
    std::vector<Frame> frames;
  } cases[] = {
      {"a still screen rests from its second frame, at most the longest rest",
       {{true, false, 0, 0}, {false, false, 5, 0}, {false, false, 5, kLongest}, {false, false, 0.5, kLongest}}},
      {"a hand stepping at 30 Hz rests between its steps",
       {{true, false, 0, 0}, {true, true, kStep, 0}, {false, false, 0.02, 0.02}, {true, true, kStep, kStep},
        {true, true, 0.03, 0.03}}},
      {"anything else changing keeps the frame rate, and the rest starts over",
       {{false, false, 5, 0}, {false, false, 5, kLongest}, {true, false, kStep, 0}, {true, true, kStep, 0},
        {true, true, kStep, kStep}}},
      {"a change due within a slot is not slept for", {{false, false, 0, 0}, {false, false, 0.01, 0}}},
  };
  for (const Case& c : cases) {
    // One object per case, since it carries state from frame to frame: the first frame that would
    // allow a rest still answers 0, and the next one gives the smaller of until and kLongest. Thus
    // 5 becomes 0.075, while 0.02 stays, being longer than a slot of 1/60 s.
    FrameRest rest;
    for (size_t i = 0; i < c.frames.size(); ++i) {
      const Frame& f = c.frames[i];
      EXPECT_DOUBLE_EQ(rest.AfterFrame(f.drew, f.paced, f.until, kLongest, kFps), f.rest) << c.what << ", frame " << i;
    }
  }
  FrameRest unpaced;
  // The first still frame answers 0 at any rate, so only the second call shows that a rate of 0
  // rules out resting.
  unpaced.AfterFrame(false, false, 5, kLongest, 0);
  EXPECT_EQ(unpaced.AfterFrame(false, false, 5, kLongest, 0), 0) << "an unpaced loop never rests";
}
