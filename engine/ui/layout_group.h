#pragma once
// Lines up the active children of an element in a row or a column with spacing and padding, keeping
// each child's own size. Rows are centred on the element; columns run down from its top edge (lists).
// The placement is redone every late frame, so children shown, hidden or resized move at once.

#include "engine/core/component.h"

namespace engine {

class LayoutGroup : public Component {
 public:
  enum class Axis { Horizontal, Vertical };

  Axis axis = Axis::Horizontal;
  float spacing = 0;
  // Left, bottom, right, top, in canvas units.
  float paddingLeft = 0, paddingBottom = 0, paddingRight = 0, paddingTop = 0;

  // Places the children now.
  void Layout();
  // Length the children take along the axis, padding and spacing included.
  float ContentLength() const;

  void LateUpdate() override { Layout(); }
};

}  // namespace engine
