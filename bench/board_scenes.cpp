/*
 * Sets up and drives a real game for the benchmarks. LargestStageGame returns a harness with the
 * board up; the other helpers then step it, play the solver's moves by tapping holes, or bring it
 * to rest or into a swing. They reach the board through LevelController, so a game must be running
 * when they are called.
 */
#include "bench/board_scenes.h"

#include <cmath>

#include "engine/physics/rigidbody2d.h"
#include "engine/render/graphics.h"
#include "puzzle/board/base_hole_behavior.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/level_controller.h"
#include "tests/support/save_fixtures.h"
#include "tools/levelkit/solver.h"

namespace bench {

using testing_support::GameHarness;

const std::string& IdleReportSettings() {
  // Declared before path, so the directory exists when the file is written, once, and is destroyed
  // after it at exit.
  static save_fixtures::TempDir dir;
  static const std::string path = [] {
    std::string p = dir.File("report.json");
    save_fixtures::WriteFile(p, R"({"reportTimeInterval": 1000000})");
    return p;
  }();
  return path;
}

std::unique_ptr<GameHarness> LargestStageGame(bool drawEveryFrame, bool reportsIdle) {
  auto game = std::make_unique<GameHarness>(
      testing_support::GameHarnessOptions{.database = testing_support::LargestShippedStage(),
                                          .drawEveryFrame = drawEveryFrame,
                                          .reportSettings = reportsIdle ? IdleReportSettings() : std::string()});
  game->WaitForBoard();
  return game;
}

void Settle(GameHarness& game) {
  game.Step(240);
  game.WaitForRest();
}

std::vector<levelkit::ScrewMove> SolverMoves() {
  const StageData* stage = LevelController::Stage();
  if (!stage) return {};
  return levelkit::Solve(*stage).moves;
}

// The move's ends are indices into BaseHoles; with 10 holes, an index of 10 or -1 makes the whole
// move a no-op. The steps after each tap let the game act on it before the next input.
void PlayMove(GameHarness& game, levelkit::ScrewMove move) {
  auto& holes = LevelController::GetStageLoader()->BaseHoles;
  if (move.from < 0 || move.to < 0 || move.from >= static_cast<int>(holes.size()) ||
      move.to >= static_cast<int>(holes.size()))
    return;
  game.TapWorld(holes[move.from]->Position());
  game.Step(4);
  game.TapWorld(holes[move.to]->Position());
  game.Step(24);
}

bool AnyPlankSwinging() {
  for (PlankBehavior* p : LevelController::GetStageLoader()->Planks) {
    engine::Rigidbody2D* rb = p->Rigidbody();
    // The sign is only the direction of turning: -25 counts as swinging, exactly 20 does not.
    if (p->gameObject()->ActiveSelf() && rb && rb->IsAwake() && std::fabs(rb->AngularVelocity()) > 20.0f) return true;
  }
  return false;
}

// Stops at the first move that sets a plank swinging within 30 steps and leaves it in motion. The
// moves played until then stay on the board, also when the result is false.
bool StartSwing(GameHarness& game) {
  for (levelkit::ScrewMove move : SolverMoves()) {
    PlayMove(game, move);
    if (game.StepUntil(AnyPlankSwinging, 30)) return true;
    game.WaitForRest();
  }
  return false;
}

void StepDrawn(testing_support::GameHarness& game, int frames) {
  for (int i = 0; i < frames; ++i) {
    game.Step();
    game.app().graphics().Render();
  }
}

}  // namespace bench
