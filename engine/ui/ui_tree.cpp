/*
 * Decides which canvases are drawn and in what order, then flattens each into a list of nodes that
 * drawing and hit-testing share. Collect sets up the starting state of a canvas and Visit carries
 * it down the tree. DrawAll reads canvases and nodes forwards, bottom to top, and Raycast reads
 * them backwards, so what is drawn last is hit first. Both work in the registry's scratch lists,
 * so neither may run while the other is still going through them.
 */
#include "engine/ui/ui_tree.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_registry.h"

namespace engine {

namespace {

// An object without a raycaster counts as enabled, so it doesn't block hits on its subtree.
bool RaycasterEnabled(const GameObject* g) {
  auto* r = g->GetComponent<GraphicRaycaster>();
  return !r || r->Enabled();
}

// The state is passed by value: what an element changes reaches its descendants but not its
// siblings.
void Visit(GameObject* g, const Canvas* start, UiNode state, const Rect& parentRect, std::vector<UiNode>& out) {
  if (g->IsDestroyed() || !g->ActiveInHierarchy()) return;
  if (auto* c = g->GetComponent<Canvas>(); c && c != start) {
    // A disabled nested canvas hides its whole subtree. One with override sorting has its own
    // entry in DrawOrder, and would be drawn twice if it were also visited here. The start canvas
    // is exempt, or Collect could not begin at it.
    if (!c->Enabled() || c->OverrideSorting()) return;
  }
  if (auto* rt = g->GetComponent<RectTransform>()) {
    state.toScreen = state.toScreen * rt->FrameInParent(parentRect);
    state.localRect = rt->LocalRectIn(parentRect);
  } else {
    state.localRect = parentRect;
  }
  if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->Enabled()) {
    // A group that ignores its parents replaces the inherited values instead of combining with
    // them: alpha 0.5 under an inherited 0.5 gives 0.5 here and 0.25 in the other branch.
    if (cg->IgnoreParentGroups()) {
      state.alpha = cg->Alpha();
      state.interactable = cg->Interactable();
      state.blocksRaycasts = cg->BlocksRaycasts();
    } else {
      state.alpha *= cg->Alpha();
      state.interactable = state.interactable && cg->Interactable();
      state.blocksRaycasts = state.blocksRaycasts && cg->BlocksRaycasts();
    }
  }
  if (!RaycasterEnabled(g)) state.raycastEnabled = false;
  state.object = g;
  // Stored before the children, which puts parents beneath them, and before the mask is applied,
  // so a mask limits its descendants but not its own object's graphics.
  out.push_back(state);
  if (auto* mask = g->GetComponent<RectMask>(); mask && mask->Enabled()) {
    // The clip is an upright screen rectangle, so a rotated mask clips to its bounds. Nested masks
    // can only narrow it.
    Rect r = state.toScreen.Bounds(state.localRect);
    state.clip = state.clipped ? Rect::Intersect(state.clip, r) : r;
    state.clipped = true;
  }
  Rect rect = state.localRect;
  for (int i = 0; i < g->ChildCount(); ++i) Visit(g->GetChild(i), start, state, rect, out);
}

}  // namespace

std::vector<Canvas*> UiTree::DrawOrder() {
  std::vector<Canvas*> list;
  DrawOrder(list);
  return list;
}

void UiTree::DrawOrder(std::vector<Canvas*>& list) {
  list.clear();
  auto* reg = UiRegistry::Find();
  if (!reg) return;
  for (Canvas* c : reg->canvases)
    if (!c->IsDestroyed() && c->IsVisible() && (c->IsRootCanvas() || c->OverrideSorting())) list.push_back(c);
  // Insertion sort: stable like std::stable_sort, without its temporary buffer, and the list is short.
  auto before = [](Canvas* a, Canvas* b) {
    // Equal sort orders fall back to creation order, so the later canvas lies on top.
    if (a->SortOrder() != b->SortOrder()) return a->SortOrder() < b->SortOrder();
    return a->CreationIndex() < b->CreationIndex();
  };
  for (size_t i = 1; i < list.size(); ++i)
    for (size_t j = i; j > 0 && before(list[j], list[j - 1]); --j) std::swap(list[j], list[j - 1]);
}

