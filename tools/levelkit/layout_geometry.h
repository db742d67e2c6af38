#pragma once
// Geometry the layout checks need beyond the plank shapes themselves: distances to a placed shape,
// overlap of two placed shapes, and the poses a plank passes through when it swings or falls.
// Overlaps are tested on sample points of one shape against the other's pieces, which is
// conservative by up to half the sample spacing.

#include <vector>

#include "engine/core/math.h"
#include "puzzle/level/plank_shapes.h"

namespace levelkit {

// Spacing of the sample grid inside every shape; overlap tests widen their clearance by this.
constexpr float kSampleSpacing = 0.1f;

// Sample points covering the shape, in its own (unscaled) units.
const std::vector<engine::Vec2>& ShapeSamples(PlankType type);
// The same for a plank drawn at `scale`: finer in its own units, so that the samples of the placed
// plank stay kSampleSpacing apart.
const std::vector<engine::Vec2>& ShapeSamples(PlankType type, engine::Vec2 scale);

// Distance from a point to the placed shape; 0 inside.
float DistanceToShape(const PlankShape& shape, const PlankPose& pose, engine::Vec2 point);
// How deep a point lies inside the placed shape (the largest circle around it that fits); 0 outside.
float DepthInShape(const PlankShape& shape, const PlankPose& pose, engine::Vec2 point);

// Whether the two placed shapes come within `clearance` of each other.
bool ShapesClose(const PlankShape& a, const PlankPose& pa, const PlankShape& b, const PlankPose& pb, float clearance);
// Share of the shape's samples that no shape of `over` covers.
float VisibleShare(const PlankShape& shape, const PlankPose& pose, const std::vector<const PlankShape*>& over,
                   const std::vector<PlankPose>& overPoses);

// World bounds of a list of poses of one shape.
void PosesBounds(const PlankShape& shape, const std::vector<PlankPose>& poses, engine::Vec2& min, engine::Vec2& max);

// Poses of a plank turning about `pivot` (where its hole `holeLocal` stays) through every angle
// within `amplitudeDeg` of `restDeg`, finely enough that consecutive poses leave no gap.
std::vector<PlankPose> SwingPoses(const PlankShape& shape, const PlankPose& rest, engine::Vec2 holeLocal,
                                  engine::Vec2 pivot, float amplitudeDeg);
// Whether a plank dropping straight down from `start` comes within `clearance` of `b` in any of its
// poses on the way (only what lies below the falling plank can be hit).
bool FallComesClose(const PlankShape& a, const PlankPose& start, const PlankShape& b, const std::vector<PlankPose>& bs,
                    float clearance);

// Whether any of the poses comes within `clearance` of a disc (a screw's shaft, say).
bool PosesNearDisc(const PlankShape& shape, const std::vector<PlankPose>& poses, engine::Vec2 centre, float radius,
                   float clearance);
// Whether a plank dropping straight down from `start` comes within `clearance` of a disc on its way.
bool FallNearDisc(const PlankShape& shape, const PlankPose& start, engine::Vec2 centre, float radius, float clearance);

// Whether any pose of `a` comes within `clearance` of any pose of `b`.
bool PoseSetsClose(const PlankShape& a, const std::vector<PlankPose>& as, const PlankShape& b,
                   const std::vector<PlankPose>& bs, float clearance);

// Share of the board's area (kBoardMin to kBoardMax) that some plank covers as the stage is laid out.
float BoardCoverage(const std::vector<const PlankShape*>& shapes, const std::vector<PlankPose>& poses);

}  // namespace levelkit
