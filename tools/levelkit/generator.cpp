#include "tools/levelkit/generator.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "puzzle/level/board_geometry.h"
#include "puzzle/level/level_loader.h"
#include "tools/levelkit/difficulty.h"
#include "tools/levelkit/layout_geometry.h"
#include "tools/levelkit/level_rng.h"

using engine::Vec2;

namespace levelkit {

namespace {

// Two points this close are one spot.
constexpr float kSameSpot = 0.02f;
// Base holes off the axis of a mirrored board stay this far from it, so they clear their mirror image.
constexpr float kAxisGap = 0.375f;
// Planks built by hand on a symmetric board (left of the axis) end this far from it.
constexpr float kHalfGap = 0.1f;

// Axes (degrees, in the plank's own frame) the plank's outline and hole sites are symmetric about.
std::vector<float> SymmetryAxes(PlankType t) {
  switch (t) {
    case PlankType::Custom_shape_L: return {};
    case PlankType::Custom_shape_U:
    case PlankType::Custom_shape_Triangle: return {90};
    case PlankType::Custom_shape_Star: return {90, 18, 54, 126, 162};
    case PlankType::Custom_size_C:
    case PlankType::Custom_shape_E: return {0};
    case PlankType::Custom_shape_Plus:
    case PlankType::Custom_shape_Square_big:
    case PlankType::Custom_shape_Square_small:
    case PlankType::Custom_size_Circle:
    case PlankType::Custom_shape_Dot: return {0, 45, 90, 135};
    default: return {0, 90};
  }
}

// Whether the plank looks the same turned half a turn (two perpendicular symmetry axes).
bool HalfTurnSymmetric(PlankType t) {
  std::vector<float> axes = SymmetryAxes(t);
  for (float a : axes)
    for (float b : axes)
      if (std::fabs(std::fabs(a - b) - 90.0f) < 1e-3f) return true;
  return false;
}

float Round(float v, float step) { return std::round(v / step) * step; }

PlankPose Clean(PlankPose p) {
  p.position = {Round(p.position.x, 1e-4f), Round(p.position.y, 1e-4f)};
  p.rotationDeg = Round(NormalizeDegrees(p.rotationDeg), 1e-3f);
  if (p.rotationDeg == -180.0f) p.rotationDeg = 180.0f;
  if (p.rotationDeg == 0.0f) p.rotationDeg = 0.0f;  // no negative zero in the files
  return p;
}

enum class Symmetry { None, Mirror, HalfTurn };

struct Draft {
  std::vector<PlankLevelData> planks;
  std::vector<HoleData> holes;
};

class Builder {
 public:
  Builder(const StageRequest& request, LevelRng& rng, Symmetry symmetry)
      : req_(request), rules_(request.rules), rng_(rng), sym_(symmetry), shapes_(&request.shapes),
        pathBudget_(request.pathHoleBudget), plankBudget_(request.pathPlankBudget) {}

  bool Build();
  // Takes `board` as laid out and adds one plank to it.
  bool GrowOne(const StageData& board);
  // The plank grown came into the paths of planks of its layer.
  bool GrewInPaths() const { return plankConflicts_ > 0; }
  // Counts why places were refused, from now on.
  void CountRefusals(std::map<std::string, int>* refusals) { refusals_ = refusals; }
  Draft& Result() { return d_; }

 private:
  struct Placement {
    PlankType type;
    int layer;
    PlankPose pose;
    // Holes a screw should hold (a plank that is its own image counts its pins' images).
    int pins;
    int pivotSite = -1;  // hanging: this site must hold the only new screw
  };
  bool PlaceLayer(int layer, int pairs, int singles);
  bool Refuse(const char* why) {
    if (refusals_) ++(*refusals_)[why];
    return false;
  }
  bool TryPlank(const Placement& pl);
  std::optional<Placement> Propose(int layer, bool centred);
  // A spot below to cross at (none on the bottom layer, or by chance unless screwsOnly).
  std::optional<Vec2> PickAnchor(int layer, bool onAxis, bool screwsOnly = false);
  PlankType PickType();
  bool CompleteSymmetry();
  std::optional<PlankPose> ImagePose(const PlankLevelData& p) const;
  bool LowerStillShow(const PlankLevelData& added) const;
  bool AddSpareHoles();
  // Where a plank can go once it is loose: the poses it may fall from (as laid out, hanging from
  // each of its holes) and the poses its swings pass through.
  struct Paths {
    std::vector<PlankPose> falls;
    std::vector<PlankPose> swings;
  };
  Paths PathsOf(const PlankLevelData& p) const;
  // Whether a screw in base hole `at` could stand in one of these paths of plank `p` (a hole the
  // plank covers, or one of its own holes when it falls as laid out, stays empty while it is there).
  bool HoleInPaths(const PlankLevelData& p, const Paths& paths, Vec2 at) const;
  bool PathsMeet(const PlankLevelData& a, const Paths& pa, const PlankLevelData& b, const Paths& pb) const;
  // What the new plank (with the holes it brings and the planks below drilled for them) puts in
  // paths: holes, and pairs of planks of one layer whose paths meet. Counting stops once the planks
  // pass `plankLimit` (the new plank is refused then anyway).
  struct Conflicts {
    int holes = 0;
    int planks = 0;
  };
  Conflicts PathConflicts(const PlankLevelData& added, const std::vector<Vec2>& newHoles, int plankLimit) const;
  // The part of the board built by hand; the rest is its image. On the axis (mirror) or on the upper
  // half of the axis (half turn) a point is its own image or pairs with one below.
  bool InHalf(Vec2 p) const {
    if (sym_ == Symmetry::None || p.x <= -kAxisGap) return true;
    if (std::fabs(p.x) >= 1e-3f) return false;
    return sym_ == Symmetry::Mirror || p.y >= kAxisGap || p.Length() < 1e-3f;
  }
  // Points of the half that stand for two points of the board.
  bool Paired(Vec2 p) const {
    if (sym_ == Symmetry::None) return false;
    if (sym_ == Symmetry::Mirror) return std::fabs(p.x) >= 1e-3f;
    return p.Length() >= 1e-3f;
  }
  Vec2 Image(Vec2 p) const { return sym_ == Symmetry::Mirror ? Vec2{-p.x, p.y} : Vec2{-p.x, -p.y}; }
  // A plank that is its own image.
  bool OnAxis(const PlankPose& pose) const {
    if (sym_ == Symmetry::Mirror) return std::fabs(pose.position.x) < 1e-3f;
    return sym_ == Symmetry::HalfTurn && pose.position.Length() < 1e-3f;
  }
  float HoleGap(Vec2 at) const {
    float best = 1e9f;
    for (const auto& h : d_.holes) best = std::min(best, Vec2::Distance(h.position.xy(), at));
    return best;
  }
  // A plank held by a hole at its centre of mass alone would have no resting angle, so such sites
  // are never drilled (a dot's only hole excepted: it looks the same at any angle).
  static bool Drillable(PlankType type, int site) {
    const PlankShape& s = ShapeOf(type);
    return s.holeSites.size() == 1 || Vec2::Distance(s.holeSites[site], s.centroid) >= 0.1f;
  }
  // The drillable site of the plank at that spot, or -1.
  static int SiteAt(const PlankLevelData& p, Vec2 world) {
    const PlankShape& s = ShapeOf(p.plankType);
    PlankPose pose = AuthoredPose(p);
    for (size_t k = 0; k < s.holeSites.size(); ++k)
      if (Vec2::Distance(HoleWorld(pose, SiteOf(p, static_cast<int>(k))), world) <= kSameSpot &&
          Drillable(p.plankType, static_cast<int>(k)))
        return static_cast<int>(k);
    return -1;
  }
  // Where a new plank of this type is scaled to, and its hole sites at that scale (hole offsets are
  // stored in the plank's unscaled frame).
  Vec2 ScaleFor(PlankType type) const {
    if (req_.barLength > 0 && IsStraightBar(type)) {
      // Sites one unit apart along the bar: its length in units.
      float units = static_cast<float>(ShapeOf(type).holeSites.size() - 1);
      float along = req_.barMaxLength > 0 ? std::min(req_.barLength, req_.barMaxLength / units) : req_.barLength;
      return {std::max(along, req_.plankScale), req_.plankScale};
    }
    float sc = ShapeOf(type).area >= req_.bigShapeArea ? req_.bigPlankScale : req_.plankScale;
    return {sc, sc};
  }
  static Vec2 AtScale(Vec2 p, Vec2 scale) { return {p.x * scale.x, p.y * scale.y}; }
  static std::vector<Vec2> ScaledSites(PlankType type, Vec2 scale) {
    std::vector<Vec2> sites = ShapeOf(type).holeSites;
    if (scale.x != 1.0f || scale.y != 1.0f)
      for (Vec2& s : sites) s = AtScale(s, scale);
    return sites;
  }
  // Site k of a plank on the board, at the plank's scale.
  static Vec2 SiteOf(const PlankLevelData& p, int k) {
    Vec2 site = ShapeOf(p.plankType).holeSites[k];
    return p.scale.x != 1.0f || p.scale.y != 1.0f ? AtScale(site, {p.scale.x, p.scale.y}) : site;
  }
  static void Drill(PlankLevelData& p, Vec2 local) {
    for (const auto& h : p.screwsPositions)
      if (Vec2::Distance(h.xy(), local) < 1e-3f) return;
    p.screwsPositions.push_back({local.x, local.y, 0});
  }

