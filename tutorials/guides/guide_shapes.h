#pragma once
// The two hole shapes of a guide: they measure the target in canvas-local units (origin at the
// canvas centre), write the hole to the mask material and shrink it from a larger start.

#include <array>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "tutorials/guides/guide_mask.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

class GuideBase : public engine::Component {
 public:
  std::shared_ptr<GuideMaskMaterial> material;
  engine::Vec3 center;
  engine::RectTransform* target = nullptr;
  std::array<engine::Vec3, 4> targetCorners{};  // bottom-left, top-left, top-right, bottom-right
  float timer = 0, time = 0;
  bool isScaling = false;
  float marginSize = 0;

  engine::Vec3 Center() const { return center; }
  const std::array<engine::Vec3, 4>& TargetCorners() const { return targetCorners; }
  engine::RectTransform* Target() const { return target; }

  virtual void Guide(engine::Canvas* canvas, engine::RectTransform* target, float marginSize);
  virtual void Guide(engine::Canvas* canvas, engine::RectTransform* target, float scale, float marginSize, float time) {
    (void)canvas, (void)target, (void)scale, (void)marginSize, (void)time;
  }

 protected:
  float HalfWidth() const { return (targetCorners[3].x - targetCorners[0].x) / 2; }
  float HalfHeight() const { return (targetCorners[1].y - targetCorners[0].y) / 2; }
  // Advances the shrink; the progress, or a negative value when not scaling.
  float StepScaling();
};

class CircleGuide : public GuideBase {
 public:
  float r = 0;
  float scaleR = 0;

  void Guide(engine::Canvas* canvas, engine::RectTransform* target, float marginSize) override;
  void Guide(engine::Canvas* canvas, engine::RectTransform* target, float scale, float marginSize, float time) override;
  void Update() override;
};

class RectGuide : public GuideBase {
 public:
  float width = 0, height = 0;
  float scalewidth = 0, scaleheight = 0;

  void Guide(engine::Canvas* canvas, engine::RectTransform* target, float marginSize) override;
  void Guide(engine::Canvas* canvas, engine::RectTransform* target, float scale, float marginSize, float time) override;
  void Update() override;
};
