/*
 * Measures a UI target relative to the canvas centre, fits a round or rectangular hole to it and
 * writes that hole to the mask material. The short Guide sets the final size at once. The long one
 * calls it first, then stores an enlarged start size, which Update brings down to the final one
 * through StepScaling.
 */
#include "tutorials/guides/guide_shapes.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

void GuideBase::Guide(engine::Canvas* canvas, engine::RectTransform* t, float margin) {
  if (auto* image = gameObject()->GetComponent<GuideMaskImage>()) material = image->material;
  target = t;
  marginSize = margin;
  if (!t) return;
  // Canvas points (origin bottom-left) to the canvas rectangle's local frame (origin at its centre).
  engine::Vec2 half = canvas ? canvas->RootCanvas()->Size() * 0.5f : engine::Vec2{};
  auto corners = t->CanvasCorners();
  for (int i = 0; i < 4; ++i) targetCorners[i] = engine::Vec3(corners[i] - half, 0);
  center = {targetCorners[0].x + (targetCorners[3].x - targetCorners[0].x) / 2,
            targetCorners[0].y + (targetCorners[1].y - targetCorners[0].y) / 2, center.z};
  if (material) material->SetVector("_Center", center.x, center.y, center.z, 0);
}

// The timer is a fraction of the duration; a duration of zero or less finishes on the first step.
// The last step clears isScaling but still returns 1, so the caller writes the exact final size
// before later calls return -1.
float GuideBase::StepScaling() {
  if (!isScaling) return -1;
  timer += time > 0 ? engine::Time::DeltaTime() / time : 1;
  if (timer >= 1) {
    timer = 1;
    isScaling = false;
  }
  return engine::mathf::Clamp(timer, 0, 1);
}

void CircleGuide::Guide(engine::Canvas* canvas, engine::RectTransform* t, float margin) {
  GuideBase::Guide(canvas, t, margin);
  // Half the diagonal reaches the target's corners: half extents 30 and 40 with margin 10 give 50
  // + 10 = 60.
  r = std::sqrt(HalfWidth() * HalfWidth() + HalfHeight() * HalfHeight()) + margin;
  if (material) {
    material->shape = eGuideType::Circle;
    material->SetFloat("_Slider", r);
  }
}

void CircleGuide::Guide(engine::Canvas* canvas, engine::RectTransform* t, float scale, float margin, float duration) {
  Guide(canvas, t, margin);
  scaleR = r * scale;
  if (material) material->SetFloat("_Slider", scaleR);
  time = duration;
  isScaling = true;
  timer = 0;
}

void CircleGuide::Update() {
  float p = StepScaling();
  // With r = 60 and scale 3 the radius starts at 180 and is 120 at p = 0.5.
  if (p >= 0 && material) material->SetFloat("_Slider", scaleR + p * (r - scaleR));
}

void RectGuide::Guide(engine::Canvas* canvas, engine::RectTransform* t, float margin) {
  GuideBase::Guide(canvas, t, margin);
  // The margin widens each half extent, so the whole hole grows by twice the margin.
  width = HalfWidth() + margin;
  height = HalfHeight() + margin;
  if (material) {
    material->shape = eGuideType::Rect;
    material->SetFloat("_SliderX", width);
    material->SetFloat("_SliderY", height);
  }
}

void RectGuide::Guide(engine::Canvas* canvas, engine::RectTransform* t, float scale, float margin, float duration) {
  Guide(canvas, t, margin);
  scalewidth = width * scale;
  scaleheight = height * scale;
  if (material) {
    material->SetFloat("_SliderX", scalewidth);
    material->SetFloat("_SliderY", scaleheight);
  }
  time = duration;
  isScaling = true;
  timer = 0;
}

void RectGuide::Update() {
  float p = StepScaling();
  if (p < 0 || !material) return;
  material->SetFloat("_SliderX", scalewidth + p * (width - scalewidth));
  material->SetFloat("_SliderY", scaleheight + p * (height - scaleheight));
}