  // Screws on the whole board so far (those of the half built by hand count with their images).
  int Screws() const {
    int n = 0;
    for (const auto& h : d_.holes) n += !h.hasScrew ? 0 : (Paired(h.position.xy()) ? 2 : 1);
    return n;
  }

  const StageRequest& req_;
  const LayoutRules& rules_;
  LevelRng& rng_;
  Symmetry sym_;
  const std::vector<PlankType>* shapes_;
  int pathBudget_;
  int plankBudget_;
  Draft d_;
  std::vector<PlankType> unused_;
  std::vector<Paths> paths_;
  int pathConflicts_ = 0;
  int plankConflicts_ = 0;
  std::map<std::string, int>* refusals_ = nullptr;
  bool growing_ = false;
  int targetScrews_ = 0;
  int planksLeft_ = 0;
};

PlankType Builder::PickType() {
  if (!unused_.empty() && rng_.Chance(0.7f)) {
    int i = rng_.Below(static_cast<int>(unused_.size()));
    return unused_[i];
  }
  return rng_.Pick(*shapes_);
}

// A spot on the lower layers for a new plank to cross: a screw it will share, or a site of a lower
// plank where a new screw will pin both. Crossing planks make the board read as one construction.
std::optional<Vec2> Builder::PickAnchor(int layer, bool onAxis, bool screwsOnly) {
  if (layer == 0 || (!screwsOnly && !rng_.Chance(0.55f))) return std::nullopt;
  std::vector<Vec2> spots;
  for (const auto& h : d_.holes)
    if (h.hasScrew) spots.push_back(h.position.xy());
  for (const auto& q : d_.planks) {
    if (q.plankLayer >= layer || screwsOnly) continue;
    PlankPose pose = AuthoredPose(q);
    for (Vec2 site : ScaledSites(q.plankType, {q.scale.x, q.scale.y})) spots.push_back(HoleWorld(pose, site));
  }
  std::vector<Vec2> usable;
  for (Vec2 p : spots)
    if ((onAxis ? std::fabs(p.x) < 1e-3f : InHalf(p))) usable.push_back(p);
  if (usable.empty()) return std::nullopt;
  return rng_.Pick(usable);
}

std::optional<Builder::Placement> Builder::Propose(int layer, bool centred) {
  Placement pl;
  pl.type = PickType();
  pl.layer = layer;
  const PlankShape& shape = ShapeOf(pl.type);
  const Vec2 scale = ScaleFor(pl.type);
  const Vec2 centroid = AtScale(shape.centroid, scale);
  const std::vector<Vec2> holeSites = ScaledSites(pl.type, scale);
  std::vector<float> axes = SymmetryAxes(pl.type);
  if (sym_ == Symmetry::Mirror && axes.empty()) return std::nullopt;
  if (centred && sym_ == Symmetry::HalfTurn && !HalfTurnSymmetric(pl.type)) return std::nullopt;
  float grid = rng_.Chance(0.5f) ? 1.0f : 0.5f;
  auto gridValue = [&](float lo, float hi) {
    int a = static_cast<int>(std::ceil(lo / grid)), b = static_cast<int>(std::floor(hi / grid));
    return rng_.Range(a, b) * grid;
  };
  // Pins per plank follow the screw budget left; one pin means a plank hanging from it.
  int left = std::max(1, planksLeft_), budget = targetScrews_ - Screws();
  int want = budget >= 2 * left ? (rng_.Chance(0.25f) ? 3 : 2)
             : budget <= left   ? 1
                                : (rng_.Chance(static_cast<float>(budget - left) / left) ? 2 : 1);
  // A dot has a single hole at its centre: one screw holds it and it can turn freely about it.
  bool single = holeSites.size() == 1;
  // Half a turn would stand a hanging plank on its head, so those boards hang nothing.
  bool hanging = !single && !centred && sym_ != Symmetry::HalfTurn && (want == 1 || rng_.Chance(req_.hangingChance));
  if (hanging) {
    // Pick the pivot and the site; the pose follows from gravity.
    std::vector<int> sites;
    for (size_t k = 0; k < holeSites.size(); ++k)
      if (Vec2::Distance(holeSites[k], centroid) > 0.4f) sites.push_back(static_cast<int>(k));
    if (sites.empty()) return std::nullopt;
    // Mostly from the hole farthest from the centre of mass, as a hook would hold it.
    std::sort(sites.begin(), sites.end(), [&](int a, int b) {
      return Vec2::Distance(holeSites[a], centroid) > Vec2::Distance(holeSites[b], centroid);
    });
    pl.pivotSite = rng_.Chance(0.7f) ? sites.front() : rng_.Pick(sites);
    Vec2 site = holeSites[pl.pivotSite];
    Vec2 lever = centroid - site;
    float deg = -90.0f - std::atan2(lever.y, lever.x) * engine::kRad2Deg;
    Vec2 pivot{gridValue(rules_.areaMin.x + 0.5f, sym_ != Symmetry::None ? -kAxisGap : rules_.areaMax.x - 0.5f),
               gridValue(rules_.areaMin.y + 1.5f, rules_.areaMax.y - 0.5f)};
    if (auto anchor = PickAnchor(layer, false)) pivot = *anchor;
    pl.pose = Clean({pivot - site.Rotated(deg), deg, scale});
    pl.pins = 1;
    return pl;
  }
  if (centred && sym_ == Symmetry::HalfTurn) {
    static const float kTurns[] = {0, 90, 45, 135};
    pl.pose = Clean({{0, 0}, kTurns[rng_.Below(axes.size() >= 4 ? 4 : 2)], scale});
  } else if (centred) {
    // Upright about the axis: one of the plank's symmetry axes turned onto the vertical.
    float axis = rng_.Pick(axes);
    float deg = (rng_.Chance(0.5f) ? 90.0f : -90.0f) - axis;
    pl.pose = Clean({{0, gridValue(rules_.areaMin.y + 0.5f, rules_.areaMax.y - 0.5f)}, deg, scale});
    if (auto anchor = PickAnchor(layer, true)) {
      // Slide along the axis so that a site on the axis lands on the anchor.
      std::vector<Vec2> onAxis;
      for (Vec2 site : holeSites)
        if (std::fabs(site.Rotated(deg).x) < 1e-3f) onAxis.push_back(site);
      if (!onAxis.empty()) pl.pose = Clean({*anchor - rng_.Pick(onAxis).Rotated(deg), deg, scale});
    }
  } else {
    static const float kAngles[] = {0, 90, 0, 90, 45, 135, 180, 270, 0, 90, 225, 315};
    float deg = kAngles[rng_.Below(12)];
    // Straight planks and symmetric shapes gain nothing from half turns.
    if (axes.size() >= 2 && deg >= 180) deg -= 180;
    pl.pose = Clean({{gridValue(rules_.areaMin.x + 0.5f, sym_ != Symmetry::None ? -0.5f : rules_.areaMax.x - 0.5f),
                      gridValue(rules_.areaMin.y + 0.5f, rules_.areaMax.y - 0.5f)},
                     deg,
                     scale});
    // Over budget: share a screw that is already there rather than bring two new ones.
    if (auto anchor = PickAnchor(layer, false, want == 1))
      pl.pose = Clean({*anchor - rng_.Pick(holeSites).Rotated(deg), deg, scale});
  }
  bool big = holeSites.size() >= 5;
  pl.pins = single ? 1 : std::max(2, big ? want : std::min(want, 2));
  return pl;
}

bool Builder::TryPlank(const Placement& pl) {
  const PlankShape& shape = ShapeOf(pl.type);
  Vec2 lo, hi;
  ShapeWorldBounds(shape, pl.pose, lo, hi);
  if (lo.x < rules_.areaMin.x || lo.y < rules_.areaMin.y || hi.x > rules_.areaMax.x || hi.y > rules_.areaMax.y)
    return Refuse("off the board");
  if (sym_ != Symmetry::None && !OnAxis(pl.pose) && hi.x > -kHalfGap) return false;
  for (const auto& q : d_.planks)
    if (q.plankLayer == pl.layer && ShapesClose(shape, pl.pose, ShapeOf(q.plankType), AuthoredPose(q), rules_.sameLayerGap))
      return Refuse("on a plank of its layer");

  PlankLevelData plank;
  plank.plankType = pl.type;
  plank.plankLayer = pl.layer;
  plank.position = {pl.pose.position.x, pl.pose.position.y, 0};
  plank.rotation = {0, 0, pl.pose.rotationDeg};
  plank.scale = {pl.pose.scale.x, pl.pose.scale.y, 1};
  const std::vector<Vec2> sites = ScaledSites(pl.type, pl.pose.scale);
  std::vector<Vec2> world;
  for (Vec2 s : sites) world.push_back(HoleWorld(pl.pose, s));
  std::vector<bool> taken(sites.size(), false), pinnedSite(sites.size(), false);
  int pinned = 0;
  // The holes already on the board: a screw must come through the new plank, a free hole may.
  for (const auto& h : d_.holes) {
    Vec2 b = h.position.xy();
    int s = -1;
    for (size_t k = 0; k < sites.size(); ++k)
      if (Vec2::Distance(world[k], b) <= kSameSpot && Drillable(pl.type, static_cast<int>(k))) s = static_cast<int>(k);
    if (s >= 0) {
      taken[s] = true;
      if (h.hasScrew || rng_.Chance(0.6f)) {
        Drill(plank, sites[s]);
        pinned += h.hasScrew ? 1 : 0;
        pinnedSite[s] = h.hasScrew;
      } else if (DepthInShape(shape, pl.pose, b) < rules_.coveredHoleDepth) {
        return Refuse("near a hole");
      }
      continue;
    }
    float d = DistanceToShape(shape, pl.pose, b);
    if (h.hasScrew && d < rules_.freeHoleGap) return Refuse("near a screw");
    if (d > 0 && d < rules_.freeHoleGap) return Refuse("near a hole");
    if (d == 0 && DepthInShape(shape, pl.pose, b) < rules_.coveredHoleDepth) return Refuse("near a hole");
  }
  // Sites that can take a new screw: clear of every hole, and any lower plank there has a site too.
  std::vector<int> open;
  for (size_t k = 0; k < sites.size(); ++k) {
    if (taken[k] || !Drillable(pl.type, static_cast<int>(k)) || !InHalf(world[k]) ||
        HoleGap(world[k]) < rules_.minBaseHoleGap)
      continue;
    Vec2 w = world[k];
    if (w.x < rules_.areaMin.x || w.y < rules_.areaMin.y || w.x > rules_.areaMax.x || w.y > rules_.areaMax.y) continue;
    bool ok = DepthInShape(shape, pl.pose, w) >= kPlankHoleRimRadius - 1e-3f;
    for (const auto& q : d_.planks) {
      if (!ok) break;
      if (DistanceToShape(ShapeOf(q.plankType), AuthoredPose(q), w) < rules_.freeHoleGap && SiteAt(q, w) < 0) ok = false;
    }
    if (ok) open.push_back(static_cast<int>(k));
  }
  std::vector<int> chosen;
  // Holes of the plank a screw will hold, the images' included.
  int total = 0;
  if (pl.pivotSite >= 0) {
    // It hangs from one screw: a new one at its pivot, or the one already there.
    bool onScrew = pinned == 1 && pinnedSite[pl.pivotSite];
    if (!onScrew) {
      if (pinned > 0 || std::find(open.begin(), open.end(), pl.pivotSite) == open.end()) return Refuse("no pivot");
      chosen.push_back(pl.pivotSite);
    }
    total = 1;
  } else {
    rng_.Shuffle(open);
    // A plank that is its own image gets a second hole from the image of each pin off the axis, so
    // pins on the axis come first and those off it count twice.
    bool own = OnAxis(pl.pose);
    auto weight = [&](int k) { return own && Paired(world[k]) ? 2 : 1; };
    if (own) std::stable_partition(open.begin(), open.end(), [&](int k) { return weight(k) == 1; });
    for (size_t k = 0; k < sites.size(); ++k)
      if (pinnedSite[k] && own && Paired(world[k])) ++pinned;
    int have = pinned;
    for (int k : open) {
      if (have >= pl.pins) break;
      bool spaced = true;
      for (int c : chosen) spaced = spaced && Vec2::Distance(world[c], world[k]) >= rules_.minBaseHoleGap;
      if (!spaced || have + weight(k) > std::max(pl.pins, 2)) continue;
      chosen.push_back(k);
      have += weight(k);
    }
    total = have;
  }
  if (total == 0 || (total == 1 && pl.pivotSite < 0 && sites.size() > 1)) return Refuse("no room for screws");
  if (!LowerStillShow(plank)) return Refuse("hides a plank below");
  if (req_.clearPaths) {
    PlankLevelData drilled = plank;
    std::vector<Vec2> added;
    for (int k : chosen) {
      Drill(drilled, sites[k]);
      added.push_back(world[k]);
    }
    Conflicts c = PathConflicts(drilled, added, plankBudget_ - plankConflicts_);
    if (plankConflicts_ + c.planks > plankBudget_) return Refuse("in a path of a plank of its layer");
    if (pathConflicts_ + c.holes > pathBudget_) return Refuse("brings holes into paths");
    pathConflicts_ += c.holes;
    plankConflicts_ += c.planks;
  }
  for (int k : chosen) {
    Drill(plank, sites[k]);
    d_.holes.push_back({{world[k].x, world[k].y, 0}, true});
    for (auto& q : d_.planks) {
      int s = SiteAt(q, world[k]);
      if (s >= 0) Drill(q, SiteOf(q, s));
    }
  }
  d_.planks.push_back(plank);
  if (req_.clearPaths) {
    paths_.clear();
    for (const auto& q : d_.planks) paths_.push_back(PathsOf(q));
  }
  return true;
}

Builder::Paths Builder::PathsOf(const PlankLevelData& p) const {
  const PlankShape& shape = ShapeOf(p.plankType);
  PlankPose laid = AuthoredPose(p);
  Paths out;
  out.falls.push_back(laid);
  if (p.screwsPositions.size() < 2) return out;
  for (const auto& h : p.screwsPositions) {
    Vec2 site = h.xy();
    Vec2 lever = Vec2{shape.centroid.x * laid.scale.x, shape.centroid.y * laid.scale.y} - site;
    if (lever.Length() < 0.1f) continue;
    float deg = -90.0f - std::atan2(lever.y, lever.x) * engine::kRad2Deg;
    Vec2 pivot = HoleWorld(laid, site);
    PlankPose hang{pivot - site.Rotated(deg), deg, laid.scale};
    out.falls.push_back(hang);
    float turned = std::fabs(NormalizeDegrees(deg - laid.rotationDeg));
    for (const PlankPose& q : SwingPoses(shape, hang, site, pivot, turned + rules_.swingOvershootDeg))
      out.swings.push_back(q);
  }
  return out;
}

bool Builder::HoleInPaths(const PlankLevelData& p, const Paths& paths, Vec2 at) const {
  const PlankShape& shape = ShapeOf(p.plankType);
  PlankPose laid = AuthoredPose(p);
  bool own = false;
  for (const auto& h : p.screwsPositions) own = own || Vec2::Distance(HoleWorld(laid, h.xy()), at) <= kSameSpot;
  bool covered = DistanceToShape(shape, laid, at) == 0;
  // Swings start from the board as laid out, with every hole but the pivot already empty.
  if (req_.clearSwings && !own && !covered && PosesNearDisc(shape, paths.swings, at, kScrewColliderRadius, rules_.motionGap + 0.05f))
    return true;
  for (size_t i = 0; i < paths.falls.size(); ++i) {
    const PlankPose& pose = paths.falls[i];
    if ((i == 0 && (own || covered)) || (i > 0 && DistanceToShape(shape, pose, at) == 0)) continue;
    if (FallNearDisc(shape, pose, at, kScrewColliderRadius, rules_.motionGap + 0.05f)) return true;
  }
  return false;
}

bool Builder::PathsMeet(const PlankLevelData& a, const Paths& pa, const PlankLevelData& b, const Paths& pb) const {
  const PlankShape& sa = ShapeOf(a.plankType);
  const PlankShape& sb = ShapeOf(b.plankType);
  float gap = rules_.motionGap + 0.05f;
  std::vector<PlankPose> allB = pb.falls, allA = pa.falls;
  allB.insert(allB.end(), pb.swings.begin(), pb.swings.end());
  allA.insert(allA.end(), pa.swings.begin(), pa.swings.end());
  if (!pa.swings.empty() && PoseSetsClose(sa, pa.swings, sb, allB, gap)) return true;
  if (!pb.swings.empty() && PoseSetsClose(sb, pb.swings, sa, allA, gap)) return true;
  for (const PlankPose& f : pa.falls)
    if (FallComesClose(sa, f, sb, allB, gap)) return true;
  for (const PlankPose& f : pb.falls)
    if (FallComesClose(sb, f, sa, allA, gap)) return true;
  return false;
}

Builder::Conflicts Builder::PathConflicts(const PlankLevelData& added, const std::vector<Vec2>& newHoles,
                                          int plankLimit) const {
  // The planks below that get a hole for a new screw change their paths too.
  std::vector<PlankLevelData> planks = d_.planks;
  std::vector<Paths> paths = paths_;
  std::vector<bool> changed(planks.size(), false);
  for (Vec2 at : newHoles)
    for (size_t i = 0; i < planks.size(); ++i)
      if (int s = SiteAt(planks[i], at); s >= 0) {
        Drill(planks[i], SiteOf(planks[i], s));
        changed[i] = true;
      }
  for (size_t i = 0; i < planks.size(); ++i)
    if (changed[i]) paths[i] = PathsOf(planks[i]);
  planks.push_back(added);
  paths.push_back(PathsOf(added));
  changed.push_back(true);
  std::vector<Vec2> holes;
  for (const auto& h : d_.holes) holes.push_back(h.position.xy());
  Conflicts c;
  for (size_t i = 0; i < planks.size(); ++i)
    for (size_t j = i + 1; j < planks.size(); ++j)
      if ((changed[i] || changed[j]) && planks[i].plankLayer == planks[j].plankLayer &&
          PathsMeet(planks[i], paths[i], planks[j], paths[j]) && ++c.planks > plankLimit)
        return c;
  // Old holes only matter to the paths that changed (those were counted before); new holes to every
  // path.
  for (size_t i = 0; i < planks.size(); ++i) {
    for (size_t h = 0; h < holes.size() && changed[i]; ++h) c.holes += HoleInPaths(planks[i], paths[i], holes[h]);
    for (Vec2 at : newHoles) c.holes += HoleInPaths(planks[i], paths[i], at);
  }
  return c;
}

bool Builder::PlaceLayer(int layer, int pairs, int singles) {
  // Pairs are a plank and its image; singles are their own image (every plank, without symmetry).
  std::vector<int> units(pairs, 1);
  units.resize(pairs + singles, 0);
  rng_.Shuffle(units);
  for (int pair : units) {
    bool centred = !pair && sym_ != Symmetry::None;
    bool placed = false;
    // Clear paths leave less room: such boards look harder for a spot before giving up.
    const int proposals = req_.clearPaths ? 300 : 80;
    for (int attempt = 0; attempt < proposals && !placed; ++attempt) {
      auto pl = Propose(layer, centred);
      if (!pl) continue;
      if (TryPlank(*pl)) {
        placed = true;
        unused_.erase(std::remove(unused_.begin(), unused_.end(), pl->type), unused_.end());
      }
    }
    if (!placed) return false;
    planksLeft_ -= pair ? 2 : 1;
  }
  return true;
}

// Where the other half of the board puts this plank; none for a plank that is its own image.
std::optional<PlankPose> Builder::ImagePose(const PlankLevelData& p) const {
  PlankPose pose = AuthoredPose(p);
  if (sym_ == Symmetry::None || OnAxis(pose)) return std::nullopt;
  if (sym_ == Symmetry::Mirror) {
    std::vector<float> axes = SymmetryAxes(p.plankType);
    if (axes.empty()) return std::nullopt;
    return Clean({Image(pose.position), 180.0f - pose.rotationDeg - 2 * axes[0], pose.scale});
  }
  return Clean({Image(pose.position), pose.rotationDeg + 180.0f, pose.scale});
}

// A new plank on top must leave enough of every plank below it in view (its image included).
bool Builder::LowerStillShow(const PlankLevelData& added) const {
  std::vector<const PlankShape*> shapes;
  std::vector<PlankPose> poses;
  std::vector<int> layers;
  auto put = [&](const PlankLevelData& p) {
    shapes.push_back(&ShapeOf(p.plankType));
    poses.push_back(AuthoredPose(p));
    layers.push_back(p.plankLayer);
    if (auto image = ImagePose(p)) {
      shapes.push_back(&ShapeOf(p.plankType));
      poses.push_back(*image);
      layers.push_back(p.plankLayer);
    }
  };
  for (const auto& p : d_.planks) put(p);
  put(added);
  const PlankShape& addedShape = ShapeOf(added.plankType);
  // Whether a plank on `layer` keeps enough in view under the planks above it (none above: it does).
  auto shows = [&](const PlankShape& shape, const PlankPose& pose, int layer) {
    std::vector<const PlankShape*> over;
    std::vector<PlankPose> overPoses;
    for (size_t i = 0; i < shapes.size(); ++i) {
      if (layers[i] <= layer) continue;
      over.push_back(shapes[i]);
      overPoses.push_back(poses[i]);
    }
    return over.empty() || VisibleShare(shape, pose, over, overPoses) >= rules_.minVisibleShare;
  };
  for (const auto& q : d_.planks) {
    if (q.plankLayer >= added.plankLayer) continue;
    const PlankShape& qs = ShapeOf(q.plankType);
    PlankPose qp = AuthoredPose(q);
    bool touched = ShapesClose(qs, qp, addedShape, AuthoredPose(added), 0);
    if (auto image = ImagePose(added)) touched = touched || ShapesClose(qs, qp, addedShape, *image, 0);
    if (touched && !shows(qs, qp, q.plankLayer)) return false;
  }
  // A plank grown onto a lower layer must show under the planks above it as well.
  return !growing_ || shows(addedShape, AuthoredPose(added), added.plankLayer);
}

bool Builder::CompleteSymmetry() {
  std::vector<PlankLevelData> added;
  for (auto& p : d_.planks) {
    PlankPose pose = AuthoredPose(p);
    bool own = OnAxis(pose);
    PlankLevelData m = p;
    if (!own) {
      std::optional<PlankPose> image = ImagePose(p);
      if (!image) return false;
      PlankPose mp = *image;
      m.position = {mp.position.x, mp.position.y, 0};
      m.rotation = {0, 0, mp.rotationDeg};
      m.screwsPositions.clear();
    }
    PlankLevelData& target = own ? p : m;
    std::vector<engine::Vec3> holes = p.screwsPositions;
    for (const auto& h : holes) {
      int s = SiteAt(target, Image(HoleWorld(pose, h.xy())));
      if (s < 0) return false;
      Drill(target, SiteOf(target, s));
    }
    if (!own) added.push_back(m);
  }
  for (auto& m : added) d_.planks.push_back(m);
  std::vector<HoleData> holes = d_.holes;
  for (const auto& h : holes)
    if (Paired(h.position.xy())) d_.holes.push_back({{Image(h.position.xy()), 0}, h.hasScrew});
  return true;
}

bool Builder::AddSpareHoles() {
  int needOpen = req_.openHoles, needCovered = req_.coveredHoles;
  // Candidates: grid points and the planks' sites. Holes in line with other holes, on planks, and
  // near the planks make the board read as designed; far corners come last.
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (const auto& p : d_.planks) {
    Vec2 a, b;
    ShapeWorldBounds(ShapeOf(p.plankType), AuthoredPose(p), a, b);
    lo = {std::min(lo.x, a.x), std::min(lo.y, a.y)};
    hi = {std::max(hi.x, b.x), std::max(hi.y, b.y)};
  }
  std::vector<std::pair<float, Vec2>> scored;
  auto add = [&](Vec2 c, bool site) {
    float score = rng_.Unit() + (site ? 2.0f : 0.0f);
    for (const auto& h : d_.holes)
      if (std::fabs(h.position.x - c.x) < 1e-3f || std::fabs(h.position.y - c.y) < 1e-3f) {
        score += 2.0f;
        break;
      }
    bool near = c.x >= lo.x - 0.5f && c.x <= hi.x + 0.5f && c.y >= lo.y - 0.5f && c.y <= hi.y + 0.5f;
    bool far = c.x < lo.x - 1.5f || c.x > hi.x + 1.5f || c.y < lo.y - 1.5f || c.y > hi.y + 1.5f;
    score += near ? 1.0f : far ? -3.0f : 0.0f;
    scored.push_back({score, c});
  };
  for (float x = -5.0f; x <= 5.0f; x += 0.5f)
    for (float y = -6.5f; y <= 6.5f; y += 0.5f) add({x, y}, false);
  for (const auto& p : d_.planks) {
    PlankPose pose = AuthoredPose(p);
    for (Vec2 site : ScaledSites(p.plankType, {p.scale.x, p.scale.y})) add(HoleWorld(pose, site), true);
  }
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<Vec2> candidates;
  for (const auto& [score, c] : scored) candidates.push_back(c);
  for (Vec2 c : candidates) {
    if (needOpen <= 0 && needCovered <= 0) break;
    if (!InHalf(c) || c.x < rules_.areaMin.x || c.x > rules_.areaMax.x || c.y < rules_.areaMin.y ||
        c.y > rules_.areaMax.y)
      continue;
    if (HoleGap(c) < rules_.minBaseHoleGap) continue;
    bool valid = true, blocked = false;
    for (size_t i = 0; i < d_.planks.size() && valid; ++i) {
      const PlankLevelData& q = d_.planks[i];
      const PlankShape& qs = ShapeOf(q.plankType);
      PlankPose qp = AuthoredPose(q);
      int s = SiteAt(q, c);
      if (s >= 0) continue;
      float d = DistanceToShape(qs, qp, c);
      if (d == 0 && DepthInShape(qs, qp, c) >= rules_.coveredHoleDepth)
        blocked = true;
      else if (d < rules_.freeHoleGap)
        valid = false;
    }
    for (size_t i = 0; i < paths_.size() && valid; ++i)
      if (HoleInPaths(d_.planks[i], paths_[i], c)) valid = false;
    if (!valid) continue;
    int weight = Paired(c) ? 2 : 1;
    bool makeOpen = !blocked && needOpen > 0;
    // A covered hole is hidden under a plank and opens up when the planks over it are gone.
    bool makeCovered = !makeOpen && needCovered > 0 && blocked;
    if (!makeOpen && !makeCovered) continue;
    std::vector<Vec2> spots{c};
    if (weight == 2) spots.push_back(Image(c));
    if (makeOpen) {
      // Every plank over an open hole gets a hole there (its mirror image too).
      for (Vec2 at : spots)
        for (auto& q : d_.planks)
          if (int s = SiteAt(q, at); s >= 0) Drill(q, SiteOf(q, s));
      needOpen -= weight;
    } else {
      needCovered -= weight;
    }
    for (Vec2 at : spots) d_.holes.push_back({{at.x, at.y, 0}, false});
  }
  return needOpen < req_.openHoles || req_.openHoles == 0;
}

bool Builder::Build() {
  for (PlankType t : req_.mustUse)
    if (std::find(unused_.begin(), unused_.end(), t) == unused_.end()) unused_.push_back(t);
  int layers = std::max(1, std::min(req_.layers, req_.planks));
  // Mostly two screws a plank: a board of planks hanging from one screw each is no puzzle.
  int lowScrews = std::clamp(req_.planks + req_.planks / 2, req_.minScrews, req_.maxScrews);
  targetScrews_ = rng_.Range(lowScrews, req_.maxScrews);
  planksLeft_ = req_.planks;
  // Units per layer (a plank, or a plank and its image): at least one each, the rest at random.
  int singles = req_.planks, pairs = 0;
  if (sym_ != Symmetry::None) {
    singles = req_.planks % 2;
    if (req_.planks >= 4 && rng_.Chance(0.3f)) singles += 2;  // now and then two more on the axis
    pairs = (req_.planks - singles) / 2;
  }
  int units = pairs + singles;
  layers = std::min(layers, units);
  std::vector<int> layerPairs(layers, 0), layerSingles(layers, 0);
  std::vector<int> kinds(pairs, 1);
  kinds.resize(units, 0);
  rng_.Shuffle(kinds);
  for (int i = 0; i < units; ++i) {
    int layer = i < layers ? i : rng_.Below(layers);
    (kinds[i] ? layerPairs : layerSingles)[layer]++;
  }
  for (int layer = 0; layer < layers; ++layer)
    if (!PlaceLayer(layer, layerPairs[layer], layerSingles[layer])) return false;
  if (!unused_.empty()) return false;
  if (sym_ != Symmetry::None && !CompleteSymmetry()) return false;
  if (static_cast<int>(d_.planks.size()) != req_.planks) return false;
  return AddSpareHoles();
}

bool Builder::GrowOne(const StageData& board) {
  d_.planks = board.planksData;
  d_.holes = board.holePositions;
  if (!req_.growShapes.empty()) shapes_ = &req_.growShapes;
  growing_ = true;
  paths_.clear();
  int layers = 1;
  for (const auto& q : d_.planks) {
    layers = std::max(layers, q.plankLayer + 1);
    if (req_.clearPaths) paths_.push_back(PathsOf(q));
  }
  // One or two new screws; upper layers are likelier, where a plank covers the most without hiding
  // a lower one.
  planksLeft_ = 1;
  targetScrews_ = Screws() + rng_.Range(1, 2);
  std::vector<int> weighted;
  for (int layer = 0; layer < layers; ++layer)
    for (int w = 0; w <= layer; ++w) weighted.push_back(layer);
  // Places that keep every path clear come first; where none is found, places in the paths of planks
  // of the same layer (and with more holes in paths), for the exploration to judge.
  const int passes = req_.growPlankPaths > 0 ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    pathBudget_ = pass == 0 ? req_.growPathHoles : std::max(req_.growPathHoles, req_.growLatePathHoles);
    plankBudget_ = pass == 0 ? 0 : req_.growPlankPaths;
    for (int attempt = 0; attempt < req_.growProposals; ++attempt) {
      pathConflicts_ = 0;
      plankConflicts_ = 0;
      auto pl = Propose(rng_.Pick(weighted), false);
      if (pl && TryPlank(*pl)) return true;
    }
  }
  return false;
}

StageData Finish(Draft& d) {
  StageData s;
  std::sort(d.holes.begin(), d.holes.end(), [](const HoleData& a, const HoleData& b) {
    return a.position.y != b.position.y ? a.position.y > b.position.y : a.position.x < b.position.x;
  });
  std::stable_sort(d.planks.begin(), d.planks.end(), [](const PlankLevelData& a, const PlankLevelData& b) {
    if (a.plankLayer != b.plankLayer) return a.plankLayer < b.plankLayer;
    if (a.position.y != b.position.y) return a.position.y > b.position.y;
    return a.position.x < b.position.x;
  });
  s.holePositions = d.holes;
  s.planksData = d.planks;
  return s;
}

// Boards with several planks should use the board, not huddle in a corner.
bool WellSpread(const StageData& s) {
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (const auto& p : s.planksData) {
    Vec2 a, b;
    ShapeWorldBounds(ShapeOf(p.plankType), AuthoredPose(p), a, b);
    lo = {std::min(lo.x, a.x), std::min(lo.y, a.y)};
    hi = {std::max(hi.x, b.x), std::max(hi.y, b.y)};
  }
  int n = static_cast<int>(s.planksData.size());
  Vec2 centre = (lo + hi) * 0.5f;
  if (std::fabs(centre.x) > 1.2f || std::fabs(centre.y) > 2.0f) return false;
  if (n < 3) {
    // A board of one or two planks still spans a fair part of the screen, holes included.
    for (const auto& h : s.holePositions) {
      lo = {std::min(lo.x, h.position.x), std::min(lo.y, h.position.y)};
      hi = {std::max(hi.x, h.position.x), std::max(hi.y, h.position.y)};
    }
    return (hi.x - lo.x) >= 2.5f || (hi.y - lo.y) >= 3.5f;
  }
  float wantWidth = std::min(8.0f, 1.5f + 1.2f * n), wantHeight = std::min(9.0f, 1.0f + 1.3f * n);
  return (hi.x - lo.x) >= wantWidth * 0.6f && (hi.y - lo.y) >= wantHeight * 0.6f;
}

// "plank 3 (Normal_size_2) swings into plank 4 (...)" -> "plank (Normal_size_) swings into plank (...)".
std::string Reason(const std::string& issue) {
  std::string out;
  for (char c : issue)
    if (!std::isdigit(static_cast<unsigned char>(c))) out += c;
  return out;
}

}  // namespace

