// Generates levels.
//   levelgen set [--count N] [--seed S] [--out DIR] [--docs FILE] [--veto-command CMD]
//       builds the shipped set (default: 300 levels into assets/levels) and rewrites the ramp table
//       between the markers of FILE. With --veto-command, every candidate stage is written to a
//       one-stage level file and CMD is run with that file's path appended (or put in place of "{}");
//       a non-zero exit refuses the stage and the generator moves on to its next candidate.
//   levelgen level N [--seed S] [--reseed K] [--veto-command CMD]
//       prints level N of the set as JSON (as `set` builds it, so levels can be built in parallel)
//   levelgen table DATABASE.json --docs FILE     rewrites the ramp table from files already built
//   levelgen check DATABASE.json                runs the layout and motion checks over every stage
//   levelgen render DATABASE.json DIR            (or: levelgen render DATABASE.json --sheet A-B FILE.png)
//       writes a picture of every stage (level_NNN_S.png), or a contact sheet of levels A to B
//   levelgen probe [--level N [--stage S]] [--planks N] [--layers N] [--moves A-B] [--screws A-B] [--open N] [--covered N]
//                  [--shapes T,T,...] [--must T,...] [--seed S] [--count N] [--dump] [--render PREFIX]
//                  [--clear-paths] [--path-holes N] [--path-planks N] [--swings-may-rest] [--losable]
//                  [--attempts N] [--states N]
//                  [--grow N] [--grow-tries N] [--grow-path-holes N] [--grow-path-planks N [--grow-late-path-holes N]] [--grow-proposals N] [--grow-shapes T,...]
//                  [--scale S]
//                  [--big-scale S --big-area A] [--bar-length S [--bar-max L]] [--reasons]
//                  [--min-stuck S] [--max-stuck S]
//       tries one request and prints what it made (PREFIX_<seed>_<move>.png pictures on request); with
//       --level, the request of level N's stage S (its last by default) as the plan makes it, changed by
//       the flags given

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <unistd.h>

#include "engine/platform/asset_path.h"
#include "puzzle/level/level_loader.h"
#include "tools/levelkit/generator.h"
#include "tools/levelkit/level_plan.h"
#include "tools/levelkit/stage_render.h"

using namespace levelkit;

namespace {

const char* Arg(int argc, char** argv, const char* name, const char* fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
  return fallback;
}

bool Flag(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return true;
  return false;
}

bool Range(const char* text, int& a, int& b) { return std::sscanf(text, "%d-%d", &a, &b) == 2; }

std::vector<PlankType> Types(const std::string& list) {
  std::vector<PlankType> out;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    if (auto t = ParsePlankType(list.substr(start, end - start))) out.push_back(*t);
    start = end + 1;
  }
  return out;
}

StageVeto CommandVeto(const std::string& command) {
  if (command.empty()) return {};
  return [command](const StageData& stage) {
    // One file per process: levels are built side by side, one process each.
    std::string path = (std::filesystem::temp_directory_path() /
                        ("levelgen_candidate_" + std::to_string(getpid()) + ".json")).string();
    LevelData level;
    level.stages = {stage};
    std::ofstream(path) << SerializeLevel(level);
    std::string cmd = command;
    if (cmd.find("{}") == std::string::npos) cmd += " {}";
    for (size_t at = cmd.find("{}"); at != std::string::npos; at = cmd.find("{}", at + path.size()))
      cmd.replace(at, 2, path);
    return std::system(cmd.c_str()) == 0;
  };
}

bool UpdateDocs(const std::string& file, const std::string& table) {
  const std::string begin = "<!-- ramp:begin -->", end = "<!-- ramp:end -->";
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  size_t a = text.find(begin), b = text.find(end);
  if (a == std::string::npos || b == std::string::npos || b < a) {
    std::fprintf(stderr, "%s: no ramp markers; the table is not written\n", file.c_str());
    return false;
  }
  text = text.substr(0, a + begin.size()) + "\n" + table + text.substr(b);
  std::ofstream(file) << text;
  return true;
}

