#pragma once
// Splits simple polygons, convex or not, into the small convex pieces a physics engine can collide.

#include <vector>

#include "engine/core/math.h"

namespace engine {

// Positive for counter-clockwise paths.
float SignedArea(const std::vector<Vec2>& path);

// Splits a simple polygon (either winding, possibly concave, no self-crossing) into counter-clockwise
// convex pieces of at most maxVertices vertices each, appended to out. Duplicate and collinear points
// are dropped first. Answers false, appending nothing, for a degenerate or self-crossing path.
bool DecomposePolygon(const std::vector<Vec2>& path, int maxVertices, std::vector<std::vector<Vec2>>& out);

// The same for a shape made of several paths: a path inside another is a hole in it, and a path
// inside a hole is solid again. Paths may not cross each other. On failure appends nothing and, when
// badPath is given, sets it to the offending path (or -1 when two paths cross).
bool DecomposePaths(const std::vector<std::vector<Vec2>>& paths, int maxVertices, std::vector<std::vector<Vec2>>& out,
                    int* badPath = nullptr);

}  // namespace engine
