#pragma once
// A polygon collider made of paths; concave paths and holes are split into convex pieces.

#include <vector>

#include "engine/physics/collider2d.h"

namespace engine {

// One or more paths, each a simple polygon that may be concave. A path inside another is a hole in
// it (a ring plank is an outer and an inner path). Paths are split into convex pieces when set.
class PolygonCollider2D : public Collider2D {
 public:
  PolygonCollider2D();
  int PathCount() const { return static_cast<int>(paths_.size()); }
  const std::vector<Vec2>& GetPath(int index) const;
  // Answers false (and keeps the old paths) when a path is degenerate or crosses itself.
  bool SetPath(int index, std::vector<Vec2> points);
  bool SetPaths(std::vector<std::vector<Vec2>> paths);
  void SetPathCount(int count);

 protected:
  void AppendShapes(const Affine2& toBody, std::vector<ShapePiece>& out) const override;

 private:
  bool Rebuild(const std::vector<std::vector<Vec2>>& paths);
  std::vector<std::vector<Vec2>> paths_;
  std::vector<std::vector<Vec2>> pieces_;  // convex, local units
};

}  // namespace engine
