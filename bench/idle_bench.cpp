// The game idling on level 1 in a window under Xvfb for 20 s with the software renderer: the share of
// one core it uses (the target is at most 2%) and its resident memory (at most 100 MB). It runs the
// real binary in its own virtual display and reads its counters from /proc.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/render/graphics.h"
#include "tests/support/game_harness.h"

namespace {

// User plus system time of a process so far, in clock ticks.
long long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  // Fields after the command name, which is in parentheses and may hold spaces.
  size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) stime = std::stoll(field);
  }
  return utime + stime;
}

long long ResidentKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (in >> key) {
    if (key == "VmRSS:") {
      long long kb = 0;
      in >> kb;
      return kb;
    }
    std::string skip;
    std::getline(in, skip);
  }
  return -1;
}

}  // namespace

static void BM_IdleWindow_SoftwareRenderer(benchmark::State& state) {
  const std::string game = SCREWS_GAME_BINARY;
  if (!std::filesystem::exists(game) || std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
    state.SkipWithError("needs the game binary and xvfb-run");
    return;
  }
  char dataDir[] = "/tmp/screws-idle-XXXXXX";
  if (!mkdtemp(dataDir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string pidFile = std::string(dataDir) + "/pid";
  for (auto _ : state) {
    pid_t runner = fork();
    if (runner == 0) {
      setenv("SDL_RENDER_DRIVER", "software", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      unsetenv("SDL_VIDEODRIVER");
      std::string script = "\"" + game + "\" --data-dir \"" + dataDir + "\" >/dev/null 2>&1 & echo $! > \"" +
                           pidFile + "\"; wait";
      execlp("xvfb-run", "xvfb-run", "-a", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    pid_t pid = -1;
    for (int i = 0; i < 100 && pid <= 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      std::ifstream in(pidFile);
      in >> pid;
    }
    if (pid <= 0) {
      state.SkipWithError("the game did not start");
      break;
    }
    // Past the loading screen and onto the board of level 1.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    long long before = CpuTicks(pid);
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(20));
    long long after = CpuTicks(pid);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["cpu_%_of_core"] = 100.0 * static_cast<double>(after - before) / sysconf(_SC_CLK_TCK) / seconds;
    state.counters["resident_MB"] = static_cast<double>(ResidentKb(pid)) / 1024.0;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(runner, &status, 0);
  }
  std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_IdleWindow_SoftwareRenderer)->Iterations(1)->Unit(benchmark::kSecond);

// One frame of level 1 as a new player sees it (the lesson's hand moving over the board, the banner
// below), stepped and drawn headless on the virtual clock: the game's own share of an idle frame,
// without the window system's.
static void BM_IdleLevel1_LessonFrame(benchmark::State& state) {
  using testing_support::GameHarness;
  using testing_support::GameHarnessOptions;
  GameHarness game(GameHarnessOptions{.drawEveryFrame = true, .ads = true, .tutorials = true});
  if (!game.WaitForBoard()) {
    state.SkipWithError("level 1 did not start");
    return;
  }
  game.Step(120);
  long long drawn = 0;
  for (auto _ : state) {
    game.Step();
    drawn += game.app().graphics().DrewLastFrame() ? 1 : 0;
  }
  state.counters["drawn_share"] = static_cast<double>(drawn) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IdleLevel1_LessonFrame)->Iterations(3300)->Unit(benchmark::kMicrosecond);
