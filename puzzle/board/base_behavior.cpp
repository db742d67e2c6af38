/*
 * Finds the board's box collider once, on Awake, and keeps it for BoxCollider().
 */
#include "puzzle/board/base_behavior.h"

#include "engine/physics/physics.h"

void BaseBehavior::Awake() { boxCollider_ = GetComponent<engine::BoxCollider2D>(); }
