/*
 * Plays the level on the board stage by stage, through taps at its holes. Before each move the
 * live planks and screws are read back into the solver's terms, and the solver names one screw to
 * move. Its hole and the target hole are tapped, then the board comes to rest before it is read
 * again, so no move relies on where the physics was expected to go. The first failure ends the run
 * and is kept as text in the result.
 */
#include "tools/autoplay/level_runner.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "puzzle/board/base_hole_behavior.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/plank_hole_behavior.h"
#include "puzzle/board/screw_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/level/board_geometry.h"
#include "tools/levelkit/solver.h"

using namespace engine;

namespace {

StageLoader& Board() { return *LevelController::GetStageLoader(); }

// Holes are matched by position, within kHoleMatchDistance; -1 means that none is that near.
int BaseHoleIndexAt(Vec2 at) {
  auto& holes = Board().BaseHoles;
  for (int i = 0; i < static_cast<int>(holes.size()); ++i)
    if (Vec2::Distance(holes[i]->Position().xy(), at) <= kHoleMatchDistance) return i;
  return -1;
}

// The stage order index of a live plank (the board sorts planks by layer).
int StageIndexOf(const StageData& stage, const PlankBehavior* plank) {
  const PlankLevelData* data = plank->Data();
  if (!data) return -1;
  for (int i = 0; i < static_cast<int>(stage.planksData.size()); ++i)
    if (stage.planksData[i] == *data) return i;
  return -1;
}

// Planks are listed in the stage's order and pins as plank and hole indices, since the solver
// knows the board only by those numbers.
levelkit::LiveBoard ReadBoard(const StageData& stage) {
  levelkit::LiveBoard live;
  // Every plank starts as gone, so one that is no longer on the board stays so.
  live.planks.resize(stage.planksData.size(), levelkit::LivePlank{true, {}});
  for (PlankBehavior* plank : Board().Planks) {
    int index = StageIndexOf(stage, plank);
    if (index < 0) continue;
    auto& lp = live.planks[index];
    // A plank on its way out counts as gone even while its object is still active.
    lp.gone = !plank->gameObject()->ActiveSelf() || plank->IsBeingDisabled() || plank->IsFlying();
    Transform* t = plank->transform();
    // The level data's scale: a stretched plank keeps only part of it on its transform.
    const PlankLevelData* data = plank->Data();
    Vec2 scale = data ? Vec2{data->scale.x, data->scale.y} : Vec2{t->LocalScale().x, t->LocalScale().y};
    lp.pose = {t->Position().xy(), t->Rotation().ZDegrees(), scale};
  }
  for (ScrewBehavior* screw : Board().Screws) {
    if (!screw->gameObject()->ActiveSelf()) continue;
    levelkit::LiveScrew ls;
    ls.baseHole = BaseHoleIndexAt(screw->Position().xy());
    for (HoleBehavior* h : screw->ConnectedHoles()) {
      // A screw's connected holes need not all be plank holes; only those that belong to a plank
      // become pins.
      auto* ph = dynamic_cast<PlankHoleBehavior*>(h);
      if (!ph || !ph->Plank()) continue;
      int plank = StageIndexOf(stage, ph->Plank());
      const auto& holes = ph->Plank()->Holes();
      for (int k = 0; k < static_cast<int>(holes.size()); ++k)
        if (holes[k] == ph && plank >= 0) ls.pins.push_back({plank, k});
    }
    live.screws.push_back(ls);
  }
  return live;
}

// The last stage has no next stage id to move on to, so the end of the game counts too. A lost
// game also passes here, which is why PlayLevel checks for the win separately.
bool StageCleared(int stageId) { return LevelController::StageId() != stageId || !GameController::IsGameActive(); }

void Picture(testing_support::GameHarness& game, const RunnerOptions& options, int level, int stage, const char* when) {
  if (options.screenshotDir.empty()) return;
  std::filesystem::create_directories(options.screenshotDir);
  char name[96];
  // Stage 0 of level 12 gives level_012_stage_1_before.png. Every move of a stage uses the same
  // "after" name.
  std::snprintf(name, sizeof(name), "level_%03d_stage_%d_%s.png", level, stage + 1, when);
  game.SaveScreenshot((std::filesystem::path(options.screenshotDir) / name).string());
}

}  // namespace

