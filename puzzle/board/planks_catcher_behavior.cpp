#include "puzzle/board/planks_catcher_behavior.h"

#include "engine/physics/physics.h"
#include "engine/physics/rigidbody2d.h"
#include "puzzle/board/plank_behavior.h"

void PlanksCatcherBehavior::Catch(engine::Collider2D* other) {
  if (!other) return;
  engine::Rigidbody2D* body = other->AttachedRigidbody();
  if (!body) return;
  auto* plank = body->gameObject()->GetComponent<PlankBehavior>();
  // Enter and leave both arrive; the flag makes sure a plank is counted once.
  if (plank && plank->IsFlying() && !plank->IsBeingDisabled()) plank->Disable();
}
