/*
 * Converts between screen pixels and canvas units and answers how nested canvases sort and show.
 * Scale always comes from the outermost canvas, found by walking up the parents, so nested ones
 * share its units. Canvases list themselves in the UI registry for as long as they live.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/platform/screen.h"
#include "engine/ui/ui_registry.h"

namespace engine {

Canvas::Canvas() {
  auto& reg = UiRegistry::Get();
  creationIndex_ = reg.nextCreationIndex++;
  reg.canvases.push_back(this);
}

Canvas::~Canvas() {
  // Find() may give null here, in which case there is no list left to leave.
  if (auto* reg = UiRegistry::Find()) std::erase(reg->canvases, this);
}

void Canvas::SetReferenceResolution(Vec2 r) {
  // Sizes of zero or less are ignored, as ScaleFactor() divides by them and takes a logarithm.
  if (r.x > 0 && r.y > 0) reference_ = r;
}

bool Canvas::IsRootCanvas() const {
  GameObject* g = gameObject();
  for (GameObject* p = g ? g->Parent() : nullptr; p; p = p->Parent())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::RootCanvas() {
  Canvas* root = this;
  GameObject* g = gameObject();
  for (GameObject* p = g ? g->Parent() : nullptr; p; p = p->Parent())
    if (auto* c = p->GetComponent<Canvas>()) root = c;
  return root;
}

float Canvas::ScaleFactor() const {
  Canvas* root = const_cast<Canvas*>(this)->RootCanvas();
  if (root != this) return root->ScaleFactor();
  float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  float lw = std::log2(w / reference_.x), lh = std::log2(h / reference_.y);
  // Blending logarithms makes opposite ratios cancel out: twice the reference width and half its
  // height, at a match of 0.5, give lw = 1, lh = -1 and a scale of 1.
  return std::exp2(mathf::Lerp(lw, lh, match_));
}

Vec2 Canvas::Size() const {
  float s = ScaleFactor();
  return {Screen::Width() / s, Screen::Height() / s};
}

int Canvas::EffectiveSortOrder() const {
  if (overrideSorting_ || IsRootCanvas()) return sortOrder_;
  GameObject* g = gameObject();
  // Only the nearest canvas above is asked; it climbs further itself unless it overrides sorting
  // or is the root.
  for (GameObject* p = g ? g->Parent() : nullptr; p; p = p->Parent())
    if (auto* c = p->GetComponent<Canvas>()) return c->EffectiveSortOrder();
  return sortOrder_;
}

bool Canvas::IsVisible() const {
  if (!IsActiveAndEnabled()) return false;
  GameObject* g = gameObject();
  for (GameObject* p = g ? g->Parent() : nullptr; p; p = p->Parent())
    if (auto* c = p->GetComponent<Canvas>(); c && !c->Enabled()) return false;
  return true;
}

Vec2 Canvas::ScreenToCanvasPoint(Vec2 screen) const {
  float s = ScaleFactor();
  return {screen.x / s, (Screen::Height() - screen.y) / s};
}

Vec2 Canvas::CanvasToScreenPoint(Vec2 p) const {
  float s = ScaleFactor();
  return {p.x * s, Screen::Height() - p.y * s};
}

}  // namespace engine
