/*
 * Turns a press into one board action. Update checks the input gates and passes the pointer
 * position to HandlePress, which tries 3D colliders first and then collects the 2D clickables
 * under the point, sorted by depth. A base hole near the bottom of that list leads to a second,
 * circular query that decides between a click, a screw move and a refusal. The overlap helpers
 * also serve the no-more-moves watch.
 */
#include "puzzle/input/raycast_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics3d.h"
#include "engine/physics/sphere_collider3d.h"
#include "engine/input/input_action.h"
#include "engine/render/camera.h"
#include "powerups/pu_controller.h"
#include "puzzle/board/base_hole_behavior.h"
#include "puzzle/board/clickable_object.h"
#include "puzzle/board/hole_behavior.h"
#include "puzzle/board/screw_behavior.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/input/input_controller.h"

using namespace engine;

namespace {
struct RaycastState {
  bool isActive = false;
  Event<> onInputActivated;
  std::vector<Collider2D*> overlapHits;
};
RaycastState& CurrentRaycastState() { return Runtime::Current().Static<RaycastState>(); }

// Looks only at the object's own components, not at parents or children, and skips those already
// destroyed.
IClickableObject* ClickableOn(GameObject* g) {
  for (auto& c : g->Components())
    if (!c->IsDestroyed())
      if (auto* clickable = dynamic_cast<IClickableObject*>(c.get())) return clickable;
  return nullptr;
}

// Depths closer than 0.01 compare equal; the small bias keeps float error (0.03 - 0.02 = 0.0099..)
// from merging neighbouring layers.
int DepthOrder(const IClickableObject* a, const IClickableObject* b) {
  float d = (a->Position().z - b->Position().z) * 100.0f;
  // A gap of 0.0099999 scales to 0.99999, and the bias lifts it past 1, so it still counts as a
  // separate layer. A gap of 0.005 gives about 0.5 and truncates to 0, a tie.
  return static_cast<int>(d + (d >= 0 ? 1e-3f : -1e-3f));
}

// Ties (a plank hole and its plank) go by raw depth, so the hole comes first on every run.
void SortByDepth(std::vector<IClickableObject*>& list) {
  std::sort(list.begin(), list.end(), [](const IClickableObject* a, const IClickableObject* b) {
    int order = DepthOrder(a, b);
    if (order != 0) return order < 0;
    return a->Position().z < b->Position().z;
  });
}
}  // namespace

void RaycastController::Init() {
  CurrentRaycastState().isActive = true;
  CurrentRaycastState().overlapHits.reserve(32);
  colliders_.reserve(32);
  clickables_.reserve(32);
  around_.reserve(32);
}

void RaycastController::Enable() {
  CurrentRaycastState().isActive = true;
  CurrentRaycastState().onInputActivated.Invoke();
}

void RaycastController::Disable() { CurrentRaycastState().isActive = false; }
bool RaycastController::IsActive() { return CurrentRaycastState().isActive; }
Event<>& RaycastController::OnInputActivated() { return CurrentRaycastState().onInputActivated; }

void RaycastController::ProcessRaycastColliders2D(const std::vector<Collider2D*>& colliders,
                                                  std::vector<IClickableObject*>& out) {
  out.clear();
  for (Collider2D* c : colliders) {
    if (!c) continue;
    if (IClickableObject* clickable = ClickableOn(c->gameObject()))
      if (std::find(out.begin(), out.end(), clickable) == out.end()) out.push_back(clickable);
  }
  SortByDepth(out);
}

void RaycastController::HasOverlapCircle2D(Vec2 point, float radius, uint32_t mask, std::vector<IClickableObject*>& out) {
  // The hit buffer is shared and overwritten by each query; only the contents of out belong to the
  // caller.
  auto& hits = CurrentRaycastState().overlapHits;
  Physics2D::OverlapCircle(point, radius, mask, hits);
  ProcessRaycastColliders2D(hits, out);
}

void RaycastController::Update() {
  if (!CurrentRaycastState().isActive || !LevelController::IsRaycastEnabled() || !LevelController::IsLevelLoaded()) return;
  if (LevelScreens* s = GameController::Screens(); s && s->IsPopupOpened()) return;
  InputAction* click = InputController::ClickAction();
  if (!click || !click->WasPressedThisFrame()) return;
  HandlePress(InputController::MousePosition());
}

void RaycastController::HandlePress(Vec2 screenPosition) {
  Camera* cam = Camera::Main();
  if (!cam) return;
  Vec3 world = cam->ScreenToWorldPoint(screenPosition);
  Vec3 origin{world.x, world.y, cam->transform()->Position().z};
  RaycastHit3D hit;
  if (Physics3D::Raycast(origin, {0, 0, 1}, hit)) {
    if (IClickableObject* clickable = ClickableOn(hit.collider->gameObject())) HandleClickable(clickable, hit.point);
    // A 3D hit ends the press even when its object has no clickable, so nothing behind it in 2D
    // reacts.
    return;
  }
  Physics2D::OverlapPoint(world.xy(), kAllLayers, colliders_);
  ProcessRaycastColliders2D(colliders_, clickables_);
  if (clickables_.empty()) return;
  Vec3 at{world.x, world.y, 0};
  if (clickables_.size() >= 2) {
    // The list runs from topmost to deepest, so this is the entry just above the deepest: index 2
    // of 4.
    if (auto* baseHole = dynamic_cast<BaseHoleBehavior*>(clickables_[clickables_.size() - 2])) {
      // Queries around the hole's centre instead of the tapped point, so a tap near the rim is
      // judged by everything that overlaps the hole.
      HasOverlapCircle2D(baseHole->Position().xy(), baseHole->PhysicsRadius(), kAllLayers, around_);
      if (around_.empty()) return;
      // With no screw selected there is nothing to move, so the topmost object around the hole
      // gets the tap.
      if (!ScrewBehavior::SelectedScrew()) {
        HandleClickable(around_.front(), at);
      } else if (dynamic_cast<HoleBehavior*>(around_.front())) {
        LevelController::ProcessClick(around_);
      } else {
        // A plank without a hole there covers it: the screw cannot go in.
        ScrewBehavior::SelectedScrew()->RefuseHole();
      }
      return;
    }
  }
  HandleClickable(clickables_.front(), at);
}

void RaycastController::HandleClickable(IClickableObject* clickable, Vec3 position) {
  // A selected power-up takes the tap instead.
  if (PUController::SelectedPU())
    PUController::ApplyToElement(clickable, position);
  else
    clickable->OnObjectClicked(position);
}
