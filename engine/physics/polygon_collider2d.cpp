/*
 * Turns editable paths into the convex pieces that a collider hands over as shapes. The setters
 * edit a copy of the paths and pass it to Rebuild, which replaces paths and pieces together or
 * leaves both alone. AppendShapes then reads only the stored pieces, so nothing is split again
 * there.
 */
#include "engine/physics/polygon_collider2d.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/polygon_decomposition.h"

namespace engine {

PolygonCollider2D::PolygonCollider2D() { Rebuild({{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}}); }

const std::vector<Vec2>& PolygonCollider2D::GetPath(int index) const {
  static const std::vector<Vec2> kEmpty;
  return index >= 0 && index < PathCount() ? paths_[index] : kEmpty;
}

bool PolygonCollider2D::SetPath(int index, std::vector<Vec2> points) {
  if (index < 0) return false;
  std::vector<std::vector<Vec2>> paths = paths_;
  // Setting index 3 with one path stored makes four slots; 1 and 2 stay empty, and DecomposePaths
  // skips them.
  if (index >= PathCount()) paths.resize(index + 1);
  paths[index] = std::move(points);
  return Rebuild(paths);
}

bool PolygonCollider2D::SetPaths(std::vector<std::vector<Vec2>> paths) { return Rebuild(paths); }

void PolygonCollider2D::SetPathCount(int count) {
  std::vector<std::vector<Vec2>> paths = paths_;
  // Zero or less drops every path, which still succeeds and leaves no pieces.
  paths.resize(count > 0 ? count : 0);
  Rebuild(paths);
}

bool PolygonCollider2D::Rebuild(const std::vector<std::vector<Vec2>>& paths) {
  std::vector<std::vector<Vec2>> pieces;
  // Stays -1 when paths cross, since that involves two of them.
  int bad = -1;
  if (!DecomposePaths(paths, ShapePiece::kMaxVertices, pieces, &bad)) {
    std::string owner = gameObject() ? gameObject()->Name() : std::string("?");
    Log::Error(bad >= 0
                   ? "[PolygonCollider2D]: path " + std::to_string(bad) + " of " + owner +
                         " is not a simple polygon; the collider keeps its old shape"
                   : "[PolygonCollider2D]: paths of " + owner + " cross each other; the collider keeps its old shape");
    return false;
  }
  paths_ = paths;
  pieces_ = std::move(pieces);
  MarkShapeDirty();
  return true;
}

void PolygonCollider2D::AppendShapes(const Affine2& toBody, std::vector<ShapePiece>& out) const {
  Vec2 o = Offset();
  for (const auto& piece : pieces_) {
    ShapePiece shape;
    shape.count = static_cast<int>(piece.size());
    // The offset goes on before toBody, so it is in local units.
    for (int i = 0; i < shape.count; ++i) shape.points[i] = toBody.Apply(piece[i] + o);
    out.push_back(shape);
  }
}

}  // namespace engine
