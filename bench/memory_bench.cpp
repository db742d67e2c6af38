// Resident memory of the game where a player spends time: level 1 of a new player, the home page of a
// returning player, and a returning player in play on the largest shipped stage after the home page and
// the skin store were shown (the target for each is at most 100 MB). Each scene runs in a process of its
// own (this binary started again for that scene alone), so that no scene sees another's heap; the
// figures are the median of three such runs.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/board_scenes.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/heap.h"
#include "engine/render/graphics.h"
#include "engine/render/render_device.h"
#include "engine/render/texture.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/flow/level_save.h"
#include "puzzle/skins/default_skin.h"
#include "puzzle/skins/skin_preview.h"
#include "puzzle/skins/skin_style.h"
#include "screens/controller/ui_controller.h"
#include "screens/menu/ui_main_menu.h"
#include "screens/store/ui_skin_store.h"
#include "tests/support/game_harness.h"

namespace {

using Figures = std::map<std::string, double>;
constexpr double kMb = 1024.0 * 1024.0;
// Set in the process that runs one scene: where it writes its figures.
constexpr const char* kOutEnv = "SCREWS_MEMORY_SCENE_OUT";

long long StatusKb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return std::atoll(line.c_str() + key.size() + 1);
  return -1;
}

// The store's pictures, which the home page starts making on a worker: waited for, as a player who
// stays on the page a while gives them time to be made.
void TakeStorePictures() {
  for (const auto& style : PlankArtStyles()) StorePictures(style.id);
}

// Every skin's art, which the store's opening starts drawing on the worker.
void TakeSkinArt() {
  for (const auto& style : PlankArtStyles()) PlankSkinByStyle(style.id);
}

void ToHomePage(testing_support::GameHarness& game) {
  LevelController::Save()->MaxReachedLevelIndex = std::max(LevelController::Save()->MaxReachedLevelIndex, 1);
  GameController::ReturnToMenu();
  game.StepUntil([] { return UIController::IsDisplayed<UIMainMenu>(); }, 300);
  bench::StepDrawn(game, 60);
  TakeStorePictures();
}

Figures Measure(testing_support::GameHarness& game) {
  Figures f;
  const struct mallinfo2 heap = mallinfo2();
  f["rss_MB"] = static_cast<double>(StatusKb("VmRSS")) / 1024.0;
  f["rss_anon_MB"] = static_cast<double>(StatusKb("RssAnon")) / 1024.0;
  f["rss_file_MB"] = static_cast<double>(StatusKb("RssFile")) / 1024.0;
  f["heap_in_use_MB"] = static_cast<double>(heap.uordblks + heap.hblkhd) / kMb;
  f["heap_free_kept_MB"] = static_cast<double>(heap.fordblks) / kMb;
  const engine::Texture::Memory textures = engine::Texture::LiveMemory();
  f["textures_MB"] = static_cast<double>(textures.straight) / kMb;
  f["textures_premultiplied_MB"] = static_cast<double>(textures.premultiplied) / kMb;
  if (const engine::RenderDevice* device = game.app().graphics().device())
    if (const engine::SpriteCache* cache = device->Prepared())
      f["prepared_sprites_MB"] = static_cast<double>(cache->Bytes()) / kMb;
  if (engine::AudioEngine* audio = engine::AudioEngine::Current())
    f["audio_MB"] = static_cast<double>(audio->DecodedBytes()) / kMb;
  // What handing the allocator's free pages back would give now, and what it costs the frame.
  auto start = std::chrono::steady_clock::now();
  engine::ReturnFreeHeap();
  f["trim_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  f["rss_after_trim_MB"] = static_cast<double>(StatusKb("VmRSS")) / 1024.0;
  return f;
}

// Runs one scene to the moment it is measured.
Figures RunScene(int scene) {
  using testing_support::GameHarness;
  using testing_support::GameHarnessOptions;
  std::unique_ptr<GameHarness> game;
  if (scene == 0) {
    // A new player: level 1 with its lesson, as the game opens it.
    game = std::make_unique<GameHarness>(GameHarnessOptions{.tutorials = true, .storePicturesAhead = true});
    game->WaitForBoard();
  } else if (scene == 1) {
    game = std::make_unique<GameHarness>(GameHarnessOptions{.storePicturesAhead = true});
    game->WaitForBoard();
    ToHomePage(*game);
  } else {
    game = std::make_unique<GameHarness>(
        GameHarnessOptions{.database = testing_support::LargestShippedStage(), .storePicturesAhead = true});
    game->WaitForBoard();
    ToHomePage(*game);
    UISkinStore::Open(nullptr);
    game->StepUntil([] { return UIController::IsDisplayed<UISkinStore>(); }, 120);
    bench::StepDrawn(*game, 30);
    TakeSkinArt();
    bench::StepDrawn(*game, 60);
    UIController::GetPage<UISkinStore>()->CloseButton();
    game->StepUntil([] { return UIController::IsDisplayed<UIMainMenu>(); }, 300);
    bench::StepDrawn(*game, 30);
    GameController::LoadLevel(0, nullptr);
    game->WaitForBoard();
  }
  // The scene idling as a player looks at it: 20 s of frames.
  bench::StepDrawn(*game, 1200);
  return Measure(*game);
}

void WriteFigures(const Figures& f, const std::string& path) {
  std::ofstream out(path);
  for (const auto& [key, value] : f) out << key << ' ' << value << '\n';
}

Figures ReadFigures(const std::string& path) {
  Figures f;
  std::ifstream in(path);
  std::string key;
  double value = 0;
  while (in >> key >> value) f[key] = value;
  return f;
}

// This binary again, for the one scene, with its figures written to a file.
bool RunSceneProcess(const std::string& name, const std::string& out, Figures& figures) {
  pid_t child = fork();
  if (child == 0) {
    setenv(kOutEnv, out.c_str(), 1);
    // The scene's own report would land in the middle of this one's.
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    std::string filter = "--benchmark_filter=^" + name + "$";
    execl("/proc/self/exe", "bench", filter.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return false;
  figures = ReadFigures(out);
  return !figures.empty();
}

}  // namespace

static void BM_ResidentMemory(benchmark::State& state) {
  const int scene = static_cast<int>(state.range(0));
  if (const char* out = std::getenv(kOutEnv)) {
    for (auto _ : state) WriteFigures(RunScene(scene), out);
    return;
  }
  const std::string name = "BM_ResidentMemory/" + std::to_string(scene) + "/iterations:1";
  char dir[] = "/tmp/screws-memory-XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  constexpr int kRuns = 3;
  std::map<std::string, std::vector<double>> runs;
  for (auto _ : state) {
    for (int run = 0; run < kRuns; ++run) {
      Figures f;
      if (!RunSceneProcess(name, std::string(dir) + "/figures", f)) {
        state.SkipWithError("the scene's process failed");
        break;
      }
      for (const auto& [key, value] : f) runs[key].push_back(value);
    }
  }
  std::filesystem::remove_all(dir);
  for (auto& [key, values] : runs) {
    std::sort(values.begin(), values.end());
    state.counters[key] = values[values.size() / 2];
  }
}
// 0: level 1 of a new player; 1: the home page of a returning player; 2: a returning player in play on
// the largest shipped stage after the home page and the skin store.
BENCHMARK(BM_ResidentMemory)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kSecond);
