/*
 * Paints the dark overlay with a rectangular or circular opening and decides which touches it
 * takes. Draw reads the opening's shape, centre and size from the material, and without a material
 * it fills the whole frame. Hit does not use the drawn opening: it asks the GuideController on the
 * same object, which tests the point against the target itself.
 */
#include "tutorials/guides/guide_mask.h"

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tutorials/guides/guide_controller.h"

void GuideMaskMaterial::SetVector(const std::string& name, float x, float y, float z, float w) {
  if (name != "_Center") return;
  vectors[0] = x, vectors[1] = y, vectors[2] = z, vectors[3] = w;
}

engine::Vec2 GuideMaskImage::HoleCenter(const engine::Rect& localRect) const {
  // Canvas-local units are centred on the canvas; this frame's centre is the local rect's centre.
  engine::Vec2 mid{localRect.x + localRect.width / 2, localRect.y + localRect.height / 2};
  // In a frame from 0,0 to 1080,1920 the middle is 540,960, so a material centre of 100,-200 puts
  // the opening at 640,760.
  return mid + (material ? material->Center() : engine::Vec2{});
}

void GuideMaskImage::Draw(const engine::UiDrawContext& ctx) {
  engine::Color c = DrawColor() * (material ? material->color : engine::Color{0, 0, 0, 0.7f});
  c.a *= ctx.alpha;
  const engine::Rect& r = ctx.localRect;
  if (!material) {
    ctx.FillRect(r, c);
    return;
  }
  engine::Vec2 o = HoleCenter(r);
  if (material->shape == eGuideType::Rect) {
    float hx = std::max(0.0f, material->GetFloat("_SliderX")), hy = std::max(0.0f, material->GetFloat("_SliderY"));
    // The slider values are half sizes. Clamping the edges to the frame keeps the bands from
    // getting a negative size when the opening lies partly or wholly outside.
    float x0 = std::clamp(o.x - hx, r.xMin(), r.xMax()), x1 = std::clamp(o.x + hx, r.xMin(), r.xMax());
    float y0 = std::clamp(o.y - hy, r.yMin(), r.yMax()), y1 = std::clamp(o.y + hy, r.yMin(), r.yMax());
    // Four bands around the hole.
    ctx.FillRect(engine::Rect::MinMax(r.xMin(), r.yMin(), r.xMax(), y0), c);
    // The upper and lower bands take the full width and the side bands only the height between
    // them. Nothing overlaps, which would show as darker patches in a translucent colour.
    ctx.FillRect(engine::Rect::MinMax(r.xMin(), y1, r.xMax(), r.yMax()), c);
    ctx.FillRect(engine::Rect::MinMax(r.xMin(), y0, x0, y1), c);
    ctx.FillRect(engine::Rect::MinMax(x1, y0, r.xMax(), y1), c);
    return;
  }
  // Circle: a ring of quads from the circle out to the screen's edge (the farthest corner).
  float radius = std::max(0.0f, material->GetFloat("_Slider"));
  float far = 0;
  for (engine::Vec2 corner : {engine::Vec2{r.xMin(), r.yMin()}, engine::Vec2{r.xMax(), r.yMin()},
                              engine::Vec2{r.xMin(), r.yMax()}, engine::Vec2{r.xMax(), r.yMax()}})
    far = std::max(far, (corner - o).Length());
  // An opening that reaches the farthest corner leaves nothing to cover.
  if (radius >= far) return;
  // Segments sized to the radius on screen keep the edge smooth.
  int segments = std::clamp(static_cast<int>(radius * ctx.scaleFactor / 3), 48, 256);
  // The outer edge is a polygon whose sides dip inside its radius, so it is pushed past the
  // farthest corner to leave no gap there.
  float outer = far * 1.5f;
  std::vector<engine::Vertex> v;
  std::vector<int> idx;
  v.reserve(static_cast<size_t>(segments) * 2);
  idx.reserve(static_cast<size_t>(segments) * 6);
  for (int i = 0; i < segments; ++i) {
    float a = 2 * engine::kPi * i / segments;
    engine::Vec2 dir{std::cos(a), std::sin(a)};
    v.push_back({o + dir * radius, c, {}});
    v.push_back({o + dir * outer, c, {}});
  }
  for (int i = 0; i < segments; ++i) {
    // Each segment owns an inner vertex at 2i and an outer one after it. The modulo joins the last
    // segment to the first: with 48 segments, i 47 gives a 94 and b 0.
    int a = 2 * i, b = 2 * ((i + 1) % segments);
    idx.insert(idx.end(), {a, a + 1, b, b, a + 1, b + 1});
  }
  ctx.DrawGeometry(nullptr, std::move(v), idx);
}

bool GuideMaskImage::Hit(engine::Vec2 localPoint, const engine::Rect& localRect) const {
  if (!localRect.Contains(localPoint)) return false;
  auto* controller = gameObject()->GetComponent<GuideController>();
  auto* rt = gameObject()->GetComponent<engine::RectTransform>();
  // Without a controller or transform to ask, the overlay takes any touch within its frame.
  if (!controller || !rt) return true;
  // The controller expects screen coordinates, so the local point is converted first.
  return controller->IsRaycastLocationValid(rt->LocalToScreen().Apply(localPoint));
}
