#pragma once
// The darkening over the whole screen with a hole (a circle or a rectangle) that the guide shapes
// size through the mask material's parameters, all in the canvas's local units (origin at the centre
// of the canvas): "_Center", "_Slider" (circle radius), "_SliderX" and "_SliderY" (rectangle half
// extents). The mask lets touches through inside the target when its guide controller says so.

#include <map>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "tutorials/guides/guide_data.h"

struct GuideMaskMaterial {
  eGuideType shape = eGuideType::Rect;
  engine::Color color{0, 0, 0, 0.7f};
  float vectors[4] = {0, 0, 0, 0};  // "_Center"
  std::map<std::string, float> floats;

  void SetVector(const std::string& name, float x, float y, float z, float w);
  void SetFloat(const std::string& name, float v) { floats[name] = v; }
  float GetFloat(const std::string& name) const {
    auto it = floats.find(name);
    return it == floats.end() ? 0 : it->second;
  }
  engine::Vec2 Center() const { return {vectors[0], vectors[1]}; }
};

class GuideMaskImage : public engine::Graphic {
 public:
  std::shared_ptr<GuideMaskMaterial> material;

  void Draw(const engine::UiDrawContext& context) override;
  bool Hit(engine::Vec2 localPoint, const engine::Rect& localRect) const override;

 private:
  // The hole in this graphic's local frame, which equals canvas-local units when it fills the canvas.
  engine::Vec2 HoleCenter(const engine::Rect& localRect) const;
};
