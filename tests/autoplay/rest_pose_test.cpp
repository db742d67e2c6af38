// The solver's resting poses against the real physics: small boards where a plank swings about one
// screw and comes to rest against another (or hangs free past it), played through real taps.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "puzzle/board/base_hole_behavior.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/screw_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/level/board_geometry.h"
#include "tests/support/board_fixtures.h"
#include "tests/support/game_harness.h"
#include "tools/levelkit/stage_model.h"

using engine::Vec2;
using testing_support::StageBuilder;

namespace {

struct RestCase {
  const char* name;
  StageData stage;
  // Moves as (from base hole, to base hole), played one after the other.
  std::vector<levelkit::ScrewMove> moves;
  // Per move: whether the model has plank 0 resting against a screw afterwards.
  std::vector<bool> leansAfter;
};

// The live pose of the plank made from the stage's plank `index` (the board sorts planks by layer).
bool LivePose(const StageData& stage, int index, PlankPose& pose) {
  for (PlankBehavior* plank : LevelController::GetStageLoader()->Planks) {
    if (!plank->Data() || !(*plank->Data() == stage.planksData[index])) continue;
    if (!plank->gameObject()->ActiveSelf() || plank->IsBeingDisabled() || plank->IsFlying()) return false;
    engine::Transform* t = plank->transform();
    pose = {t->Position().xy(), t->Rotation().ZDegrees(), {1, 1}};
    return true;
  }
  return false;
}

// Resting against a screw: hanging from a hole, yet not in the pose it hangs free in from there.
bool LeansOnScrew(const levelkit::StageModel& model, const levelkit::SolverState& s) {
  const levelkit::PoseInfo& pose = model.Pose(0, s.planks[0].pose);
  return pose.pivotHole >= 0 && pose.hangPose[pose.pivotHole] != s.planks[0].pose;
}

std::vector<RestCase> RestCases() {
  std::vector<RestCase> cases;
  // Holes: 0 and 1 pin the bar's ends, 2 holds the screw in the way, 3 and 4 are free, far off.
  auto bar = [](PlankType type, int layer, float half, Vec2 obstacle) {
    StageBuilder b;
    b.Hole(-half, 0, true).Hole(half, 0, true).Hole(obstacle.x, obstacle.y, true).Hole(4, 5).Hole(-4, 5);
    b.Plank(type, layer, {0, 0}, 0, {{-half, 0}, {half, 0}});
    return b;
  };
  cases.push_back({"a bar swings onto a screw under its far end", bar(PlankType::Normal_size_4, 0, 2, {1, -1.5f}).Build(),
                   {{1, 3}}, {true}});
  cases.push_back({"the screw it rests on taken away, it swings on and hangs free",
                   bar(PlankType::Normal_size_4, 0, 2, {1, -1.5f}).Build(), {{1, 3}, {2, 4}}, {true, false}});
  cases.push_back({"a short bar meets a screw close to its pivot", bar(PlankType::Normal_size_3, 0, 1.5f, {-0.5f, -1.0f}).Build(),
                   {{1, 3}}, {true}});
  cases.push_back({"a screw beyond the free resting angle is passed by",
                   bar(PlankType::Normal_size_3, 0, 1.5f, {-2.5f, -2.0f}).Build(), {{1, 3}}, {false}});
  {
    // The screw in the way pins a dot on the layer below: screws stop planks of every layer.
    StageBuilder b = bar(PlankType::Normal_size_4, 1, 2, {1, -1.5f});
    b.Plank(PlankType::Custom_shape_Dot, 0, {1, -1.5f}, 0, {{0, 0}});
    cases.push_back({"the screw in the way pins a plank of another layer", b.Build(), {{1, 3}}, {true}});
  }
  {
    StageBuilder b;
    b.Hole(-1, 2.5f, true).Hole(1, 2.5f, true).Hole(0.5f, 0.3f, true).Hole(4, 5).Hole(-4, 5);
    b.Plank(PlankType::Custom_shape_Rect, 0, {0, 2}, 0, {{-1, 0.5f}, {1, 0.5f}});
    cases.push_back({"a rounded rectangle swings onto a screw", b.Build(), {{1, 3}}, {true}});
  }
  // Planks drawn larger than their shape: the holes sit at the scaled sites, the centre of mass
  // and the collider follow the scale.
  auto scaled = [&](PlankType type, float half, float scale, Vec2 obstacle) {
    StageData stage = bar(type, 0, half * scale, obstacle).Build();
    stage.planksData[0].scale = {scale, scale, 1};
    return stage;
  };
  cases.push_back({"a bar drawn larger swings onto a screw under its far end",
                   scaled(PlankType::Normal_size_4, 2, 1.4f, {1.4f, -2.1f}), {{1, 3}}, {true}});
  cases.push_back({"a bar drawn larger hangs free past a screw beyond its resting angle",
                   scaled(PlankType::Normal_size_3, 1.5f, 1.4f, {-3.2f, -2.5f}), {{1, 3}}, {false}});
  // Bars stretched along their length (2 times, 1.4 across): the holes at the stretched sites,
  // the caps round.
  auto stretched = [&](PlankType type, float half, Vec2 obstacle) {
    StageData stage = bar(type, 0, half * 2.0f, obstacle).Build();
    stage.planksData[0].scale = {2.0f, 1.4f, 1};
    return stage;
  };
  cases.push_back({"a stretched bar swings onto a screw under its far end",
                   stretched(PlankType::Normal_size_3, 1.5f, {1.5f, -3.0f}), {{1, 3}}, {true}});
  cases.push_back({"a stretched bar hangs free past a screw beyond its resting angle",
                   stretched(PlankType::Normal_size_2, 1.0f, {-3.5f, -2.5f}), {{1, 3}}, {false}});
  {
    StageBuilder b;
    b.Hole(-1.4f, 2.5f, true).Hole(1.4f, 2.5f, true).Hole(0.7f, -0.6f, true).Hole(4, 5).Hole(-4, 5);
    b.Plank(PlankType::Custom_shape_Rect, 0, {0, 1.8f}, 0, {{-1.4f, 0.7f}, {1.4f, 0.7f}});
    StageData stage = b.Build();
    stage.planksData[0].scale = {1.4f, 1.4f, 1};
    cases.push_back({"a rounded rectangle drawn larger swings onto a screw", stage, {{1, 3}}, {true}});
  }
  return cases;
}

}  // namespace

