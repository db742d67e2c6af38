#include <gtest/gtest.h>

#include "tests/support/board_fixtures.h"

#include "tools/levelkit/layout_check.h"
#include "tools/levelkit/level_plan.h"
#include "tools/levelkit/solver.h"

using namespace levelkit;
using engine::Vec2;

namespace {

using testing_support::Hole;
using testing_support::Plank;

// A bar from (-1, 2) to (1, 2) held at both ends, and a free hole well away from it.
StageData Bar() {
  StageData s;
  s.holePositions = {Hole({-1, 2}, true), Hole({1, 2}, true), Hole({-3, 4})};
  s.planksData = {Plank(PlankType::Normal_size_2, 0, {0, 2}, 0, {{-1, 0}, {1, 0}})};
  return s;
}

std::string StaticIssues(const StageData& s) {
  StageModel model(s);
  std::vector<std::string> issues;
  CheckStaticLayout(s, model, {}, &issues);
  std::string all;
  for (const auto& i : issues) all += i + "; ";
  return all;
}

std::string FirstMotionIssue(const StageData& s) {
  StageModel model(s);
  return levelkit::FirstMotionIssue(model, {}, 10000);
}

}  // namespace

TEST(LayoutCheck, CleanBoardsPass) {
  EXPECT_EQ(StaticIssues(Bar()), "");
  EXPECT_EQ(FirstMotionIssue(Bar()), "");
  StageData tutorial = TutorialLevel().stages[0];
  EXPECT_EQ(StaticIssues(tutorial), "");
  EXPECT_EQ(FirstMotionIssue(tutorial), "");
}

TEST(LayoutCheck, StaticFaultsAreNamed) {
  struct Case {
    const char* what;
    std::function<void(StageData&)> spoil;
    const char* issue;
  };
  const Case cases[] = {
      {"holes crowd each other", [](StageData& s) { s.holePositions[2] = Hole({-1.5f, 2.5f}); }, "too close"},
      {"a plank of the same layer touches",
       [](StageData& s) { s.planksData.push_back(Plank(PlankType::Normal_size_2, 0, {0, 2.7f}, 0, {})); }, "touches"},
      {"a big plank above hides the bar",
       [](StageData& s) {
         s.holePositions.push_back(Hole({-1, 2.8f}, true));
         s.holePositions.push_back(Hole({1, 2.8f}, true));
         s.planksData.push_back(Plank(PlankType::Custom_shape_Rect, 1, {0, 2.3f}, 0, {{-1, 0.5f}, {1, 0.5f}}));
       },
       "mostly hidden"},
      {"a plank above covers a screw without a hole",
       [](StageData& s) {
         s.holePositions.push_back(Hole({-1, 0}, true));
         s.holePositions.push_back(Hole({-1, 1}, true));
         s.planksData.push_back(Plank(PlankType::Normal_size_3, 1, {-1, 1.5f}, 90, {{-1.5f, 0}, {-0.5f, 0}}));
       },
       "sits under"},
      {"a free hole half under the bar", [](StageData& s) { s.holePositions[2] = Hole({0, 2.5f}); }, "on the edge of"},
      {"a hole drilled on the bar's edge",
       [](StageData& s) { s.planksData[0].screwsPositions.push_back({0, 0.3f, 0}); }, "sits on the plank's edge"},
      {"held by one screw but not hanging",
       [](StageData& s) { s.holePositions[0].hasScrew = false; }, "not at rest"},
      {"no screw at all",
       [](StageData& s) {
         s.holePositions[0].hasScrew = false;
         s.holePositions[1].hasScrew = false;
         s.holePositions.push_back(Hole({3, -3}, true));
         s.planksData.push_back(Plank(PlankType::Custom_shape_Dot, 0, {3, -3}, 0, {{0, 0}}));
       },
       "has no screw"},
  };
  for (const Case& c : cases) {
    StageData s = Bar();
    c.spoil(s);
    EXPECT_NE(StaticIssues(s).find(c.issue), std::string::npos) << c.what << ": " << StaticIssues(s);
  }
}

