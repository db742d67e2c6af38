/*
 * Runs the autoplay tool and its level runner inside the test process and checks what they report.
 * The first test sends a table of options through RunTool, which captures the printed text in
 * memory, and compares the exit status and expected phrases. The second starts a game itself and
 * calls PlayLevel with a move limit too low to win. Levels come from files under tests/data or are
 * built in memory.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "tests/support/board_fixtures.h"
#include "puzzle/flow/level_controller.h"
#include "tests/support/game_harness.h"
#include "tools/autoplay/autoplay.h"
#include "tools/autoplay/level_runner.h"

namespace {
std::string LevelsPath(const std::string& name) { return std::string(SCREWS_SOURCE_DIR) + "/tests/data/" + name; }

struct Outcome {
  int status = -1;
  std::string output;
};

Outcome RunTool(AutoplayOptions options) {
  char* text = nullptr;
  size_t size = 0;
  // open_memstream fills text and size only on a flush or close, so fclose has to come before they
  // are read. The buffer is then the caller's to free, after its contents are copied into the
  // outcome.
  std::FILE* out = open_memstream(&text, &size);
  Outcome o;
  o.status = RunAutoplay(options, out);
  std::fclose(out);
  o.output.assign(text, size);
  std::free(text);
  return o;
}

AutoplayOptions Levels(const std::string& database, int first, int last) {
  AutoplayOptions o;
  o.databasePath = LevelsPath(database);
  o.first = first;
  o.last = last;
  return o;
}

// A stage with more holes than the solver packs (the game itself would load it).
std::shared_ptr<LevelDatabase> BeyondTheSolver() {
  testing_support::StageBuilder stage;
  stage.Hole(0, 0, true).Plank(PlankType::Custom_shape_Dot, 0, {0, 0}, 0, {{0, 0}});
  // Sixty-four open holes join the one with the screw, 65 in all, on a grid ten wide with rows 1.5
  // apart: i = 23 lands at (-2, -3).
  for (int i = 1; i <= 64; ++i) stage.Hole(-5 + (i % 10), -6 + (i / 10) * 1.5f);
  return testing_support::MakeDatabase({{stage.Build()}});
}
}  // namespace

TEST(Autoplay, NeverPassesWithoutWinningWhatItWasAskedToPlay) {
  engine::Log::SetEcho(false);
  AutoplayOptions beyond;
  beyond.database = BeyondTheSolver();
  struct Case {
    const char* name;
    AutoplayOptions options;
    int status;
    std::vector<std::string> lines;
  };
  // Status 0 takes a win on every level asked for, and at least one level: the empty range counts
  // no failure and still gives 1, and so does one win beside one failure.
  const std::vector<Case> cases = {
      // Past the end the game plays randomizer levels, and so does autoplay.
      {"a range past the end", Levels("levels_small/database.json", 200, 201), 0,
       {"level 200: won (randomizer pick level_", "level 201: won (randomizer pick level_", "2 passed, 0 failed"}},
      {"an empty range", Levels("levels_small/database.json", 5, 3), 1, {"no level to play", "0 passed, 0 failed"}},
      {"an unplayable database", Levels("levels/db_empty.json", 1, -1), 1,
       {"the levels cannot be played: the level list is empty", "0 passed, 1 failed"}},
      {"a missing database", Levels("levels/absent.json", 1, -1), 1, {"the levels cannot be played: the level database"}},
      {"a refused slot", Levels("levels/db_mixed.json", 2, 2), 1,
       {"level 2: failed, refused: bad_type.json: level 2, stage 1, plank 1: unknown plank type", "0 passed, 1 failed"}},
      {"an unsolvable stage", Levels("levels/db_unsolvable.json", 1, 2), 1,
       {"level 1: won", "level 2: failed, unsolvable: unsolvable.json, stage 1", "1 passed, 1 failed"}},
      {"a stage beyond the solver's limits", beyond, 1, {"level 1: failed, beyond the solver's limits", "0 passed, 1 failed"}},
  };
  for (const auto& c : cases) {
    Outcome o = RunTool(c.options);
    EXPECT_EQ(o.status, c.status) << c.name << "\n" << o.output;
    // Each phrase may stand anywhere in the output; their order is not checked.
    for (const auto& line : c.lines) EXPECT_NE(o.output.find(line), std::string::npos) << c.name << ": " << line << "\n" << o.output;
  }
}

TEST(Autoplay, AStageGivenUpOnCountsTheMovesMadeOnIt) {
  // The bar needs both its screws moved; one move is all the runner may make.
  auto db = testing_support::MakeDatabase({{testing_support::StageBuilder()
                                                .Hole(-2, 0, true)
                                                .Hole(2, 0, true)
                                                .Hole(-4, 5)
                                                .Hole(4, 5)
                                                .Plank(PlankType::Normal_size_4, 0, {0, 0}, 0, {{-2, 0}, {2, 0}})
                                                .Build()}});
  testing_support::GameHarness game(testing_support::GameHarnessOptions{.database = db});
  ASSERT_TRUE(game.Ok());
  ASSERT_TRUE(game.WaitForBoard());
  RunnerOptions options;
  options.maxMovesPerStage = 1;
  LevelRun run = PlayLevel(game, 1, options);
  EXPECT_FALSE(run.won);
  EXPECT_EQ(run.failure, "stage 1 still not cleared after 1 moves");
  // The single move still counts toward the run, although the stage it was made on does not count
  // as cleared.
  EXPECT_EQ(run.moves, 1);
  EXPECT_EQ(run.stages, 0);
}