void UiTree::Collect(Canvas* canvas, std::vector<UiNode>& out) {
  GameObject* g = canvas->gameObject();
  UiNode state;
  float s = canvas->ScaleFactor();
  state.scaleFactor = s;
  // Scales units to pixels and flips y from the bottom edge: with s = 2 and a height of 1080, the
  // point (10, 20) lands on (20, 1040).
  Affine2D canvasToScreen{s, 0, 0, -s, 0, static_cast<float>(Screen::Height())};
  Rect parentRect;
  if (canvas->IsRootCanvas()) {
    Vec2 size = canvas->Size();
    // The root canvas fills the screen whatever its own RectTransform says.
    state.toScreen = canvasToScreen;
    state.localRect = {0, 0, size.x, size.y};
    if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->Enabled()) {
      state.alpha = cg->Alpha();
      state.interactable = cg->Interactable();
      state.blocksRaycasts = cg->BlocksRaycasts();
    }
    state.raycastEnabled = RaycasterEnabled(g);
    state.object = g;
    out.push_back(state);
    Rect rect = state.localRect;
    for (int i = 0; i < g->ChildCount(); ++i) Visit(g->GetChild(i), canvas, state, rect, out);
    return;
  }
  // A nested canvas drawn on its own: inherit placement and group state from above.
  GameObject* parent = g->Parent();
  state.toScreen = canvasToScreen;
  if (parent) {
    if (auto* prt = parent->GetComponent<RectTransform>()) state.toScreen = canvasToScreen * prt->LocalToCanvas();
    state.alpha = CanvasGroup::EffectiveAlpha(parent);
    state.interactable = CanvasGroup::EffectiveInteractable(parent);
    state.blocksRaycasts = CanvasGroup::EffectiveBlocksRaycasts(parent);
    // Visit looks at raycasters from the nested canvas downwards, so those above it have to be
    // checked here.
    for (GameObject* p = parent; p; p = p->Parent())
      if (!RaycasterEnabled(p)) state.raycastEnabled = false;
  }
  parentRect = RectTransform::RectIn(parent);
  Visit(g, canvas, state, parentRect, out);
}

void UiTree::DrawAll(RenderDevice& device) {
  UiRegistry* reg = UiRegistry::Find();
  if (!reg) return;
  std::vector<Canvas*>& order = reg->orderScratch;
  std::vector<UiNode>& nodes = reg->nodeScratch;
  std::vector<Graphic*>& graphics = reg->graphicScratch;
  DrawOrder(order);
  for (Canvas* canvas : order) {
    nodes.clear();
    Collect(canvas, nodes);
    bool clipSet = false;
    for (const UiNode& n : nodes) {
      // Skips just this node, not its subtree: a descendant whose group ignores parent groups can
      // still be visible.
      if (n.alpha <= 0) continue;
      graphics.clear();
      n.object->GetComponents(graphics);
      for (Graphic* gr : graphics) {
        if (!gr->IsActiveAndEnabled()) continue;
        if (n.clipped) {
          device.SetClip(&n.clip);
          clipSet = true;
        } else if (clipSet) {
          device.SetClip(nullptr);
          clipSet = false;
        }
        UiDrawContext ctx{&device, n.toScreen, n.localRect, n.alpha, n.scaleFactor};
        gr->Draw(ctx);
      }
    }
    // Clears the clip so that it doesn't leak into the next canvas or into whatever the device
    // draws afterwards.
    if (clipSet) device.SetClip(nullptr);
  }
}

Graphic* UiTree::Raycast(Vec2 screenPoint) {
  UiRegistry* reg = UiRegistry::Find();
  if (!reg) return nullptr;
  std::vector<Canvas*>& order = reg->orderScratch;
  std::vector<UiNode>& nodes = reg->nodeScratch;
  std::vector<Graphic*>& graphics = reg->graphicScratch;
  DrawOrder(order);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    nodes.clear();
    Collect(*it, nodes);
    for (auto n = nodes.rbegin(); n != nodes.rend(); ++n) {
      // Alpha and interactable are not tested, so a transparent or non-interactable element can
      // still be hit and cover what lies below it.
      if (!n->raycastEnabled || !n->blocksRaycasts) continue;
      if (n->clipped && !n->clip.Contains(screenPoint)) continue;
      // The point is taken back into the local frame, which a frame flattened to zero scale
      // doesn't allow.
      if (!n->toScreen.Invertible()) continue;
      graphics.clear();
      n->object->GetComponents(graphics);
      for (Graphic* gr : graphics) {
        if (!gr->IsActiveAndEnabled() || !gr->RaycastTarget()) continue;
        if (gr->Hit(n->toScreen.Inverse().Apply(screenPoint), n->localRect)) return gr;
      }
    }
  }
  return nullptr;
}

}  // namespace engine
