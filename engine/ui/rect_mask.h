#pragma once
// Clips the drawing and the touches of everything below this element to its rectangle (scroll areas).
// Rotated elements clip to their screen bounding box.

#include "engine/core/component.h"

namespace engine {

class RectMask final : public Component {};

}  // namespace engine