TEST(LayoutCheck, MotionFaultsAreFoundOverEveryMove) {
  // Released at either end, the bar swings down through the spot where this long bar lies (whose
  // screws are out of its reach).
  StageData swing = Bar();
  swing.holePositions.push_back(Hole({-2, -0.8f}, true));
  swing.holePositions.push_back(Hole({4, -0.8f}, true));
  swing.planksData.push_back(Plank(PlankType::Normal_size_6, 0, {1, -0.8f}, 0, {{-3, 0}, {3, 0}}));
  EXPECT_NE(FirstMotionIssue(swing).find("swings into"), std::string::npos) << FirstMotionIssue(swing);

  // The same bar one layer up swings through it.
  swing.planksData[1].plankLayer = 1;
  EXPECT_EQ(FirstMotionIssue(swing), "");

  // A dot hanging above a bar of its layer drops onto it.
  StageData fall = Bar();
  fall.holePositions.push_back(Hole({0, 5}, true));
  fall.planksData.push_back(Plank(PlankType::Custom_shape_Dot, 0, {0, 5}, 0, {{0, 0}}));
  EXPECT_NE(FirstMotionIssue(fall).find("falls onto"), std::string::npos) << FirstMotionIssue(fall);

  // A bar that can hang by a hole at its centre of mass could come to rest at any angle.
  StageData balanced = Bar();
  balanced.planksData[0].screwsPositions.push_back({0, 0, 0});
  balanced.holePositions.push_back(Hole({0, 2}));
  EXPECT_NE(FirstMotionIssue(balanced).find("balanced"), std::string::npos) << FirstMotionIssue(balanced);

  // Screws stand in the way of planks of every layer: the bar swings down onto a screw below its
  // pivot, and a dot on another layer drops onto one.
  StageData swingOntoScrew = Bar();
  swingOntoScrew.holePositions.push_back(Hole({-1, 0.4f}, true));
  EXPECT_NE(FirstMotionIssue(swingOntoScrew).find("swings into the screw"), std::string::npos)
      << FirstMotionIssue(swingOntoScrew);
  StageData fallOntoScrew = Bar();
  fallOntoScrew.holePositions.push_back(Hole({4, 5.5f}, true));
  fallOntoScrew.holePositions.push_back(Hole({4, 3.5f}, true));
  fallOntoScrew.planksData.push_back(Plank(PlankType::Custom_shape_Dot, 1, {4, 5.5f}, 0, {{0, 0}}));
  EXPECT_NE(FirstMotionIssue(fallOntoScrew).find("falls onto the screw"), std::string::npos)
      << FirstMotionIssue(fallOntoScrew);
  fallOntoScrew.holePositions.back().position.x = 5.3f;  // beside its way down
  EXPECT_EQ(FirstMotionIssue(fallOntoScrew), "");
}

// A bar held at both ends, standing on its lower screw `leanDeg` off upright (to the right), with a
// lone screw at `screwX` beside the lower one (none at 0): taking its upper screw out leaves it to
// fall over on its own.
StageData StandingBar(float leanDeg, float screwX) {
  const float r = (90.0f - leanDeg) * engine::kDeg2Rad;
  const Vec2 pivot{0, -1}, along{std::cos(r), std::sin(r)};
  StageData s;
  s.holePositions = {Hole(pivot, true), Hole(pivot + along * 2.0f, true), Hole({-4, 5})};
  if (screwX != 0) s.holePositions.push_back(Hole({screwX, -1}, true));
  s.planksData = {Plank(PlankType::Normal_size_2, 0, pivot + along, 90.0f - leanDeg, {{-1, 0}, {1, 0}})};
  return s;
}

