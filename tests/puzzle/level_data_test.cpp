#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "puzzle/level/level_loader.h"
#include "puzzle/level/plank_shapes.h"
#include "puzzle/timer/gameplay_timer.h"
#include "tests/support/test_runtime.h"

namespace {
std::string DataPath(const std::string& name) { return std::string(SCREWS_SOURCE_DIR) + "/tests/data/levels/" + name; }

bool AnyContains(const std::vector<std::string>& lines, const std::string& fragment) {
  for (const auto& l : lines)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}
}  // namespace

TEST(LevelLoader, BadLevelsAreRefusedWithTheirReasonAndTheRestLoads) {
  LevelDatabase db;
  LevelLoadResult r = LoadLevelDatabase(DataPath("db_mixed.json"), db);
  EXPECT_TRUE(r.ok);
  ASSERT_EQ(db.AmountOfLevels(), 2);  // good.json and not_randomizer.json
  EXPECT_EQ(db.levels[0].sourceName, "good.json");
  EXPECT_EQ(r.refusedLevels, 7);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"bad_type.json: level 2, stage 0, plank 0", "unknown plank type \"Normal_size_9\""},
      {"not_finite.json: level 3, stage 0, hole 0", "'position' holds a value that is not a finite number"},
      {"screw_pins_nothing.json: level 4, stage 0, screw in hole 1", "the screw pins no plank"},
      {"two_holes_one_spot.json: level 5, stage 0, holes 0 and 1", "two holes on one spot"},
      {"plank_off_board.json: level 6, stage 0, plank 0 (Normal_size_6)", "off the board"},
      {"no_planks.json: level 7, stage 0", "the stage has no planks"},
      {"missing_file.json: level 8", "the file cannot be opened"},
  };
  for (const auto& [where, why] : expected) EXPECT_TRUE(AnyContains(r.errors, where + ": " + why)) << where;
}

TEST(LevelLoader, DatabaseWithoutRandomizerLevelIsRefused) {
  LevelDatabase db;
  LevelLoadResult r = LoadLevelDatabase(DataPath("db_no_randomizer.json"), db);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(db.AmountOfLevels(), 0);
  EXPECT_TRUE(AnyContains(r.errors, "no level is marked for the randomizer"));
}

TEST(LevelLoader, SerializedLevelReadsBackEqual) {
  LevelDatabase db;
  LoadLevelDatabase(DataPath("db_mixed.json"), db);
  ASSERT_FALSE(db.levels.empty());
  LevelData original = db.levels[0];
  original.overrideLevelReward = {true, 75};
  original.powerUpsReward = {{PUType::RemoveScrew, 2}};
  original.stages[0].timerOverride = {true, 45};
  std::vector<std::string> errors;
  LevelData back;
  ASSERT_TRUE(ParseLevel("round_trip.json", 1, SerializeLevel(original), back, errors)) << errors.front();
  EXPECT_EQ(back.stages[0].planksData, original.stages[0].planksData);
  EXPECT_EQ(back.stages[0].holePositions, original.stages[0].holePositions);
  EXPECT_EQ(back.overrideLevelReward.value, 75);
  EXPECT_EQ(back.powerUpsReward, original.powerUpsReward);
  EXPECT_FLOAT_EQ(back.stages[0].timerOverride.Handle(0), 45);
}

TEST(LevelChoice, PastTheEndDrawsOnlyRandomizerLevelsOrTheLastPlayed) {
  LevelDatabase db;
  db.levels.resize(5);
  for (auto& l : db.levels) l.useInRandomizer = false;
  db.levels[3].useInRandomizer = true;
  int calls = 0;
  auto draw = [&](int n) { return (calls++) % n; };
  EXPECT_EQ(db.GetRandomLevelIndex(2, -1, false, draw), 2);
  EXPECT_EQ(db.GetRandomLevelIndex(60, -1, false, draw), 3);
  EXPECT_EQ(db.GetRandomLevelIndex(60, 1, false, draw), 1);  // the draw hits the last played first
  EXPECT_EQ(db.GetRandomLevelIndex(60, 4, true, draw), 4);
  EXPECT_EQ(db.GetLevel(5), nullptr);
  EXPECT_EQ(db.GetLevel(-1), nullptr);
}

