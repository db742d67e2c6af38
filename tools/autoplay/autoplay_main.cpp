// autoplay: plays levels of the real game headless, through taps at the screen positions of screws
// and holes, and tells which were won.
//
//   autoplay [--levels A-B] [--seed N] [--data-dir DIR] [--screenshot-dir DIR] [--database PATH]
//   autoplay --stage LEVEL_FILE [--seed N]      (one level file, as the level generator's check)
//
// One line per level ("level 12: won, 3 stages, 14 moves, 812 frames"), then "N passed, M failed";
// the exit status is non-zero when a level was not won.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/asset_path.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/level/level_loader.h"
#include "startup/loading/loading_graphics.h"
#include "tests/support/game_harness.h"
#include "tools/autoplay/level_runner.h"

namespace {

struct Options {
  int first = 1;
  int last = -1;
  uint64_t seed = 12345;
  std::string dataDir;
  std::string screenshotDir;
  std::string database = "levels/database.json";
  std::string stage;
};

int Usage() {
  std::fprintf(stderr,
               "usage: autoplay [--levels A-B] [--seed N] [--data-dir DIR] [--screenshot-dir DIR] [--database PATH]\n"
               "       autoplay --stage LEVEL_FILE [--seed N]\n");
  return 2;
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return false;
    std::string v = argv[++i];
    if (a == "--levels") {
      if (std::sscanf(v.c_str(), "%d-%d", &o.first, &o.last) == 2) continue;
      if (std::sscanf(v.c_str(), "%d", &o.first) != 1) return false;
      o.last = o.first;
    } else if (a == "--seed") {
      o.seed = std::strtoull(v.c_str(), nullptr, 10);
    } else if (a == "--data-dir") {
      o.dataDir = v;
    } else if (a == "--screenshot-dir") {
      o.screenshotDir = v;
    } else if (a == "--database") {
      o.database = v;
    } else if (a == "--stage") {
      o.stage = v;
    } else {
      return false;
    }
  }
  return o.first >= 1;
}

// Level number (1-based, as listed) → index in the loaded database, or -1 when the level was refused.
struct LoadedLevels {
  std::shared_ptr<LevelDatabase> database = std::make_shared<LevelDatabase>();
  std::vector<int> indexOf;
  std::vector<std::string> refusal;
};

// A single level file, as a database of one (it need not be marked for the randomizer).
LoadedLevels LoadOne(const std::string& path) {
  LoadedLevels out;
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  std::vector<std::string> errors;
  LevelData level;
  bool ok = in && ParseLevel(path, 1, ss.str(), level, errors);
  if (!ok && errors.empty()) errors.push_back(path + ": the file cannot be read");
  for (const auto& e : errors) std::printf("%s\n", e.c_str());
  out.indexOf.push_back(ok ? 0 : -1);
  out.refusal.push_back(ok ? std::string() : errors.front());
  level.useInRandomizer = true;
  if (ok) out.database->levels.push_back(std::move(level));
  return out;
}

LoadedLevels Load(const std::string& path) {
  LoadedLevels out;
  std::string full = engine::AssetPath(path);
  std::ifstream in(full);
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json root = nlohmann::json::parse(ss.str(), nullptr, false);
  if (!in || root.is_discarded() || !root.contains("levels") || !root["levels"].is_array()) {
    std::printf("%s: not a level database\n", path.c_str());
    return out;
  }
  std::filesystem::path dir = std::filesystem::path(full).parent_path();
  int number = 0;
  for (const auto& entry : root["levels"]) {
    ++number;
    std::vector<std::string> errors;
    LevelData level;
    std::string name = entry.is_string() ? entry.get<std::string>() : std::string("(not a file name)");
    std::ifstream lf(dir / name);
    std::stringstream ls;
    ls << lf.rdbuf();
    bool ok = entry.is_string() && lf && ParseLevel(name, number, ls.str(), level, errors);
    if (!ok && errors.empty()) errors.push_back(name + ": level " + std::to_string(number) + ": the file cannot be read");
    for (const auto& e : errors) std::printf("%s\n", e.c_str());
    if (ok) {
      out.indexOf.push_back(out.database->AmountOfLevels());
      out.refusal.emplace_back();
      out.database->levels.push_back(std::move(level));
    } else {
      out.indexOf.push_back(-1);
      out.refusal.push_back(errors.front());
    }
  }
  if (!out.database->HasRandomizerLevel() && !out.database->levels.empty())
    std::printf("%s: no level is marked for the randomizer\n", path.c_str());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) return Usage();
  engine::Log::SetEcho(std::getenv("AUTOPLAY_VERBOSE") != nullptr);
  LoadedLevels levels = o.stage.empty() ? Load(o.database) : LoadOne(o.stage);
  int count = static_cast<int>(levels.indexOf.size());
  if (o.last < 0 || o.last > count) o.last = count;
  int passed = 0, failed = 0;
  std::vector<int> toPlay;
  for (int n = o.first; n <= o.last; ++n) {
    if (levels.indexOf[n - 1] < 0) {
      std::printf("level %d: failed, refused: %s\n", n, levels.refusal[n - 1].c_str());
      ++failed;
    } else {
      toPlay.push_back(n);
    }
  }
  if (!toPlay.empty()) {
    testing_support::GameHarness game({.database = levels.database, .dataDir = o.dataDir, .seed = o.seed});
    if (!game.Ok() || !game.WaitForBoard(1200)) {
      std::printf("the game did not start\n");
      return 1;
    }
    // The first pictures should show the board, not the loading screen fading over it.
    game.StepUntil([&] { return !game.runtime().FindObjectOfType<LoadingGraphics>(); }, 600);
    RunnerOptions runner{o.screenshotDir};
    for (int n : toPlay) {
      int index = levels.indexOf[n - 1];
      // A won level leads the flow on to the next one; any other level is opened directly.
      game.StepUntil([] { return GameController::IsGameActive() && LevelController::IsLevelLoaded(); }, 600);
      if (LevelController::DisplayedLevelIndex() != index || !GameController::IsGameActive()) {
        GameController::LoadLevel(index, nullptr);
      }
      LevelRun run = PlayLevel(game, n, runner);
      if (run.won) {
        std::printf("level %d: won, %d stage%s, %d moves, %d frames\n", n, run.stages, run.stages == 1 ? "" : "s",
                    run.moves, run.frames);
        ++passed;
      } else {
        std::printf("level %d: failed, %s (%d moves, %d frames)\n", n, run.failure.c_str(), run.moves, run.frames);
        ++failed;
        GameController::LoadLevel(index + 1 < levels.database->AmountOfLevels() ? index + 1 : index, nullptr);
      }
      std::fflush(stdout);
    }
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
