/*
 * Works out a UI object's combined alpha and input gates by walking from it up to the root,
 * skipping disabled groups.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"

namespace engine {

float CanvasGroup::EffectiveAlpha(const GameObject* object) {
  float a = 1;
  for (const GameObject* g = object; g; g = g->Parent())
    if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->Enabled()) {
      a *= cg->alpha_;
      // The ignoring group's own value still counts; only those above it are left out. Alphas of
      // 0.5 here and 0.5 below it give 0.25, whatever the parents hold.
      if (cg->ignoreParentGroups_) break;
    }
  return a;
}

bool CanvasGroup::EffectiveInteractable(const GameObject* object) {
  for (const GameObject* g = object; g; g = g->Parent())
    if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->Enabled()) {
      if (!cg->interactable_) return false;
      if (cg->ignoreParentGroups_) break;
    }
  return true;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject* object) {
  for (const GameObject* g = object; g; g = g->Parent())
    if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->Enabled()) {
      if (!cg->blocksRaycasts_) return false;
      if (cg->ignoreParentGroups_) break;
    }
  return true;
}

}  // namespace engine