int Set(int argc, char** argv) {
  LevelSetOptions options;
  options.count = std::atoi(Arg(argc, argv, "--count", "300"));
  options.seed = std::strtoull(Arg(argc, argv, "--seed", "20240601"), nullptr, 10);
  options.veto = CommandVeto(Arg(argc, argv, "--veto-command", ""));
  std::string out = Arg(argc, argv, "--out", engine::AssetPath("levels").c_str());
  std::string docs = Arg(argc, argv, "--docs", "");
  auto t0 = std::chrono::steady_clock::now();
  int built = 0;
  options.onLevel = [&](const BuiltLevel& b) {
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("level %3d: %zu stage(s), moves", ++built, b.level.stages.size());
    for (const auto& st : b.stages) std::printf(" %d", st.fewestMoves);
    std::printf(" (reseeds %d, %.1f s)\n", b.reseeds, s);
    std::fflush(stdout);
  };
  std::vector<BuiltLevel> levels = BuildLevelSet(options);
  if (static_cast<int>(levels.size()) != options.count) {
    std::fprintf(stderr, "only %zu of %d levels could be built\n", levels.size(), options.count);
    return 1;
  }
  std::string error;
  if (!WriteLevelSet(levels, out, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (!docs.empty() && !UpdateDocs(docs, RampTable(levels))) return 1;
  return 0;
}

int OneLevel(int argc, char** argv) {
  int number = argc > 2 ? std::atoi(argv[2]) : 1;
  uint64_t seed = std::strtoull(Arg(argc, argv, "--seed", "20240601"), nullptr, 10);
  StageVeto veto = CommandVeto(Arg(argc, argv, "--veto-command", ""));
  // As the set builds it: the next seed until the level can be built, unless one is asked for.
  const char* fixed = Arg(argc, argv, "--reseed", nullptr);
  int first = fixed ? std::atoi(fixed) : 0, last = fixed ? first : LevelSetOptions{}.maxReseeds;
  auto plans = ShippedLevelPlan(number);
  for (int reseed = first; reseed <= last; ++reseed) {
    auto built = BuildLevel(plans.back(), LevelSeed(seed, number) + reseed, veto);
    if (!built) continue;
    if (reseed > 0 && !fixed) std::fprintf(stderr, "level %d built from reseed %d\n", number, reseed);
    std::printf("%s\n", SerializeLevel(built->level).c_str());
    return 0;
  }
  std::fprintf(stderr, "level %d could not be built from that seed\n", number);
  return 1;
}

// A path as given on the command line (the loader would read it under the assets folder).
std::string CommandPath(const char* path) {
  return std::filesystem::exists(path) ? std::filesystem::absolute(path).string() : std::string(path);
}

int Table(int argc, char** argv) {
  if (argc < 3) return 2;
  LevelDatabase db;
  LevelLoadResult r = LoadLevelDatabase(CommandPath(argv[2]), db);
  if (!r.ok || r.refusedLevels > 0) return 1;
  std::vector<BuiltLevel> levels;
  for (const auto& l : db.levels) levels.push_back(DescribeLevel(l));
  std::string docs = Arg(argc, argv, "--docs", "");
  if (docs.empty()) {
    std::printf("%s", RampTable(levels).c_str());
    return 0;
  }
  return UpdateDocs(docs, RampTable(levels)) ? 0 : 1;
}

int Check(int argc, char** argv) {
  if (argc < 3) return 2;
  LevelDatabase db;
  if (!LoadLevelDatabase(CommandPath(argv[2]), db).ok) return 1;
  int failed = 0;
  for (size_t i = 0; i < db.levels.size(); ++i) {
    for (size_t s = 0; s < db.levels[i].stages.size(); ++s) {
      const StageData& stage = db.levels[i].stages[s];
      StageModel model(stage);
      std::vector<std::string> issues;
      // The largest search budget the plan gives a stage.
      const LayoutRules rules = RulesForLevel(static_cast<int>(i) + 1);
      std::string issue =
          CheckStaticLayout(stage, model, rules, &issues) ? FirstMotionIssue(model, rules, 250000) : issues.front();
      if (issue.empty()) continue;
      ++failed;
      std::printf("level %zu stage %zu: %s\n", i + 1, s + 1, issue.c_str());
    }
  }
  return failed == 0 ? 0 : 1;
}

int Render(int argc, char** argv) {
  if (argc < 4) return 2;
  LevelDatabase db;
  LevelLoadResult r = LoadLevelDatabase(CommandPath(argv[2]), db);
  if (!r.ok || r.refusedLevels > 0) return 1;
  if (const char* range = Arg(argc, argv, "--sheet", nullptr)) {
    int first = 1, last = 0;
    if (!Range(range, first, last) || argc < 6) return 2;
    std::vector<SheetCell> cells;
    for (int n = std::max(1, first); n <= std::min(last, db.AmountOfLevels()); ++n)
      for (const StageData& stage : db.levels[n - 1].stages) cells.push_back({RenderStage(StageModel(stage), nullptr, 12), n});
    const char* file = argv[argc - 1];
    return WritePng(ContactSheet(cells, 14), file) ? 0 : 1;
  }
  std::filesystem::create_directories(argv[3]);
  for (size_t i = 0; i < db.levels.size(); ++i) {
    for (size_t s = 0; s < db.levels[i].stages.size(); ++s) {
      char name[64];
      std::snprintf(name, sizeof(name), "level_%03zu_%zu.png", i + 1, s);
      StageModel model(db.levels[i].stages[s]);
      WritePng(RenderStage(model, nullptr, 24), (std::filesystem::path(argv[3]) / name).string());
    }
  }
  return 0;
}

int Probe(int argc, char** argv) {
  // From a stage of the plan (its last by default) or from scratch; the flags given change it.
  StageRequest r;
  r.minScrews = 1;
  if (const char* level = Arg(argc, argv, "--level", nullptr)) {
    const LevelPlan plan = ShippedLevelPlan(std::atoi(level)).back();
    int stage = std::atoi(Arg(argc, argv, "--stage", "0"));
    stage = stage >= 1 && stage <= static_cast<int>(plan.stages.size()) ? stage : static_cast<int>(plan.stages.size());
    r = plan.stages[stage - 1].request;
  }
  auto number = [&](const char* name, auto& value) {
    if (const char* v = Arg(argc, argv, name, nullptr)) value = static_cast<std::decay_t<decltype(value)>>(std::atof(v));
  };
  if (const char* m = Arg(argc, argv, "--moves", nullptr)) Range(m, r.minMoves, r.maxMoves);
  if (const char* m = Arg(argc, argv, "--screws", nullptr)) Range(m, r.minScrews, r.maxScrews);
  number("--planks", r.planks);
  number("--layers", r.layers);
  number("--open", r.openHoles);
  number("--covered", r.coveredHoles);
  number("--hanging", r.hangingChance);
  number("--mirror", r.mirrorChance);
  r.clearPaths = r.clearPaths || Flag(argc, argv, "--clear-paths");
  number("--path-holes", r.pathHoleBudget);
  number("--path-planks", r.pathPlankBudget);
  r.clearSwings = r.clearSwings && !Flag(argc, argv, "--swings-may-rest");
  r.mustBeLosable = r.mustBeLosable || Flag(argc, argv, "--losable");
  number("--attempts", r.maxAttempts);
  number("--states", r.maxStates);
  if (const char* s = Arg(argc, argv, "--shapes", nullptr)) r.shapes = Types(s);
  if (const char* s = Arg(argc, argv, "--must", nullptr)) r.mustUse = Types(s);
  number("--grow", r.growTo);
  number("--min-stuck", r.minStuckShare);
  number("--max-stuck", r.maxStuckShare);
  number("--grow-tries", r.growTries);
  number("--grow-path-holes", r.growPathHoles);
  number("--grow-path-planks", r.growPlankPaths);
  number("--grow-late-path-holes", r.growLatePathHoles);
  number("--grow-proposals", r.growProposals);
  if (const char* s = Arg(argc, argv, "--grow-shapes", nullptr)) r.growShapes = Types(s);
  if (const char* v = Arg(argc, argv, "--scale", nullptr)) r.plankScale = r.bigPlankScale = static_cast<float>(std::atof(v));
  number("--big-scale", r.bigPlankScale);
  number("--big-area", r.bigShapeArea);
  number("--bar-length", r.barLength);
  number("--bar-max", r.barMaxLength);
  uint64_t seed = std::strtoull(Arg(argc, argv, "--seed", "1"), nullptr, 10);
  int count = std::atoi(Arg(argc, argv, "--count", "3"));
  std::string render = Arg(argc, argv, "--render", "");
  for (int n = 0; n < count; ++n) {
    GeneratorStats st;
    auto t0 = std::chrono::steady_clock::now();
    auto g = GenerateStage(r, seed + n, {}, &st);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("seed %llu: ", static_cast<unsigned long long>(seed + n));
    if (g)
    {
      Difficulty d = MeasureDifficulty(StageModel(g->stage));
      std::printf("planks %zu (grown %d) moves %d screws %d states %zu dead %zu attempts %d mirrored %d stuck %.2f covered %.2f",
                  g->stage.planksData.size(), g->grown, g->fewestMoves, g->screws, g->states, g->deadEnds, g->attempts,
                  g->mirrored ? 1 : 0, d.stuckShare, d.coverage);
    }
    else
      std::printf("none");
    std::printf(" (%.0f ms; refused: layout %d quality %d large %d motion %d unsolvable %d moves %d screws %d unlosable %d"
                " too easy %d too hard %d; growth: unplaced %d refused %d added %d, %d of them in paths)\n",
                ms, st.layout, st.quality, st.tooLarge, st.motion, st.unsolvable, st.moves, st.screws, st.unlosable,
                st.tooEasy, st.tooHard, st.growUnplaced, st.growRefused, st.grown, st.grownInPaths);
    if (Flag(argc, argv, "--reasons")) {
      std::vector<std::pair<int, std::string>> top;
      for (const auto& [why, n] : st.reasons) top.push_back({n, why});
      std::sort(top.rbegin(), top.rend());
      for (size_t i = 0; i < top.size() && i < 12; ++i) std::printf("   %5d  %s\n", top[i].first, top[i].second.c_str());
      if (!st.placeRefusals.empty()) std::printf("   places tried for grown planks, refused:\n");
      for (const auto& [why, n] : st.placeRefusals) std::printf("   %7d  %s\n", n, why.c_str());
      if (!st.growReasons.empty()) std::printf("   grown boards, refused:\n");
      for (const auto& [why, n] : st.growReasons) std::printf("   %7d  %s\n", n, why.c_str());
    }
    if (g && !render.empty()) {
      StageModel model(g->stage);
      SolverState state = model.Initial();
      for (size_t k = 0; k <= g->solution.size(); ++k) {
        WritePng(RenderStage(model, &state, 30),
                 render + "_" + std::to_string(seed + n) + "_" + std::to_string(k) + ".png");
        if (k < g->solution.size()) model.Apply(state, g->solution[k]);
      }
    }
    if (g && Flag(argc, argv, "--dump")) {
      LevelData l;
      l.stages = {g->stage};
      std::printf("%s\n", SerializeLevel(l).c_str());
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc >= 2 ? argv[1] : "";
  if (command == "set") return Set(argc, argv);
  if (command == "level") return OneLevel(argc, argv);
  if (command == "table") return Table(argc, argv);
  if (command == "probe") return Probe(argc, argv);
  if (command == "render") return Render(argc, argv);
  if (command == "check") return Check(argc, argv);
  std::fprintf(stderr, "usage: levelgen set|level|table|probe ... (see the top of levelgen_main.cpp)\n");
  return 2;
}
