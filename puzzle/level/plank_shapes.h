#pragma once
// The geometry of every plank type in unscaled plank units (centre at the origin): how it is drawn,
// the convex pieces its colliders are made of, where holes may be drilled, and its centre of mass.
// The plank skin, the level validator and the level tools all read it, so they agree on each shape.

#include <vector>

#include "engine/core/math.h"
#include "puzzle/level/plank_type.h"

struct ConvexPiece {
  // A circle when radius > 0, else a convex polygon (counter-clockwise, at most 8 points).
  std::vector<engine::Vec2> points;
  engine::Vec2 centre;
  float radius = 0;
};

struct PlankShape {
  enum class Kind { Strokes, RoundedPolygon, Disc, Ring };
  PlankType type{};
  Kind kind = Kind::Strokes;
  // Strokes: polylines drawn with round caps and joins at strokeWidth.
  std::vector<std::vector<engine::Vec2>> strokes;
  float strokeWidth = 0.8f;
  // RoundedPolygon: the outline (counter-clockwise) and the corner rounding.
  std::vector<engine::Vec2> polygon;
  float cornerRadius = 0.25f;
  // Disc and Ring.
  float radius = 0;
  float innerRadius = 0;

  std::vector<ConvexPiece> pieces;
  std::vector<engine::Vec2> holeSites;
  engine::Vec2 centroid;
  float area = 0;
  engine::Vec2 boundsMin, boundsMax;
};

// Radius of a hole drilled in a plank, and of the rim drawn around it.
constexpr float kPlankHoleRadius = 0.19f;
constexpr float kPlankHoleRimRadius = 0.25f;

const PlankShape& ShapeOf(PlankType type);
// The straight bars (Normal_size_1 to 6): one stroke along the local x axis.
bool IsStraightBar(PlankType type);

// Plank placement in the board plane.
struct PlankPose {
  engine::Vec2 position;
  float rotationDeg = 0;
  engine::Vec2 scale{1, 1};
  engine::Vec2 ToWorld(engine::Vec2 local) const;
  engine::Vec2 ToLocal(engine::Vec2 world) const;
};

// Whether the shape placed at pose covers a point, or overlaps a circle.
bool ShapeContains(const PlankShape& shape, const PlankPose& pose, engine::Vec2 worldPoint);
bool ShapeOverlapsCircle(const PlankShape& shape, const PlankPose& pose, engine::Vec2 centre, float radius);
// World-space bounds of the placed shape.
void ShapeWorldBounds(const PlankShape& shape, const PlankPose& pose, engine::Vec2& min, engine::Vec2& max);

// A stroke plank scaled more along one axis than the other is stretched, not squashed: its points
// follow the scale and its width the smaller factor, so caps, joins and the width along every
// stroke stay round and even (an affine stretch would make the caps ellipses).
bool StretchedStrokes(const PlankShape& shape, engine::Vec2 scale);
// The pieces of a stretched stroke plank at its scale, in the plank's turned frame (world units,
// origin at the plank's position), in the order of shape.pieces.
std::vector<ConvexPiece> StretchedPieces(const PlankShape& shape, engine::Vec2 scale);