std::optional<StageData> BuildCandidate(const StageRequest& request, uint64_t seed, bool* mirrored) {
  LevelRng rng(seed);
  bool mirrorable = true;
  for (PlankType t : request.mustUse) mirrorable = mirrorable && !SymmetryAxes(t).empty();
  // Mirrored boards read best; half-turn ones serve shapes that have no mirror image of their own.
  Symmetry sym = Symmetry::HalfTurn;
  if (request.clearPaths || rng.Chance(request.freeChance))
    sym = Symmetry::None;
  else if (mirrorable && rng.Chance(request.mirrorChance))
    sym = Symmetry::Mirror;
  if (mirrored) *mirrored = sym != Symmetry::None;
  Builder b(request, rng, sym);
  if (!b.Build()) return std::nullopt;
  StageData stage = Finish(b.Result());
  if (!WellSpread(stage)) return std::nullopt;
  return stage;
}

std::optional<StageData> GrowCandidate(const StageData& board, const StageRequest& request, uint64_t seed,
                                       std::map<std::string, int>* refusals, bool* inPaths) {
  LevelRng rng(seed);
  Builder b(request, rng, Symmetry::None);
  b.CountRefusals(refusals);
  if (!b.GrowOne(board)) return std::nullopt;
  if (inPaths) *inPaths = b.GrewInPaths();
  return Finish(b.Result());
}

