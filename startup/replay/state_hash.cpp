/*
 * Folds the game state into one 64-bit number that the recorder stores after each frame and the
 * player compares. GameStateHash feeds a single hasher in a fixed order: input, save records,
 * board, popup, then the registered hooks. The result depends on order as well as values, so
 * reordering, adding or dropping a value makes earlier recordings differ.
 */
#include "startup/replay/state_hash.h"

#include <map>

#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/physics/rigidbody2d.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/screw_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/flow/level_screens.h"
#include "startup/save/save_controller.h"

namespace {

struct Hooks {
  std::map<std::string, StateHashHook> byName;
};

// The bits are hashed, so q and -q differ although they are the same rotation.
void HashPose(StateHasher& h, const engine::Transform* t) {
  engine::Vec3 p = t->Position();
  engine::Quat q = t->Rotation();
  for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) h.Float(v);
}

void HashSaveRecords(StateHasher& h) {
  SaveStore* store = SaveController::Store();
  if (!store) {
    // No list size is -1, so a missing store differs from an empty one, whose size adds 0.
    h.Int(-1);
    return;
  }
  const GlobalSave& content = store->Content();
  h.Int(static_cast<int64_t>(content.saveObjectsList.size()));
  for (const SavedDataContainer& record : content.saveObjectsList) {
    h.Int(record.hash);
    // A live record may have changed since its JSON was last written.
    h.Text(record.saveObject && record.writer ? record.writer(*record.saveObject) : record.json);
  }
  h.Float(store->GameTime());
  h.Int(std::chrono::duration_cast<std::chrono::nanoseconds>(content.lastExitTime.time_since_epoch()).count());
}

void HashBoard(StateHasher& h) {
  h.Int(LevelController::IsLevelLoaded());
  h.Int(LevelController::DisplayedLevelIndex());
  h.Int(LevelController::StageId());
  h.Int(LevelController::DestroyedPlanksCounter());
  h.Int(GameController::IsGameActive());
  StageLoader* board = LevelController::GetStageLoader();
  if (!board) return;
  for (PlankBehavior* plank : board->Planks) {
    bool active = plank->gameObject()->ActiveSelf();
    h.Int(active);
    // An inactive plank adds only its 0, so where it was left does not matter.
    if (!active) continue;
    HashPose(h, plank->transform());
    if (engine::Rigidbody2D* rb = plank->Rigidbody(); rb && rb->Simulated()) {
      // Two runs can share a pose yet part on the next step; the speeds show it a frame earlier.
      engine::Vec2 v = rb->Velocity();
      h.Float(v.x);
      h.Float(v.y);
      h.Float(rb->AngularVelocity());
    }
  }
  for (ScrewBehavior* screw : board->Screws) {
    bool active = screw->gameObject()->ActiveSelf();
    h.Int(active);
    if (active) HashPose(h, screw->transform());
  }
  h.Int(ScrewBehavior::SelectedScrew() != nullptr);
}

// The input the frame took: a changed input frame shows at that very frame.
void HashInput(StateHasher& h) {
  engine::InputSystem* input = engine::InputSystem::Instance();
  if (!input) return;
  for (const engine::PointerEvent& e : input->FrameEvents()) {
    h.Int(static_cast<int>(e.type));
    h.Float(e.position.x);
    h.Float(e.position.y);
  }
  // A pointer held still may bring no event, so the pressed state goes in too.
  h.Int(input->IsPressed());
}

}  // namespace

void SetStateHashHook(const std::string& name, StateHashHook hook) {
  auto& hooks = engine::Runtime::Current().Static<Hooks>().byName;
  if (hook)
    hooks[name] = std::move(hook);
  else
    hooks.erase(name);
}

uint64_t GameStateHash() {
  StateHasher h;
  HashInput(h);
  HashSaveRecords(h);
  HashBoard(h);
  LevelScreens* screens = GameController::Screens();
  h.Int(screens && screens->IsPopupOpened());
  for (auto& [name, hook] : engine::Runtime::Current().Static<Hooks>().byName) {
    // The name tells apart hooks that add the same values. A hook must not add or remove hooks, as
    // the map is being walked.
    h.Text(name);
    hook(h);
  }
  return h.Value();
}