TEST(PlankShapes, EveryTypeHasSitesInsideAndAMassCentre) {
  for (PlankType t : AllPlankTypes()) {
    const PlankShape& s = ShapeOf(t);
    EXPECT_GT(s.area, 0.3f) << PlankTypeName(t);
    ASSERT_FALSE(s.holeSites.empty()) << PlankTypeName(t);
    for (auto site : s.holeSites) {
      // A drilled hole and its rim must lie on the plank.
      for (float a = 0; a < 360; a += 45) {
        engine::Vec2 edge = site + engine::Vec2{kPlankHoleRimRadius, 0}.Rotated(a);
        EXPECT_TRUE(ShapeContains(s, {}, edge)) << PlankTypeName(t) << " site " << site.x << "," << site.y;
      }
    }
    for (auto& piece : s.pieces) EXPECT_LE(piece.points.size(), 8u);
  }
  // Concave shapes leave their notches empty.
  EXPECT_FALSE(ShapeContains(ShapeOf(PlankType::Custom_shape_U), {}, {0, 0.5f}));
  EXPECT_FALSE(ShapeContains(ShapeOf(PlankType::Custom_size_Donut), {}, {0, 0}));
  EXPECT_FALSE(ShapeContains(ShapeOf(PlankType::Custom_size_C), {}, {1.0f, 0}));
  EXPECT_TRUE(ShapeContains(ShapeOf(PlankType::Custom_size_C), {}, {-1.0f, 0}));
  // The L's mass sits towards its long arm.
  EXPECT_LT(ShapeOf(PlankType::Custom_shape_L).centroid.x, 0);
}

TEST(PlankShapes, PoseMovesTheShape) {
  const PlankShape& bar = ShapeOf(PlankType::Normal_size_2);
  PlankPose pose{{2, 1}, 90, {1, 1}};
  EXPECT_TRUE(ShapeContains(bar, pose, {2, 2}));
  EXPECT_FALSE(ShapeContains(bar, pose, {3, 1}));
  EXPECT_TRUE(ShapeOverlapsCircle(bar, pose, {2.6f, 1}, 0.25f));
  EXPECT_FALSE(ShapeOverlapsCircle(bar, pose, {2.7f, 1}, 0.25f));
}

TEST(GameplayTimerTest, CountsDownPausesAndFinishesOnce) {
  GameplayTimer t;
  int finished = 0, changes = 0;
  t.OnTimerFinished.Add([&] { ++finished; });
  t.OnTimeSpanChanged.Add([&](TimeSpan) { ++changes; });
  t.SetMaxTime(45);
  t.Start();
  for (int i = 0; i < 60; ++i) t.Update(0.1f);  // 6 s
  EXPECT_NEAR(t.CurrentTime(), 39, 1e-3);
  EXPECT_EQ(changes, 6);
  // Pausing at some time and resuming later continues from it.
  float at = t.CurrentTime();
  t.Pause();
  t.Update(2);
  t.Resume();
  EXPECT_FLOAT_EQ(t.CurrentTime(), at);
  // A frame longer than the time left ends the count-down in that frame.
  t.Update(100);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(t.CurrentTime(), 0);
  EXPECT_EQ(t.CurrentTimeSpan().count(), 0);
  EXPECT_FALSE(t.IsActive());
  t.Update(1);
  EXPECT_EQ(finished, 1);
  t.Reset();
  EXPECT_FLOAT_EQ(t.CurrentTime(), 45);
  EXPECT_FALSE(t.IsActive());
}