float TrickScore(const GeneratedStage& g) {
  // Screws that must move twice, and states a careless player can get stuck in.
  float stuck = g.states ? static_cast<float>(g.deadEnds) / static_cast<float>(g.states) : 0.0f;
  return 3.0f * static_cast<float>(g.fewestMoves - g.screws) + 5.0f * std::min(stuck, 0.5f);
}

std::optional<GeneratedStage> GenerateStage(const StageRequest& request, uint64_t seed, const StageVeto& veto,
                                            GeneratorStats* stats) {
  GeneratorStats local;
  GeneratorStats& st = stats ? *stats : local;
  std::vector<GeneratedStage> pool;
  // The veto sees the best of a pool first; a refused candidate leaves the rest to be asked.
  auto askVeto = [&]() -> std::optional<GeneratedStage> {
    const double target = request.targetStuckShare;
    if (target >= 0)
      std::stable_sort(pool.begin(), pool.end(), [target](const GeneratedStage& a, const GeneratedStage& b) {
        return std::fabs(a.stuckShare - target) < std::fabs(b.stuckShare - target);
      });
    else
      std::stable_sort(pool.begin(), pool.end(),
                       [](const GeneratedStage& a, const GeneratedStage& b) { return TrickScore(a) > TrickScore(b); });
    for (auto& g : pool) {
      if (veto && !veto(g.stage)) {
        ++st.vetoed;
        continue;
      }
      return std::move(g);
    }
    pool.clear();
    return std::nullopt;
  };
  // Every check but the veto; the stage kept when it passes. Grown boards may need a move more for
  // each plank added.
  auto evaluate = [&](StageData candidate, int extraMoves) -> std::optional<GeneratedStage> {
    // Grown boards (extraMoves above 0) say why each of them was refused.
    auto grownRefusal = [&](const std::string& why) {
      if (extraMoves > 0) ++st.growReasons[why];
    };
    int screws = 0;
    for (const auto& h : candidate.holePositions) screws += h.hasScrew ? 1 : 0;
    if (screws < request.minScrews || screws > request.maxScrews + extraMoves) {
      ++st.screws;
      grownRefusal("screws");
      return std::nullopt;
    }
    LevelData level;
    level.stages = {candidate};
    std::vector<std::string> errors;
    StageModel model(candidate);
    std::vector<std::string> issues;
    if (!ValidateLevel(level, "candidate", 0, errors) || !model.Valid() ||
        !CheckStaticLayout(candidate, model, request.rules, &issues)) {
      ++st.quality;
      if (!issues.empty()) ++st.reasons[Reason(issues.front())];
      grownRefusal(issues.empty() ? "invalid" : Reason(issues.front()));
      return std::nullopt;
    }
    MotionCheck motion(model, request.rules);
    if (!motion.Visit(model.Initial(), {}, model.Initial(), {})) {
      ++st.motion;
      ++st.reasons[Reason(motion.Issue())];
      grownRefusal(Reason(motion.Issue()));
      return std::nullopt;
    }
    bool measure = request.maxStuckShare < 1.0 || request.minStuckShare > 0.0 || request.targetStuckShare >= 0 ||
                   request.minGrownStuckShare > 0.0;
    ExploreResult ex = Explore(
        model, request.maxStates,
        [&](const SolverState& a, ScrewMove m, const SolverState& b, const std::vector<PlankEffect>& e) {
          return motion.Visit(a, m, b, e);
        },
        measure);
    if (!ex.complete) {
      if (!motion.Issue().empty()) {
        ++st.motion;
        ++st.reasons[Reason(motion.Issue())];
        grownRefusal(Reason(motion.Issue()));
      } else {
        ++st.tooLarge;
        grownRefusal("too many states");
      }
      return std::nullopt;
    }
    if (ex.fewestMoves < 0) {
      ++st.unsolvable;
      grownRefusal("unsolvable");
      return std::nullopt;
    }
    if (ex.fewestMoves < request.minMoves || ex.fewestMoves > request.maxMoves + extraMoves) {
      ++st.moves;
      grownRefusal("moves");
      return std::nullopt;
    }
    if (request.mustBeLosable && ex.deadEnds == 0) {
      ++st.unlosable;
      grownRefusal("unlosable");
      return std::nullopt;
    }
    // The complete walk is the graph MeasureDifficulty plays out on, so the share is the one it gives.
    double stuck = measure ? StuckShareOnGraph(ex) : -1.0;
    if (measure && stuck > request.maxStuckShare) {
      ++st.tooHard;
      grownRefusal("too hard");
      return std::nullopt;
    }
    if (measure && stuck < request.minStuckShare) {
      ++st.tooEasy;
      grownRefusal("too easy");
      return std::nullopt;
    }
    GeneratedStage g;
    g.stage = std::move(candidate);
    g.fewestMoves = ex.fewestMoves;
    g.solution = ex.solution;
    g.states = ex.states;
    g.deadEnds = ex.deadEnds;
    g.screws = screws;
    g.stuckShare = stuck;
    return g;
  };
  for (int attempt = 0; attempt < request.maxAttempts; ++attempt) {
    bool mirrored = false;
    uint64_t candidateSeed = MixSeed(seed, static_cast<uint64_t>(attempt));
    auto candidate = BuildCandidate(request, candidateSeed, &mirrored);
    if (!candidate) {
      ++st.layout;
      continue;
    }
    std::optional<GeneratedStage> g = evaluate(std::move(*candidate), 0);
    if (!g) continue;
    // Local search: one plank more at a time, each grown board checked in full before it is kept.
    int tries = 0;
    while (static_cast<int>(g->stage.planksData.size()) < request.growTo && tries < request.growTries) {
      uint64_t growSeed = MixSeed(candidateSeed, 0x6a09e667f3bcc909ull + static_cast<uint64_t>(tries++));
      bool inPaths = false;
      auto grown = GrowCandidate(g->stage, request, growSeed, &st.placeRefusals, &inPaths);
      if (!grown) {
        ++st.growUnplaced;
        continue;
      }
      auto next = evaluate(std::move(*grown), g->grown + 1);
      if (!next) {
        ++st.growRefused;
        continue;
      }
      next->grown = g->grown + 1;
      ++st.grown;
      st.grownInPaths += inPaths;
      g = std::move(next);
      tries = 0;
    }
    // Grown as far as it goes on the usual share, the board must end up this hard.
    if (request.minGrownStuckShare > 0 && g->stuckShare < request.minGrownStuckShare) {
      ++st.tooEasy;
      continue;
    }
    g->attempts = attempt + 1;
    g->mirrored = mirrored;
    pool.push_back(std::move(*g));
    if (static_cast<int>(pool.size()) >= std::max(1, request.pickBestOf))
      if (auto chosen = askVeto()) return chosen;
  }
  if (!pool.empty()) return askVeto();
  return std::nullopt;
}

}  // namespace levelkit