TEST(RestPose, ModelRestsWherePhysicsRests) {
  engine::Log::SetEcho(false);
  for (const RestCase& c : RestCases()) {
    levelkit::StageModel model(c.stage);
    ASSERT_TRUE(model.Valid()) << c.name;
    std::vector<PlankPose> predicted;
    levelkit::SolverState s = model.Initial();
    for (size_t i = 0; i < c.moves.size(); ++i) {
      ASSERT_TRUE(model.Apply(s, c.moves[i])) << c.name << ": move " << i;
      ASSERT_FALSE(s.planks[0].Gone()) << c.name;
      EXPECT_EQ(LeansOnScrew(model, s), c.leansAfter[i]) << c.name << ": move " << i;
      predicted.push_back(model.Pose(0, s.planks[0].pose).pose);
    }
    // Two seeds: the kick that starts a swing goes either way.
    for (uint64_t seed : {1u, 2u}) {
      testing_support::GameHarness game({.database = testing_support::MakeDatabase({{c.stage}}), .seed = seed});
      ASSERT_TRUE(game.Ok() && game.WaitForBoard(1200)) << c.name;
      game.WaitForRest(600);
      auto& holes = LevelController::GetStageLoader()->BaseHoles;
      for (size_t i = 0; i < c.moves.size(); ++i) {
        game.TapWorld(holes[c.moves[i].from]->Position());
        game.Step(4);
        ASSERT_NE(ScrewBehavior::SelectedScrew(), nullptr) << c.name;
        game.TapWorld(holes[c.moves[i].to]->Position());
        game.Step(24);
        game.WaitForRest(900);
        // Long enough for the plank to fall asleep: a screw taken away later must still wake it.
        game.Step(1200);
        PlankPose live;
        ASSERT_TRUE(LivePose(c.stage, 0, live)) << c.name << ": the plank left the board";
        std::string where = std::string(c.name) + ", move " + std::to_string(i) + ", seed " + std::to_string(seed);
        EXPECT_LT(Vec2::Distance(live.position, predicted[i].position), 0.05f)
            << where << ": physics (" << live.position.x << ", " << live.position.y << ") model ("
            << predicted[i].position.x << ", " << predicted[i].position.y << ")";
        EXPECT_LT(std::fabs(levelkit::NormalizeDegrees(live.rotationDeg - predicted[i].rotationDeg)), 1.5f)
            << where << ": physics " << live.rotationDeg << "° model " << predicted[i].rotationDeg << "°";
      }
    }
  }
}
