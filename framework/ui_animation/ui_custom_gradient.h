#pragma once
// A vertical two-colour gradient over a graphic's vertices: bottom colour at the lowest vertex, top
// colour at the highest, with the byte average of the two at `center`.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/color32.h"

struct UIVertex {
  engine::Vec2 position;
  engine::Color32 color;
};

class UICustomGradient : public engine::Component {
 public:
  engine::Color32 topColor{255, 255, 255, 255};
  engine::Color32 bottomColor{0, 0, 0, 255};
  float center = 0.5f;

  // Recolours the vertices of a built mesh (nothing for an empty one or a disabled effect).
  void ModifyMesh(std::vector<UIVertex>& vertices) const;
  engine::Color32 CenterColor(float t) const;
};
