// Solves every stage of level files and prints the plan and the difficulty measure (see
// docs/levels.md): levelsolve FILE.json [FILE.json ...]
// A database file ({"levels": [...]}) solves every level it lists.

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/log.h"
#include "puzzle/level/level_loader.h"
#include "tools/levelkit/difficulty.h"
#include "tools/levelkit/solver.h"

namespace {

// Every enumerator returns from inside the switch, so the question mark after it is reached only
// by a value outside those listed.
const char* StatusName(levelkit::SolveStatus s) {
  switch (s) {
    case levelkit::SolveStatus::Solved: return "solved";
    case levelkit::SolveStatus::Unsolvable: return "unsolvable";
    case levelkit::SolveStatus::GaveUp: return "gave up (too many states, or beyond the solver's limits)";
  }
  return "?";
}

// Goes on after a stage that fails, so each stage gets its report, and returns true only when all
// of them were solved. A level with no stages counts as solved.
bool SolveLevel(const std::string& name, const LevelData& level) {
  bool ok = true;
  for (size_t s = 0; s < level.stages.size(); ++s) {
    levelkit::SolveResult r = levelkit::Solve(level.stages[s]);
    std::printf("%s stage %zu: %s", name.c_str(), s + 1, StatusName(r.status));
    if (r.status == levelkit::SolveStatus::Solved) {
      std::printf(", %d moves%s:", r.fewestMoves, r.minimal ? "" : " (maybe not the fewest)");
      for (auto m : r.moves) std::printf(" %d->%d", m.from, m.to);
    }
    std::printf(" [%zu states]\n", r.statesExplored);
    // Runs whatever the solver said, so unsolvable stages and ones it gave up on still get a
    // measure from a model of their own.
    levelkit::Difficulty d = levelkit::MeasureDifficulty(levelkit::StageModel(level.stages[s]));
    if (d.enumerated)
      std::printf("%s stage %zu: stuck share %.3f (%d playouts), dead-end share %.3f of %zu states, %d decisive moves\n",
                  name.c_str(), s, d.stuckShare, d.playouts, d.deadEndShare, d.states, d.decisiveMoves);
    else
      std::printf("%s stage %zu: stuck share %.3f (%d playouts), more than %zu states: not enumerated\n", name.c_str(), s,
                  d.stuckShare, d.playouts, d.states);
    ok = ok && r.status == levelkit::SolveStatus::Solved;
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: levelsolve LEVEL.json|DATABASE.json ...\n");
    return 2;
  }
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    std::string text, reason;
    if (!ReadLevelFile(argv[i], text, reason)) {
      std::fprintf(stderr, "%s: %s\n", argv[i], reason.c_str());
      ok = false;
      continue;
    }
    // With exceptions turned off, malformed text gives a discarded value that is not an object. It
    // then falls through to ParseLevel, whose errors are printed.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_object() && root.contains("levels")) {
      // The game's own loader decides whether the database can be played, as for autoplay.
      LevelDatabase db;
      // The path is made absolute because the loader would read a relative one under the assets
      // folder.
      LevelLoadResult r = LoadLevelDatabase(std::filesystem::absolute(argv[i]).string(), db);
      for (const auto& e : r.errors) std::fprintf(stderr, "%s\n", e.c_str());
      // A refused level makes the exit code a failure even if the remaining levels are all solved.
      ok = ok && r.ok && r.refusedLevels == 0;
      for (const auto& level : db.levels)
        if (!level.refused) ok = SolveLevel(level.sourceName, level) && ok;
      continue;
    }
    LevelData level;
    std::vector<std::string> errors;
    if (!ParseLevel(argv[i], 1, text, level, errors)) {
      for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
      ok = false;
      continue;
    }
    // SolveLevel stands left of the && so that it still runs and prints after an earlier file has
    // failed.
    ok = SolveLevel(argv[i], level) && ok;
  }
  // Exit codes are 0 when everything was read and solved, 1 for any failure, and 2 for a call
  // without files.
  return ok ? 0 : 1;
}
