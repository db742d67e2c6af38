/*
 * Assembles a stage in an order in which each step needs the one before. Base holes and planks
 * come first, then the collision rules between planks, then the screws, which look for holes by
 * position. A delayed call restores the physics step, starts the planks and makes the screws
 * tappable. UnloadStage hands everything back and empties the lists, which hold the live board for
 * the rest of the game.
 */
#include "puzzle/board/stage_loader.h"

#include <algorithm>

#include "engine/core/heap.h"
#include "engine/core/runtime.h"
#include "puzzle/board/base_behavior.h"
#include "puzzle/board/base_hole_behavior.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/screw_behavior.h"
#include "puzzle/skins/skins_manager.h"

using namespace engine;

namespace {
// No physics step may run while the board is assembled.
constexpr float kAssemblyFixedStep = 10.0f;
constexpr float kPhysicsStartDelay = 0.2f;
}  // namespace

StageLoader::StageLoader(SkinsManager& skins) : skins_(skins) {
  BaseHoles.reserve(64);
  Planks.reserve(64);
  Screws.reserve(64);
  order_.reserve(64);
}

StageLoader::~StageLoader() {
  // The delayed call captures this and must not run after the loader is gone.
  if (pendingStart_) pendingStart_->Kill();
}

void StageLoader::LoadStage(const StageData& stage) {
  if (pendingStart_ && pendingStart_->IsActive()) {
    // The earlier load's remembered step stays in force; its start must not touch this board.
    pendingStart_->Kill();
  } else {
    // Read only when no start is pending; otherwise the value would be the 10 s assembly step, and
    // physics would keep it after the start.
    rememberedFixedStep_ = Time::FixedDeltaTime();
  }
  Time::SetFixedDeltaTime(kAssemblyFixedStep);

  BaseHoles.clear();
  Planks.clear();
  Screws.clear();

  for (const HoleData& h : stage.holePositions) {
    BaseHoleBehavior* hole = skins_.GetBaseHole();
    if (!hole) continue;
    hole->Init(h);
    BaseHoles.push_back(hole);
  }

  // Planks go in by layer, lowest first; the authored record itself is left untouched.
  order_.clear();
  for (int i = 0; i < static_cast<int>(stage.planksData.size()); ++i) order_.push_back(i);
  // Sorts indices instead of records: layers 2, 0, 1 give the order 1, 2, 0, and the planks then
  // get ids 0, 1, 2 from the lowest layer up.
  std::sort(order_.begin(), order_.end(), [&](int a, int b) {
    return stage.planksData[a].plankLayer < stage.planksData[b].plankLayer;
  });
  for (int id = 0; id < static_cast<int>(order_.size()); ++id) {
    const PlankLevelData& record = stage.planksData[order_[id]];
    PlankBehavior* plank = skins_.GetPlank(record.plankType);
    if (!plank) continue;
    plank->Init(record, id);
    plank->SetPlankSprite(skins_);
    plank->SetHoles(record.screwsPositions, skins_);
    Planks.push_back(plank);
  }

  for (size_t i = 0; i < Planks.size(); ++i) {
    // Starting at i + 1 visits each pair once: three planks give (0,1), (0,2) and (1,2). Planks on
    // the same layer collide, others pass over each other.
    for (size_t j = i + 1; j < Planks.size(); ++j) {
      if (Planks[i]->Layer() == Planks[j]->Layer())
        Planks[i]->CollideWithPlank(Planks[j]);
      else
        Planks[i]->IgnorePlank(Planks[j]);
    }
  }

  for (const HoleData& h : stage.holePositions) {
    if (!h.hasScrew) continue;
    ScrewBehavior* screw = skins_.GetScrew();
    if (!screw) continue;
    screw->transform()->SetPosition({h.position.x, h.position.y, 0});
    // Needs the full lists of holes and planks, since the screw pins whatever it finds at its
    // position.
    screw->Init(BaseHoles, Planks);
    Screws.push_back(screw);
  }

  // Comes after the screws' Init, which settles the holes that are pinned.
  for (PlankBehavior* plank : Planks) {
    plank->EnableColliders();
    plank->ApplyPinnedBodyType();
  }

  baseBoard = skins_.GetBase();
  if (baseBoard) baseBoard->transform()->SetPosition({0, 0, 1});

  pendingStart_ = Tween::DelayedCall(kPhysicsStartDelay, [this] {
    Time::SetFixedDeltaTime(rememberedFixedStep_);
    for (PlankBehavior* plank : Planks) plank->StartSimulation();
    for (ScrewBehavior* screw : Screws) screw->EnableCollider();
    pendingStart_.reset();
  });

  PlankBehavior::PrewarmDiscardEffects(static_cast<int>(Planks.size()));
  // Building a stage frees what the last one left behind.
  engine::ReturnFreeHeapSoon();

  stageLoaded = true;
  if (onStageStarted) onStageStarted();
}

void StageLoader::UnloadStage(bool withParticle) {
  if (!stageLoaded) return;
  // Planks that have already left the board are skipped, so they are not discarded a second time.
  for (PlankBehavior* plank : Planks)
    if (!plank->IsDestroyed() && plank->gameObject()->ActiveSelf()) plank->Discard(withParticle);
  for (BaseHoleBehavior* hole : BaseHoles) hole->Discard();
  // Done while the screws are still active, so Deselected listeners are told before the selection
  // goes away.
  if (ScrewBehavior* selected = ScrewBehavior::SelectedScrew()) selected->Deselect();
  for (ScrewBehavior* screw : Screws) screw->Discard();
  if (baseBoard) baseBoard->Discard();
  baseBoard = nullptr;
  BaseHoles.clear();
  Planks.clear();
  Screws.clear();
  stageLoaded = false;
}

BaseHoleBehavior* StageLoader::PlaceAdditionalBaseHole(float x, float y) {
  HoleData record{{x, y, 0}, false};
  BaseHoleBehavior* hole = skins_.GetBaseHole();
  if (!hole) return nullptr;
  hole->Init(record);
  // Being in the list also means that UnloadStage discards it with the others. The result is null
  // when the skin gives no hole.
  BaseHoles.push_back(hole);
  return hole;
}
