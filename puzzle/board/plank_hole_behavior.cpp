/*
 * Ties one hole of a plank to the screw that sits in it. Init takes the plank, colours the rim,
 * cuts the sprite and leaves the hinge off. ActivateJoint makes the plank ignore the screw's
 * collider and switches the hinge on; DisableJoint undoes both. Discard runs the same release
 * before the hole goes back to the pool container.
 */
#include "puzzle/board/plank_hole_behavior.h"

#include "engine/render/sprite_renderer.h"
#include "framework/pools/pool_manager.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/screw_joint_behavior.h"
#include "puzzle/level/plank_shapes.h"

using namespace engine;

void PlankHoleBehavior::Awake() {
  HoleBehavior::Awake();
  if (!outlineSprite) outlineSprite = GetComponent<SpriteRenderer>();
  jointBehavior = GetComponent<ScrewJointBehavior>();
  if (jointBehavior) {
    // Init makes the anchor and hinge; before it, DisableSimulation would return without doing
    // anything.
    jointBehavior->Init();
    jointBehavior->DisableSimulation();
  }
}

void PlankHoleBehavior::Init(PlankBehavior* p) {
  plank = p;
  if (outlineSprite) {
    outlineSprite->SetColor(plank->Color());
    outlineSprite->SetSortingOrder(plank->SortingOrder() + 1);
  }
  // The cut-out belongs to the plank's own sprite, so it never cuts another plank.
  if (SpriteRenderer* sr = plank->SpriteRenderer()) sr->AddCutout(transform()->LocalPosition().xy(), kPlankHoleRadius);
  if (jointBehavior) jointBehavior->SetConnectedBody(plank->Rigidbody());
  DisableJoint(nullptr, false);
}

void PlankHoleBehavior::ActivateJoint(Collider2D* screwCollider, Vec3 screwPosition) {
  plank->IgnoreCollider(screwCollider);
  pinnedBy_ = screwCollider;
  // The plank hears of the target before the hinge goes live, because EnableSimulation puts the
  // anchor wherever the hole is at that moment. The hole keeps its own z.
  plank->OnHoleAboutToBeSnapped(this, {screwPosition.x, screwPosition.y, Position().z});
  if (jointBehavior) jointBehavior->EnableSimulation();
  isActive = true;
}

void PlankHoleBehavior::DisableJoint(Collider2D* screwCollider, bool tellPlank) {
  if (jointBehavior) jointBehavior->DisableSimulation();
  if (plank) {
    if (screwCollider) plank->StopIgnoringCollider(screwCollider);
    // Covers a call with null or with another collider; when both are the same, it is released
    // just once.
    if (Collider2D* held = pinnedBy_.get(); held && held != screwCollider) plank->StopIgnoringCollider(held);
  }
  pinnedBy_ = nullptr;
  isActive = false;
  if (tellPlank && plank) plank->OnHoleUnscrewed();
}

void PlankHoleBehavior::Discard() {
  // Must come before plank is cleared, since the release goes through the plank.
  DisableJoint(nullptr, false);
  plank = nullptr;
  transform()->SetParent(&PoolManager::DefaultContainer()->transform(), false);
  gameObject()->SetActive(false);
}