TEST(LayoutCheck, PlanksStandingNearlyUprightOnOneScrew) {
  // The game kicks such a plank either way. Nearly upright, the kick decides where it falls: fine
  // when it hangs free either way, not when a screw on one side would stop it there.
  struct Case {
    float leanDeg, screwX;
    bool refused;
  };
  for (Case c : {Case{0, 0, false}, Case{-1.5f, 0, false}, Case{0, 1.5f, true}, Case{0, -1.5f, true},
                 Case{-1.5f, 1.5f, true}, Case{10, 1.5f, true}, Case{40, -1.5f, false},
                 Case{-60, 1.5f, false}}) {
    SCOPED_TRACE(testing::Message() << c.leanDeg << " deg, screw at " << c.screwX);
    StageData s = StandingBar(c.leanDeg, c.screwX);
    EXPECT_EQ(StaticIssues(s), "");
    std::string issue = FirstMotionIssue(s);
    EXPECT_EQ(issue != "", c.refused) << issue;
  }
}

TEST(LayoutCheck, SwingsComingToRestOnAScrew) {
  // The bar, let go at one end, swings down onto a screw low beside the other end.
  struct Case {
    const char* name;
    Vec2 screw;
    const char* issue;
    // Let go at its left end, the bar comes to rest on the screw, not hanging free.
    bool leans;
  };
  const Case cases[] = {
      // The swing is fine; let go later while it leans on the screw, it would come down onto it.
      {"rests on the screw well short of hanging free", {0, 0.6f}, "falls onto the screw", true},
      {"the screw almost where it would hang free", {-1.55f, 0.5f}, "just short of hanging free", false},
      {"a screw behind the start, within the kick", {-1.5f, 2.75f}, "swings into the screw", false},
  };
  for (const Case& c : cases) {
    StageData s = Bar();
    s.holePositions.push_back(Hole(c.screw, true));
    std::string issue = FirstMotionIssue(s);
    StageModel model(s);
    SolverState st = model.Initial();
    ASSERT_TRUE(model.Apply(st, {0, 2})) << c.name;
    EXPECT_EQ(model.Pose(0, st.planks[0].pose).hangPose[1] != st.planks[0].pose, c.leans) << c.name;
    EXPECT_NE(issue.find(c.issue), std::string::npos) << c.name << ": " << issue;
  }
}

TEST(LayoutCheck, FallsTipOffOneScrewToTheSide) {
  // A wide rectangle hangs level from one screw; taken out, the rectangle drops straight down.
  struct Case {
    const char* name;
    std::vector<Vec2> screwsBelow;
    const char* issue;  // "" when the board passes
  };
  const Case cases[] = {
      {"one screw under its side: it tips off", {{1.0f, -1.0f}}, ""},
      {"one screw under its centre of mass", {{0.1f, -1.0f}}, "falls onto the screw"},
      {"a screw under each side", {{1.0f, -1.0f}, {-1.0f, -1.5f}}, "falls onto the screw"},
  };
  for (const Case& c : cases) {
    StageData s;
    s.holePositions = {Hole({0, 2.5f}, true), Hole({-4, 5})};
    for (Vec2 at : c.screwsBelow) s.holePositions.push_back(Hole(at, true));
    s.planksData = {Plank(PlankType::Custom_shape_Rect, 0, {0, 2}, 0, {{0, 0.5f}})};
    std::string issue = FirstMotionIssue(s);
    LayoutRules strict;
    strict.screwsStopSwings = false;
    // Under the rule the first levels were made with, any screw in the way refuses the board.
    EXPECT_NE(levelkit::FirstMotionIssue(StageModel(s), strict, 10000).find("falls onto the screw"), std::string::npos)
        << c.name;
    if (*c.issue == 0)
      EXPECT_EQ(issue, "") << c.name;
    else
      EXPECT_NE(issue.find(c.issue), std::string::npos) << c.name << ": " << issue;
  }
}