LevelRun PlayLevel(testing_support::GameHarness& game, int levelNumber, const RunnerOptions& options) {
  LevelRun run;
  int startFrame = Time::FrameCount();
  // Taken before the first tap, because a win moves the displayed index on.
  int displayedBefore = LevelController::DisplayedLevelIndex();
  const LevelData* level = LevelController::Level();
  if (!level) {
    run.failure = "no level on the board";
    return run;
  }
  int stageCount = static_cast<int>(level->stages.size());
  for (int stageId = 0; stageId < stageCount; ++stageId) {
    if (!game.WaitForBoard(900) || LevelController::StageId() != stageId) {
      run.failure = "stage " + std::to_string(stageId + 1) + " never came up";
      break;
    }
    game.WaitForRest(600);
    // A copy, so that plank indices keep their meaning for the solver after the game moves to
    // another stage.
    const StageData stage = *LevelController::Stage();
    std::string where = (level->sourceName.empty() ? std::string("level ") + std::to_string(levelNumber)
                                                    : level->sourceName) +
                        ", stage " + std::to_string(stageId + 1);
    levelkit::StageSolver solver(stage);
    if (!solver.Model().Valid()) {
      run.failure = "beyond the solver's limits (at most " + std::to_string(levelkit::StageModel::kMaxBaseHoles) +
                    " holes and " + std::to_string(levelkit::StageModel::kMaxPlanks) + " planks a stage, " +
                    std::to_string(levelkit::StageModel::kMaxPlankHoles) + " holes a plank): " + where;
      break;
    }
    Picture(game, options, levelNumber, stageId, "before");
    int moves = 0;
    while (!StageCleared(stageId)) {
      if (moves >= options.maxMovesPerStage) {
        run.failure = "stage " + std::to_string(stageId + 1) + " still not cleared after " + std::to_string(moves) + " moves";
        break;
      }
      auto next = solver.NextMove(solver.StateFromLive(ReadBoard(stage)));
      if (!next) {
        // Tell a stage that cannot be won at all from one the physics took somewhere unforeseen.
        levelkit::SolveStatus fromStart = moves == 0 ? solver.SolveFromStart().status : levelkit::SolveStatus::Solved;
        if (fromStart == levelkit::SolveStatus::Unsolvable)
          run.failure = "unsolvable: " + where;
        else if (fromStart == levelkit::SolveStatus::GaveUp)
          run.failure = "the solver gave up (too many states): " + where;
        else
          run.failure = where + ": the solver finds no way on from the live board";
        break;
      }
      auto& holes = Board().BaseHoles;
      // Asked before each of the two taps, as something may come to stand before the board between
      // them. On false the hook has written the failure, which ends the stage.
      if (options.beforeTap && !options.beforeTap(run.failure)) break;
      game.TapWorld(holes[next->from]->Position());
      game.Step(4);
      // The first tap must leave a screw selected, or the second would have nothing to place.
      if (!ScrewBehavior::SelectedScrew()) {
        run.failure = "stage " + std::to_string(stageId + 1) + ": no screw lifted at hole " + std::to_string(next->from);
        break;
      }
      if (options.beforeTap && !options.beforeTap(run.failure)) break;
      game.TapWorld(holes[next->to]->Position());
      game.Step(24);
      ++moves;
      Picture(game, options, levelNumber, stageId, "after");
      // Planks settle, swing out or fall through the catcher before the next look at the board.
      game.WaitForRest(900);
      // A screw still selected after the rest was not taken by the target hole.
      if (ScrewBehavior::SelectedScrew()) {
        run.failure = "stage " + std::to_string(stageId + 1) + ": hole " + std::to_string(next->to) + " refused the screw";
        break;
      }
    }
    // A stage given up on still counts the moves made on it: they tell how far the board got.
    run.moves += moves;
    if (!run.failure.empty()) break;
    run.stages += 1;
  }
  if (run.failure.empty()) {
    // An inactive game alone is no win: from displayed index 11, only 12 counts as won.
    if (!game.StepUntil([] { return !GameController::IsGameActive(); }, 600))
      run.failure = "the level did not end";
    else if (LevelController::DisplayedLevelIndex() != displayedBefore + 1)
      run.failure = "the level ended without a win (time ran out?)";
    else
      run.won = true;
  }
  run.frames = Time::FrameCount() - startFrame;
  return run;
}
