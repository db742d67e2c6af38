// record_sessions: records the sessions that CI replays (tests/data/sessions), by playing the game
// headless through taps. Run it when a change alters the game's course on purpose; the files are
// never edited by hand.
//
//   record_sessions OUT_DIR

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/screw_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "screens/controller/ui_controller.h"
#include "screens/end/ui_complete.h"
#include "startup/loading/loading_graphics.h"
#include "tests/support/session_recording.h"
#include "tutorials/pu_tutorial.h"
#include "tests/support/ui_taps.h"
#include "tools/autoplay/level_runner.h"

namespace {

using testing_support::GameHarness;

// Up to the first board the player can touch, past the loading screen.
bool StartPlaying(GameHarness& game) {
  if (!game.WaitForBoard(1200)) return false;
  return game.StepUntil([&] { return !game.runtime().FindObjectOfType<LoadingGraphics>(); }, 600);
}

// The level-complete page's Next, tapped as a player would once it can be pressed.
bool TapNext(GameHarness& game) {
  // Past the money gift by its no-thanks and leave buttons.
  if (!testing_support::PassMoneyGift(game)) return false;
  engine::Button* next = UIController::GetPage<UIComplete>()->NextButton();
  auto usable = [next] {
    return next && next->gameObject()->ActiveInHierarchy() && next->IsInteractable() &&
           next->GetComponent<engine::RectTransform>()->GetCanvas()->IsVisible() &&
           next->gameObject()->transform().LocalScale().x > 0.99f;
  };
  if (!game.StepUntil(usable, 900)) return false;
  engine::Rect r = next->GetComponent<engine::RectTransform>()->ScreenRect();
  game.Tap({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
  game.Step(2);
  return true;
}

engine::Vec2 Centre(engine::RectTransform* rt) {
  engine::Rect r = rt->ScreenRect();
  return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// A power-up lesson that came up with the level, followed as a player would: the lifted button, then
// a target. Spots of the board are tried from the middle outwards until one takes it.
std::string FollowPowerUpLesson(GameHarness& game) {
  game.Step(static_cast<int>(PUTutorial::START_DELAY * 60) + 10);
  PUTutorial* lesson = PUTutorial::Running();
  if (!lesson) return "";
  engine::RectTransform* button = PUTutorial::ButtonOf(lesson->POWER_UP_TYPE);
  if (!button) return "the lesson's button is missing";
  StageLoader* board = LevelController::GetStageLoader();
  std::vector<engine::Vec3> targets;
  if (lesson->POWER_UP_TYPE == PUType::DestroyPlank && board && !board->Planks.empty())
    targets.push_back(board->Planks.front()->transform()->Position());
  if (lesson->POWER_UP_TYPE == PUType::RemoveScrew && board && !board->Screws.empty())
    targets.push_back(board->Screws.front()->Position());
  for (float r = 0; r <= 4; r += 0.8f)
    for (float a = 0; a < 6.28f; a += 0.785f) targets.push_back({r * std::cos(a), r * std::sin(a), 0});
  for (const engine::Vec3& at : targets) {
    game.Tap(Centre(button));
    game.Step(3);
    if (!lesson->HasTargetStep()) break;
    game.TapWorld(at);
    game.Step(20);
    if (lesson->IsFinished()) break;
  }
  game.Step(30);
  return lesson->IsFinished() ? "" : "the power-up lesson never finished";
}

// Levels 1 to count won in a row: the first-level lesson's move is the win of level 1, and the
// power-up lessons are followed where they come up.
std::string WinLevels(GameHarness& game, int count) {
  for (int n = 1; n <= count; ++n) {
    // A won level leads the flow on to the next one (a power-up announcement read and closed).
    game.WaitForBoard(900);
    if (std::string problem = FollowPowerUpLesson(game); !problem.empty()) return "level " + std::to_string(n) + ": " + problem;
    if (GameController::IsGameActive()) {
      LevelRun run = PlayLevel(game, n, {});
      if (!run.won) return "level " + std::to_string(n) + ": " + run.failure;
    }
    if (!TapNext(game)) return "level " + std::to_string(n) + ": Next never came up";
  }
  return "";
}

std::string FirstLevelsWon(GameHarness& game) {
  if (!StartPlaying(game)) return "the game did not start";
  if (std::string problem = WinLevels(game, 2); !problem.empty()) return problem;
  game.StepUntil([] { return GameController::IsGameActive() && LevelController::IsLevelLoaded(); }, 900);
  LevelRun run = PlayLevel(game, 3, {});
  if (!run.won) return "level 3: " + run.failure;
  game.Step(60);
  return "";
}

std::string LevelLostOnTime(GameHarness& game) {
  if (!StartPlaying(game)) return "the game did not start";
  // The lessons of levels 1 and 2 stop their clocks; level 3 is the first with a running count-down.
  if (std::string problem = WinLevels(game, 2); !problem.empty()) return problem;
  game.StepUntil([] { return GameController::IsGameActive() && LevelController::IsLevelLoaded(); }, 900);
  game.Step(30);
  // One screw lifted and put back where it was, then nothing until the timer runs out.
  StageLoader* board = LevelController::GetStageLoader();
  if (!board || board->Screws.empty()) return "no screw on the board";
  engine::Vec3 at = board->Screws.front()->Position();
  game.TapWorld(at);
  game.Step(30);
  game.TapWorld(at);
  game.Step(30);
  int level = LevelController::DisplayedLevelIndex();
  if (!game.StepUntil([] { return !GameController::IsGameActive(); }, 200 * 60)) return "the timer never ran out";
  if (LevelController::DisplayedLevelIndex() != level) return "the level was won";
  game.Step(90);
  return "";
}

struct Recipe {
  const char* file;
  uint64_t seed;
  std::function<std::string(GameHarness&)> play;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: record_sessions OUT_DIR\n");
    return 2;
  }
  engine::Log::SetLevel(3);
  std::filesystem::create_directories(argv[1]);
  const Recipe recipes[] = {
      {"first_levels_won.json", 1, FirstLevelsWon},
      {"level_lost_on_time.json", 2, LevelLostOnTime},
  };
  int failed = 0;
  for (const Recipe& r : recipes) {
    testing_support::RecordedGame recorded(r.seed);
    std::string problem = recorded.Ok() ? r.play(recorded.game()) : "the game did not start";
    SessionFile session = recorded.Finish();
    std::string path = (std::filesystem::path(argv[1]) / r.file).string();
    if (problem.empty() && !session.Save(path)) problem = "cannot write " + path;
    if (problem.empty())
      std::printf("%s: %d frames, end hash %s\n", path.c_str(), session.Frames(), HashText(session.EndHash()).c_str());
    else
      std::printf("%s: not recorded, %s\n", r.file, problem.c_str());
    failed += !problem.empty();
  }
  return failed == 0 ? 0 : 1;
}
