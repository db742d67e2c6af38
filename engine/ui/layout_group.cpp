/*
 * Places active children that have a RectTransform one after another along the axis, rewriting
 * their anchors, pivot and position but reading their size from SizeDelta. A row needs
 * ContentLength first to centre itself; a column simply runs down from the top.
 */
#include "engine/ui/layout_group.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
template <class F>
void ForEachLaidOut(const GameObject* g, F&& f) {
  for (int i = 0; i < g->ChildCount(); ++i) {
    GameObject* c = g->GetChild(i);
    if (!c || !c->ActiveSelf()) continue;
    if (auto* rt = c->GetComponent<RectTransform>()) f(*rt);
  }
}
}  // namespace

float LayoutGroup::ContentLength() const {
  bool horizontal = axis == Axis::Horizontal;
  float length = horizontal ? paddingLeft + paddingRight : paddingTop + paddingBottom;
  int n = 0;
  ForEachLaidOut(gameObject(), [&](RectTransform& rt) {
    length += horizontal ? rt.SizeDelta().x : rt.SizeDelta().y;
    ++n;
  });
  if (n > 1) length += spacing * static_cast<float>(n - 1);
  return length;
}

void LayoutGroup::Layout() {
  if (axis == Axis::Horizontal) {
    // Children 100 and 50 wide with spacing 10 and no padding take 160, so x starts at -80 and the
    // centres land at -30 and 55.
    float x = -ContentLength() * 0.5f + paddingLeft;
    float y = (paddingBottom - paddingTop) * 0.5f;
    ForEachLaidOut(gameObject(), [&](RectTransform& rt) {
      float w = rt.SizeDelta().x;
      rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
      rt.SetPivot({0.5f, 0.5f});
      rt.SetAnchoredPosition({x + w * 0.5f, y});
      x += w + spacing;
    });
    return;
  }
  float y = -paddingTop;
  float x = (paddingLeft - paddingRight) * 0.5f;
  ForEachLaidOut(gameObject(), [&](RectTransform& rt) {
    float h = rt.SizeDelta().y;
    // With point anchors, SizeDelta is the child's actual size.
    rt.SetAnchors({0.5f, 1}, {0.5f, 1});
    rt.SetPivot({0.5f, 1});
    rt.SetAnchoredPosition({x, y});
    y -= h + spacing;
  });
}

}  // namespace engine
