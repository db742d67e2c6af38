/*
 * Checks, without playing a board, how level files are read or refused, how a level is chosen, how
 * plank outlines answer geometry questions and how the count-down runs. The loader tests pass
 * files and texts in and look for fragments of the messages that come back. A faulty level is
 * refused but keeps its slot, whereas a database with nothing to play fails as a whole and gives
 * -1 for each choice. The shape tests put the same outline to points, circles, bounds and convex
 * pieces, and the timer is moved on by hand through Update.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <map>

#include "puzzle/level/level_loader.h"
#include "puzzle/level/plank_shapes.h"
#include "puzzle/timer/gameplay_timer.h"
#include "tests/support/save_fixtures.h"
#include "tests/support/test_runtime.h"

namespace {
// SCREWS_SOURCE_DIR is a string the build has to define; the fixtures are read from the source
// tree.
std::string DataPath(const std::string& name) { return std::string(SCREWS_SOURCE_DIR) + "/tests/data/levels/" + name; }

// Looks for the fragment within single lines, so a place and a reason spread over two messages do
// not count as found.
bool AnyContains(const std::vector<std::string>& lines, const std::string& fragment) {
  for (const auto& l : lines)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}
}  // namespace

TEST(LevelLoader, RefusedLevelsKeepTheirSlotAndSayWhy) {
  LevelDatabase db;
  LevelLoadResult r = LoadLevelDatabase(DataPath("db_mixed.json"), db);
  // Refused levels alone do not fail the load: seven of the nine are refused here and the database
  // can still be played.
  EXPECT_TRUE(r.ok) << r.problem;
  // Every entry keeps its number, so saved progress still points at the same content.
  ASSERT_EQ(db.AmountOfLevels(), 9);
  EXPECT_EQ(r.refusedLevels, 7);
  EXPECT_EQ(db.levels[0].sourceName, "good.json");
  EXPECT_EQ(db.levels[8].sourceName, "not_randomizer.json");
  ASSERT_NE(db.GetLevel(8), nullptr);
  // Slots count from 0 and messages from 1, so slot 1 is the "level 2" of the texts below.
  for (int i = 1; i <= 7; ++i) {
    EXPECT_TRUE(db.levels[i].refused) << i;
    EXPECT_EQ(db.GetLevel(i), nullptr) << i;
  }
  // Stages, planks and holes are numbered from 1 in messages, as levels are.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"bad_type.json: level 2, stage 1, plank 1", "unknown plank type \"Normal_size_9\""},
      {"not_finite.json: level 3, stage 1, hole 1", "'position' holds a value that is not a finite number"},
      {"screw_pins_nothing.json: level 4, stage 1, screw in hole 2", "the screw pins no plank"},
      {"two_holes_one_spot.json: level 5, stage 1, holes 1 and 2", "two holes on one spot"},
      {"plank_off_board.json: level 6, stage 1, plank 1 (Normal_size_6)", "off the board"},
      {"no_planks.json: level 7, stage 1", "the stage has no planks"},
      {"missing_file.json: level 8", "the file cannot be opened"},
  };
  // Joining the two parts demands that the reason directly follows its place, so a right reason
  // reported for the wrong stage or plank fails.
  for (const auto& [where, why] : expected) EXPECT_TRUE(AnyContains(r.errors, where + ": " + why)) << where;
  // A refused slot is played as levels past the end are: a playable randomizer level.
  int calls = 0;
  // Stands in for chance by counting up, so repeated draws go through the slots in turn and a
  // search that draws until it finds a fit comes to an end.
  auto draw = [&](int n) { return (calls++) % n; };
  for (int slot : {1, 4, 7, 40}) EXPECT_EQ(db.GetRandomLevelIndex(slot, -1, false, draw), 0) << slot;
  // Being left out of the randomizer only matters for drawing. Slot 8 holds a level that loaded,
  // so it is played as itself.
  EXPECT_EQ(db.GetRandomLevelIndex(8, -1, false, draw), 8);
  EXPECT_EQ(db.GetRandomLevelIndex(60, 3, true, draw), 0);  // a replay of a refused slot draws anew
}

TEST(LevelLoader, UnplayableDatabasesSayWhy) {
  save_fixtures::TempDir dir;
  save_fixtures::WriteFile(dir.File("good.json"), save_fixtures::ReadFile(DataPath("good.json")));
  save_fixtures::WriteFile(dir.File("not_randomizer.json"), save_fixtures::ReadFile(DataPath("not_randomizer.json")));
  save_fixtures::WriteFile(dir.File("syntax.json"), "{\"levels\": [\n  \"good.json\",\n  oops\n]}");
  save_fixtures::WriteFile(dir.File("empty.json"), "{\"levels\": []}");
  // One entry names a file that does not exist and the other is not a string at all, so neither
  // yields a level.
  save_fixtures::WriteFile(dir.File("none_valid.json"), "{\"levels\": [\"missing.json\", 7]}");
  // The first level loads but may not be drawn, and the second is missing. A list like this could
  // not supply anything past its end, so it is refused as a whole.
  save_fixtures::WriteFile(dir.File("no_randomizer.json"), "{\"levels\": [\"not_randomizer.json\", \"missing.json\"]}");
  save_fixtures::WriteFile(dir.File("shape.json"), "[\"good.json\"]");
  // Opening a pipe for reading normally waits until somebody writes to it, so a loader that did
  // not look at the kind of file first would hang here.
  ASSERT_EQ(mkfifo(dir.File("fifo.json").c_str(), 0600), 0);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {dir.File("absent.json"), "cannot be read: the file cannot be opened"},
      {dir.File("syntax.json"), "JSON syntax error at line 3, column 3"},
      {dir.File("shape.json"), "is not of the form"},
      {dir.File("empty.json"), "the level list is empty"},
      {dir.File("none_valid.json"), "no level file could be loaded"},
      {dir.File("no_randomizer.json"), "no level is marked for the randomizer"},
      {dir.File("fifo.json"), "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {dir.path(), "not a regular file"},
  };
  for (const auto& [path, why] : cases) {
    LevelDatabase db;
    LevelLoadResult r = LoadLevelDatabase(path, db);
    EXPECT_FALSE(r.ok) << path;
    EXPECT_NE(r.problem.find(why), std::string::npos) << path << ": " << r.problem;
    // The database keeps the reason itself, so code that holds only the database can still report
    // it.
    EXPECT_EQ(db.UnplayableReason(), r.problem) << path;
    // No level can be chosen, and choosing must not spin for ever.
    EXPECT_EQ(db.GetRandomLevelIndex(0, -1, false, [](int) { return 0; }), -1) << path;
    // This draw returns 0 each time, so a loop that went on drawing until it met a playable level
    // would not end.
    EXPECT_EQ(db.GetRandomLevelIndex(50, 0, false, [](int) { return 0; }), -1) << path;
  }
}

namespace {
// Pastes both arguments into the JSON as they are, without checks, so a case can put broken text
// inside an otherwise proper stage.
std::string StageText(const std::string& holes, const std::string& planks) {
  return "{\"stages\": [{\"holePositions\": [" + holes + "], \"planksData\": [" + planks + "]}]}";
}
// Puts commas between the items and none before the first: "{}" three times gives {},{},{}.
std::string Repeat(const std::string& item, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? "," : "") + item;
  return out;
}
// A well-formed plank for the cases whose fault lies in the holes or in the number of planks.
const char* kBar = "{\"plankType\": \"Normal_size_2\", \"position\": [0, 0], \"screwsPositions\": [[-1, 0], [1, 0]]}";
}  // namespace

TEST(LevelLoader, HostileLevelTextsAreRefusedBrieflyWithTheReason) {
  // 70000 brackets deep: a reader that called itself once for each bracket could run out of stack
  // before it found a fault to report.
  std::string deep(70000, '[');
  deep += std::string(70000, ']');
  std::string manyHoles;
  // Lays the holes out ten to a row from (-5, -6), so hole 64, counted from 0, is at (-1, 0). No
  // two share a spot, which leaves their number as the fault to report.
  for (int i = 0; i < 65; ++i) manyHoles += std::string(i ? "," : "") + "{\"position\": [" + std::to_string(-5 + (i % 10)) + ", " + std::to_string(-6 + i / 10) + "]}";
  struct Case {
    const char* name;
    std::string text;
    std::string reason;
  };
  // In the syntax case, four spaces and the text up to the opening bracket fill 20 columns, so the
  // stray brace is at 21. The layer in the last case is 2 to the power 32, which cut down to 32
  // bits would turn into 0, a layer that is allowed.
  const std::vector<Case> cases = {
      {"deeply nested plank type", StageText("", "{\"plankType\": " + deep + "}"), "nests deeper than 16 levels"},
      {"syntax error", "{\n  \"stages\": [\n    {\"planksData\": [}]\n  ]\n}", "JSON syntax error at line 3, column 21"},
      {"20000 holes on one spot", StageText(Repeat("{\"position\": [0, 0]}", 20000), kBar), "two holes on one spot"},
      {"more holes than a stage may have", StageText(manyHoles, kBar), "the stage has 65 holes; at most 64"},
      {"more planks than a stage may have", StageText("", Repeat(kBar, 65)), "the stage has 65 planks; at most 64"},
      {"more holes than a plank may have",
       StageText("", "{\"plankType\": \"Normal_size_6\", \"position\": [0, 0], \"screwsPositions\": [" +
                         Repeat("[0, 0]", 17) + "]}"),
       "plank 1 (Normal_size_6): the plank has 17 holes; at most 16"},
      {"a long list of objects", StageText(Repeat("{}", 200000), kBar), "hole 1: 'position' is missing"},
      {"many broken stages", "{\"stages\": [" + Repeat("{\"planksData\": 1}", 30000) + "]}",
       "more errors in later stages not listed"},
      {"a layer that would wrap", StageText("", "{\"plankType\": 2, \"plankLayer\": 4294967296, \"position\": [0, 0]}"),
       "'plankLayer' must be an integer from 0 to 32"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> errors;
    LevelData level;
    // The file name and the number 3 are given by the caller and must turn up in the messages,
    // since the text itself holds neither.
    EXPECT_FALSE(ParseLevel("hostile.json", 3, c.text, level, errors)) << c.name;
    EXPECT_TRUE(AnyContains(errors, "hostile.json: level 3")) << c.name;
    EXPECT_TRUE(AnyContains(errors, c.reason)) << c.name << ": " << (errors.empty() ? "" : errors.front());
    // A few lines, however many faults the file holds.
    EXPECT_LE(errors.size(), static_cast<size_t>(kMaxErrorLinesPerLevel)) << c.name;
  }
  std::vector<std::string> errors;
  LevelData level;
  // Index 2 is the case with 20000 holes on one spot, so a case inserted before it in the table
  // would change what is tested here.
  ParseLevel("spot.json", 1, cases[2].text, level, errors);
  EXPECT_TRUE(AnyContains(errors, "spot.json: level 1, stage 1, holes 1 and 2: two holes on one spot"));
  // What is not listed is summed up in a single line, so the list stays short without hiding how
  // many faults there are.
  EXPECT_TRUE(AnyContains(errors, "spot.json: level 1, stage 1: 19997 more errors not listed"));
}

TEST(LevelLoader, ReadsOnlyRegularFilesUnderTheCap) {
  save_fixtures::TempDir dir;
  // One byte over the cap is refused and the file of exactly the cap is read, so the limit itself
  // is still allowed.
  save_fixtures::WriteFile(dir.File("big.json"), std::string(kMaxLevelFileBytes + 1, ' '));
  save_fixtures::WriteFile(dir.File("fits.json"), std::string(kMaxLevelFileBytes, ' '));
  ASSERT_EQ(mkfifo(dir.File("fifo.json").c_str(), 0600), 0);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {dir.File("big.json"), "larger than 1048576 bytes"},
      {dir.File("fifo.json"), "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {dir.File("absent.json"), "cannot be opened"},
  };
  for (const auto& [path, why] : cases) {
    std::string text, reason;
    EXPECT_FALSE(ReadLevelFile(path, text, reason)) << path;
    EXPECT_NE(reason.find(why), std::string::npos) << path << ": " << reason;
    // After a refusal the text must be empty, so that a caller cannot go on with part of a file.
    EXPECT_TRUE(text.empty()) << path;
  }
  std::string text, reason;
  EXPECT_TRUE(ReadLevelFile(dir.File("fits.json"), text, reason)) << reason;
  EXPECT_EQ(text.size(), kMaxLevelFileBytes);
}

TEST(LevelLoader, SerializedLevelReadsBackEqual) {
  LevelDatabase db;
  LoadLevelDatabase(DataPath("db_mixed.json"), db);
  ASSERT_FALSE(db.levels.empty());
  // Works on a copy, to which values are added below so that the optional fields take part in the
  // round trip too.
  LevelData original = db.levels[0];
  original.overrideLevelReward = {true, 75};
  original.powerUpsReward = {{PUType::RemoveScrew, 2}};
  original.stages[0].timerOverride = {true, 45};
  std::vector<std::string> errors;
  LevelData back;
  // The streamed message is evaluated only when the assertion fails, so front() is not called on
  // the empty list of a parse that succeeded.
  ASSERT_TRUE(ParseLevel("round_trip.json", 1, SerializeLevel(original), back, errors)) << errors.front();
  EXPECT_EQ(back.stages[0].planksData, original.stages[0].planksData);
  EXPECT_EQ(back.stages[0].holePositions, original.stages[0].holePositions);
  EXPECT_EQ(back.overrideLevelReward.value, 75);
  EXPECT_EQ(back.powerUpsReward, original.powerUpsReward);
  // Getting 45 when 0 is passed in shows that the override came back in force.
  EXPECT_FLOAT_EQ(back.stages[0].timerOverride.Handle(0), 45);
}

TEST(LevelChoice, PastTheEndDrawsOnlyRandomizerLevelsOrTheLastPlayed) {
  LevelDatabase db;
  db.levels.resize(5);
  for (auto& l : db.levels) l.useInRandomizer = false;
  // The only level of the five that may be drawn, so a draw with no last played level has to end
  // on 3.
  db.levels[3].useInRandomizer = true;
  // The counter runs on through the calls below, so moving or adding one changes the draws the
  // later ones see.
  int calls = 0;
  auto draw = [&](int n) { return (calls++) % n; };
  // A slot inside the list is played as itself although it is not marked for the randomizer.
  EXPECT_EQ(db.GetRandomLevelIndex(2, -1, false, draw), 2);
  EXPECT_EQ(db.GetRandomLevelIndex(60, -1, false, draw), 3);
  EXPECT_EQ(db.GetRandomLevelIndex(60, 1, false, draw), 1);  // the draw hits the last played first
  // On a replay the last played level comes back, although it is not marked either.
  EXPECT_EQ(db.GetRandomLevelIndex(60, 4, true, draw), 4);
  // Five levels end at index 4, so this asks for the first slot past the end, and the next line
  // for one before the start.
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
        // Walks round the rim in steps of 45 degrees, so a site too close to an edge fails even
        // when its centre is well inside.
        engine::Vec2 edge = site + engine::Vec2{kPlankHoleRimRadius, 0}.Rotated(a);
        EXPECT_TRUE(ShapeContains(s, {}, edge)) << PlankTypeName(t) << " site " << site.x << "," << site.y;
      }
    }
    for (auto& piece : s.pieces) EXPECT_LE(piece.points.size(), 8u);
  }
  // Concave shapes leave their notches empty.
  EXPECT_FALSE(ShapeContains(ShapeOf(PlankType::Custom_shape_U), {}, {0, 0.5f}));
  EXPECT_FALSE(ShapeContains(ShapeOf(PlankType::Custom_size_Donut), {}, {0, 0}));
  // The C is open towards positive x: (1, 0) lies in its mouth and (-1, 0) on its back.
  EXPECT_FALSE(ShapeContains(ShapeOf(PlankType::Custom_size_C), {}, {1.0f, 0}));
  EXPECT_TRUE(ShapeContains(ShapeOf(PlankType::Custom_size_C), {}, {-1.0f, 0}));
  // The L's mass sits towards its long arm.
  EXPECT_LT(ShapeOf(PlankType::Custom_shape_L).centroid.x, 0);
}

TEST(PlankShapes, PoseMovesTheShape) {
  const PlankShape& bar = ShapeOf(PlankType::Normal_size_2);
  // Turned by 90 degrees about (2, 1), the bar runs up and down. That puts (2, 2) along its
  // length, and (3, 1) beside it.
  PlankPose pose{{2, 1}, 90, {1, 1}};
  EXPECT_TRUE(ShapeContains(bar, pose, {2, 2}));
  EXPECT_FALSE(ShapeContains(bar, pose, {3, 1}));
  // The bar's side is at x 2.4, as it is 0.4 wide to each side. A circle of radius 0.25 around 2.6
  // reaches 2.35 and touches it, while around 2.7 it only gets to 2.45.
  EXPECT_TRUE(ShapeOverlapsCircle(bar, pose, {2.6f, 1}, 0.25f));
  EXPECT_FALSE(ShapeOverlapsCircle(bar, pose, {2.7f, 1}, 0.25f));
}

TEST(PlankShapes, AStretchedBarKeepsRoundCapsAndItsWidthFromTheCrossScale) {
  // A four-unit bar twice as long, 1.4 times as wide, upright at (1, 2): its ends are 4 from the
  // centre, its caps round with radius 0.4 * 1.4 = 0.56, wherever they are met from.
  const PlankShape& bar = ShapeOf(PlankType::Normal_size_4);
  const PlankPose pose{{1, 2}, 90, {2.0f, 1.4f}};
  const float cap = 0.56f;
  struct Case {
    engine::Vec2 fromEnd;  // from the upper end, in board units
    bool inside;
  };
  // Angles from 0 to 180 cover the half circle that faces away from the bar at its upper end, (1,
  // 6). Each direction is tried 0.02 inside and 0.02 outside the cap.
  for (float angle : {0.0f, 30.0f, 60.0f, 90.0f, 120.0f, 150.0f, 180.0f})
    for (Case c : {Case{engine::Vec2{cap - 0.02f, 0}.Rotated(angle), true}, Case{engine::Vec2{cap + 0.02f, 0}.Rotated(angle), false}})
      EXPECT_EQ(ShapeContains(bar, pose, engine::Vec2{1, 6} + c.fromEnd), c.inside) << "at " << angle << "°";
  // Along the straight part the width is the cross scale's; a circle reaching it overlaps.
  EXPECT_TRUE(ShapeContains(bar, pose, {1 + cap - 0.02f, 0}));
  EXPECT_FALSE(ShapeContains(bar, pose, {1 + cap + 0.02f, 0}));
  // The circle's centre is 0.2 away from the side, at a height where the bar is still straight, so
  // radius 0.21 just reaches it and 0.19 does not.
  EXPECT_TRUE(ShapeOverlapsCircle(bar, pose, {1 + cap + 0.2f, 5.0f}, 0.21f));
  EXPECT_FALSE(ShapeOverlapsCircle(bar, pose, {1 + cap + 0.2f, 5.0f}, 0.19f));
  engine::Vec2 lo, hi;
  // With these numbers the box runs from 0.44 to 1.56 across and from -2.56 to 6.56 upwards. The
  // caps add to the length, which scaling the end points alone would miss.
  ShapeWorldBounds(bar, pose, lo, hi);
  EXPECT_NEAR(lo.x, 1 - cap, 1e-4f);
  EXPECT_NEAR(hi.x, 1 + cap, 1e-4f);
  EXPECT_NEAR(lo.y, 2 - 4 - cap, 1e-4f);
  EXPECT_NEAR(hi.y, 2 + 4 + cap, 1e-4f);
  // The physics' pieces cover the same outline: round caps at the ends, a box between.
  for (const ConvexPiece& piece : StretchedPieces(bar, pose.scale))
    if (piece.radius > 0) {
      // Only a cap has a radius. The pieces are in the plank's own frame, scaled but not yet
      // turned or moved, so the caps are centred at x -4 and 4 even though the posed bar stands
      // upright.
      EXPECT_NEAR(piece.radius, cap, 1e-5f);
      EXPECT_NEAR(std::fabs(piece.centre.x), 4, 1e-5f);
    } else {
      for (engine::Vec2 p : piece.points) EXPECT_NEAR(std::fabs(p.y), cap, 1e-5f);
    }
  // Scaled alike both ways a bar is not stretched and keeps the scaled pieces' test.
  EXPECT_FALSE(StretchedStrokes(bar, {1.4f, 1.4f}));
  // The rule is for bars alone: the rectangle gets no strokes even with unequal scales.
  EXPECT_FALSE(StretchedStrokes(ShapeOf(PlankType::Custom_shape_Rect), {2.0f, 1.4f}));
}

TEST(GameplayTimerTest, CountsDownPausesAndFinishesOnce) {
  GameplayTimer t;
  int finished = 0, changes = 0;
  // Counts the calls, because the end has to be announced exactly once, even if updates go on
  // afterwards.
  t.OnTimerFinished.Add([&] { ++finished; });
  t.OnTimeSpanChanged.Add([&](TimeSpan) { ++changes; });
  t.SetMaxTime(45);
  t.Start();
  for (int i = 0; i < 60; ++i) t.Update(0.1f);  // 6 s
  EXPECT_NEAR(t.CurrentTime(), 39, 1e-3);
  // Sixty updates bring six events, one for each second that passed and not one for each frame.
  EXPECT_EQ(changes, 6);
  // Pausing at some time and resuming later continues from it.
  float at = t.CurrentTime();
  t.Pause();
  // An update during the pause must not take any time off, or the two seconds would be missing
  // after the resume.
  t.Update(2);
  t.Resume();
  EXPECT_FLOAT_EQ(t.CurrentTime(), at);
  // A frame longer than the time left ends the count-down in that frame.
  t.Update(100);
  EXPECT_EQ(finished, 1);
  // The 100 seconds are far more than the 39 left, and the time stops at 0 without going negative.
  EXPECT_EQ(t.CurrentTime(), 0);
  EXPECT_EQ(t.CurrentTimeSpan().count(), 0);
  EXPECT_FALSE(t.IsActive());
  t.Update(1);
  EXPECT_EQ(finished, 1);
  // Puts the full time back but does not start the count-down; that takes another Start.
  t.Reset();
  EXPECT_FLOAT_EQ(t.CurrentTime(), 45);
  EXPECT_FALSE(t.IsActive());
}

TEST(GameplayTimerTest, AsksForAFrameWhenItsShownSecondsChange) {
  // A resting loop sleeps between frames; the count-down must wake it as its label changes.
  engine::Runtime rt({.virtualClock = true, .frameTime = 0.1f});
  GameplayTimer t;
  t.SetMaxTime(10);
  t.Start();
  // Leaves 9.7 s on the clock. The seconds shown change next at 9, so the loop may sleep for 0.7
  // s.
  t.Update(0.3f);
  EXPECT_NEAR(rt.SecondsUntilChange(), 0.7, 1e-4);
  engine::Time::SetTimeScale(0.5f);
  // At half speed the same 0.7 s of game time take 1.4 s of real time. The answer follows the new
  // scale without another update of the timer.
  EXPECT_NEAR(rt.SecondsUntilChange(), 1.4, 1e-4);
}
