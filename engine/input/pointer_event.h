#pragma once
// One pointer event in screen pixels (origin top-left, y down). Mouse and touch both become these.

#include "engine/core/math.h"

namespace engine {

enum class PointerEventType { Move = 0, Down = 1, Up = 2 };

struct PointerEvent {
  PointerEventType type = PointerEventType::Move;
  Vec2 position;
  constexpr bool operator==(const PointerEvent&) const = default;
};

const char* PointerEventTypeName(PointerEventType type);

}  // namespace engine
