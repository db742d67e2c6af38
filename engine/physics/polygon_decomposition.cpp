#include "engine/physics/polygon_decomposition.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace engine {

namespace {

float Cross3(Vec2 o, Vec2 a, Vec2 b) { return Vec2::Cross(a - o, b - o); }

// Tolerances scale with the polygon so that both tiny and large shapes decompose alike.
struct Tolerance {
  float length = 1e-6f;
  float area = 1e-12f;
};

Tolerance ToleranceFor(const std::vector<Vec2>& path) {
  Vec2 lo = path[0], hi = path[0];
  for (Vec2 p : path) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  float extent = std::max({hi.x - lo.x, hi.y - lo.y, 1e-6f});
  return {extent * 1e-5f, extent * extent * 1e-9f};
}

// Drops repeated points, the closing duplicate, and vertices that lie on the line of their neighbours.
std::vector<Vec2> Clean(const std::vector<Vec2>& in, const Tolerance& tol) {
  std::vector<Vec2> p;
  p.reserve(in.size());
  float len2 = tol.length * tol.length;
  for (Vec2 v : in)
    if (p.empty() || (v - p.back()).SqrLength() > len2) p.push_back(v);
  while (p.size() > 1 && (p.front() - p.back()).SqrLength() <= len2) p.pop_back();
  bool changed = true;
  while (changed && p.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < p.size(); ++i) {
      Vec2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
      float scale = (b - a).Length() * (c - b).Length();
      if (std::fabs(Cross3(a, b, c)) <= 1e-6f * scale) {
        p.erase(p.begin() + static_cast<long>(i));
        changed = true;
        break;
      }
    }
  }
  return p;
}

bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  float d1 = Cross3(a, b, c), d2 = Cross3(a, b, d), d3 = Cross3(c, d, a), d4 = Cross3(c, d, b);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool SelfCrossing(const std::vector<Vec2>& p) {
  size_t n = p.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours share a vertex
      if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
    }
  return false;
}

// inclusive: points on the triangle's edges count as inside (the cautious test, tried first).
bool InTriangle(Vec2 q, Vec2 a, Vec2 b, Vec2 c, bool inclusive, float eps) {
  float c1 = Cross3(a, b, q), c2 = Cross3(b, c, q), c3 = Cross3(c, a, q);
  return inclusive ? (c1 >= -eps && c2 >= -eps && c3 >= -eps) : (c1 > eps && c2 > eps && c3 > eps);
}

// Twice the area over the longest edge squared: near 0 for slivers, which make poor pieces.
float EarQuality(Vec2 a, Vec2 b, Vec2 c) {
  float longest = std::max({(b - a).SqrLength(), (c - b).SqrLength(), (a - c).SqrLength()});
  return longest > 0 ? Cross3(a, b, c) / longest : 0;
}

using Loop = std::vector<int>;

// Ear clipping on a counter-clockwise polygon; each ear is the best-shaped one available.
bool Triangulate(const std::vector<Vec2>& p, const Tolerance& tol, std::vector<Loop>& tris) {
  Loop idx(p.size());
  std::iota(idx.begin(), idx.end(), 0);
  while (idx.size() > 3) {
    int m = static_cast<int>(idx.size());
    int best = -1;
    float bestQuality = 0;
    for (int pass = 0; pass < 2 && best < 0; ++pass) {
      bool inclusive = pass == 0;
      for (int i = 0; i < m; ++i) {
        int ia = idx[(i + m - 1) % m], ib = idx[i], ic = idx[(i + 1) % m];
        Vec2 a = p[ia], b = p[ib], c = p[ic];
        if (Cross3(a, b, c) <= tol.area) continue;  // reflex or flat corner
        bool blocked = false;
        for (int k : idx) {
          if (k == ia || k == ib || k == ic) continue;
          Vec2 q = p[k];
          if (q == a || q == b || q == c) continue;
          if (InTriangle(q, a, b, c, inclusive, tol.area)) {
            blocked = true;
            break;
          }
        }
        if (blocked) continue;
        float quality = EarQuality(a, b, c);
        if (best < 0 || quality > bestQuality) {
          best = i;
          bestQuality = quality;
        }
      }
    }
    if (best < 0) {
      // What is left may be a flat remainder of collinear points: nothing more to cover.
      float area = 0;
      for (int i = 0; i < m; ++i) area += Vec2::Cross(p[idx[i]], p[idx[(i + 1) % m]]);
      if (std::fabs(area) <= tol.area * static_cast<float>(m)) return true;
      return false;
    }
    tris.push_back({idx[(best + m - 1) % m], idx[best], idx[(best + 1) % m]});
    idx.erase(idx.begin() + best);
  }
  if (Cross3(p[idx[0]], p[idx[1]], p[idx[2]]) > tol.area) tris.push_back(idx);
  return true;
}

bool IsConvex(const std::vector<Vec2>& p, const Loop& loop, const Tolerance& tol) {
  size_t n = loop.size();
  for (size_t i = 0; i < n; ++i)
    if (Cross3(p[loop[i]], p[loop[(i + 1) % n]], p[loop[(i + 2) % n]]) < -tol.area) return false;
  return true;
}

// Vertices that really turn; flat ones vanish from the output.
int CornerCount(const std::vector<Vec2>& p, const Loop& loop, const Tolerance& tol) {
  size_t n = loop.size();
  int corners = 0;
  for (size_t i = 0; i < n; ++i)
    if (Cross3(p[loop[(i + n - 1) % n]], p[loop[i]], p[loop[(i + 1) % n]]) > tol.area) ++corners;
  return corners;
}

// Joins x and y across their shared edge (u, v) in x, (v, u) in y; empty when they share none.
Loop Splice(const Loop& x, const Loop& y) {
  size_t nx = x.size(), ny = y.size();
  for (size_t i = 0; i < nx; ++i) {
    int u = x[i], v = x[(i + 1) % nx];
    for (size_t j = 0; j < ny; ++j) {
      if (y[j] != v || y[(j + 1) % ny] != u) continue;
      Loop merged;
      merged.reserve(nx + ny - 2);
      for (size_t k = 0; k < nx; ++k) merged.push_back(x[(i + 1 + k) % nx]);  // v ... u
      for (size_t k = 2; k < ny; ++k) merged.push_back(y[(j + k) % ny]);      // after u ... before v
      Loop sorted = merged;
      std::sort(sorted.begin(), sorted.end());
      if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return {};
      return merged;
    }
  }
  return {};
}

// Both sides of a hole's cut carry the same points under different indices; a piece may not hold both.
bool RevisitsPoint(const std::vector<Vec2>& p, const Loop& loop) {
  for (size_t i = 0; i < loop.size(); ++i)
    for (size_t j = i + 1; j < loop.size(); ++j)
      if (p[loop[i]] == p[loop[j]]) return true;
  return false;
}

// Hertel-Mehlhorn: remove diagonals while the joined piece stays convex and small enough.
void MergePieces(const std::vector<Vec2>& p, const Tolerance& tol, int maxVertices, std::vector<Loop>& pieces) {
  bool changed = true;
  while (changed) {
    changed = false;
    for (size_t i = 0; i < pieces.size() && !changed; ++i)
      for (size_t j = i + 1; j < pieces.size() && !changed; ++j) {
        Loop merged = Splice(pieces[i], pieces[j]);
        if (merged.empty() || RevisitsPoint(p, merged) || !IsConvex(p, merged, tol) ||
            CornerCount(p, merged, tol) > maxVertices)
          continue;
        pieces[i] = std::move(merged);
        pieces.erase(pieces.begin() + static_cast<long>(j));
        changed = true;
      }
  }
}

}  // namespace

float SignedArea(const std::vector<Vec2>& path) {
  float area = 0;
  for (size_t i = 0; i < path.size(); ++i) area += Vec2::Cross(path[i], path[(i + 1) % path.size()]);
  return area * 0.5f;
}

namespace {

// A path ready to be split: cleaned, checked, counter-clockwise.
bool Prepare(const std::vector<Vec2>& path, std::vector<Vec2>& p, Tolerance& tol) {
  if (path.size() < 3) return false;
  tol = ToleranceFor(path);
  p = Clean(path, tol);
  if (p.size() < 3 || std::fabs(SignedArea(p)) <= tol.area || SelfCrossing(p)) return false;
  if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
  return true;
}

// Splits a counter-clockwise ring (holes already bridged into it) into convex pieces.
bool SplitRing(const std::vector<Vec2>& p, const Tolerance& tol, int maxVertices, std::vector<std::vector<Vec2>>& out) {
  std::vector<Loop> pieces;
  if (!Triangulate(p, tol, pieces) || pieces.empty()) return false;
  MergePieces(p, tol, maxVertices, pieces);
  for (const Loop& loop : pieces) {
    std::vector<Vec2> piece;
    size_t n = loop.size();
    for (size_t i = 0; i < n; ++i)
      if (Cross3(p[loop[(i + n - 1) % n]], p[loop[i]], p[loop[(i + 1) % n]]) > tol.area) piece.push_back(p[loop[i]]);
    if (piece.size() >= 3) out.push_back(std::move(piece));
  }
  return true;
}

bool Contains(const std::vector<Vec2>& poly, Vec2 q) {
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    Vec2 a = poly[i], b = poly[j];
    if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

bool PathsCross(const std::vector<Vec2>& x, const std::vector<Vec2>& y) {
  for (size_t i = 0; i < x.size(); ++i)
    for (size_t j = 0; j < y.size(); ++j)
      if (SegmentsCross(x[i], x[(i + 1) % x.size()], y[j], y[(j + 1) % y.size()])) return true;
  return false;
}

// Joins a clockwise hole to the counter-clockwise ring around it by a two-way cut from the hole's
// rightmost vertex to a ring vertex it can see, so that ear clipping sees one ring.
bool BridgeHole(std::vector<Vec2>& ring, const std::vector<Vec2>& hole, const Tolerance& tol) {
  size_t mi = 0;
  for (size_t i = 1; i < hole.size(); ++i)
    if (hole[i].x > hole[mi].x) mi = i;
  Vec2 m = hole[mi];
  size_t n = ring.size();
  int edge = -1;
  float bestX = 0;
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = ring[i], b = ring[(i + 1) % n];
    if ((a.y > m.y) == (b.y > m.y)) continue;
    float x = a.x + (m.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (x < m.x || (edge >= 0 && x >= bestX)) continue;
    edge = static_cast<int>(i);
    bestX = x;
  }
  if (edge < 0) return false;
  Vec2 hit{bestX, m.y};
  size_t e0 = static_cast<size_t>(edge), e1 = (e0 + 1) % n;
  size_t pi = ring[e0].x > ring[e1].x ? e0 : e1;
  if (!(ring[pi] == hit)) {
    // A reflex ring vertex inside the triangle (m, hit, ring[pi]) would block the view: take the
    // one closest in angle to the ray instead.
    Vec2 a = m, b = hit, c = ring[pi];
    if (Cross3(a, b, c) < 0) std::swap(b, c);
    float bestAngle = 1e30f, bestDistance = 1e30f;
    for (size_t i = 0; i < n; ++i) {
      Vec2 v = ring[i];
      if (i == pi || v == m) continue;
      bool reflex = Cross3(ring[(i + n - 1) % n], v, ring[(i + 1) % n]) < 0;
      if (!reflex || !InTriangle(v, a, b, c, true, tol.area)) continue;
      Vec2 d = v - m;
      float angle = std::atan2(std::fabs(d.y), d.x);
      float distance = d.SqrLength();
      if (angle < bestAngle || (angle == bestAngle && distance < bestDistance)) {
        bestAngle = angle;
        bestDistance = distance;
        pi = i;
      }
    }
  }
  std::vector<Vec2> joined;
  joined.reserve(n + hole.size() + 2);
  for (size_t i = 0; i <= pi; ++i) joined.push_back(ring[i]);
  for (size_t k = 0; k <= hole.size(); ++k) joined.push_back(hole[(mi + k) % hole.size()]);
  for (size_t i = pi; i < n; ++i) joined.push_back(ring[i]);
  ring = std::move(joined);
  return true;
}

}  // namespace

bool DecomposePolygon(const std::vector<Vec2>& path, int maxVertices, std::vector<std::vector<Vec2>>& out) {
  if (maxVertices < 3) return false;
  std::vector<Vec2> p;
  Tolerance tol;
  if (!Prepare(path, p, tol)) return false;
  std::vector<std::vector<Vec2>> pieces;
  if (!SplitRing(p, tol, maxVertices, pieces)) return false;
  for (auto& piece : pieces) out.push_back(std::move(piece));
  return true;
}

bool DecomposePaths(const std::vector<std::vector<Vec2>>& paths, int maxVertices, std::vector<std::vector<Vec2>>& out,
                    int* badPath) {
  if (badPath) *badPath = -1;
  if (maxVertices < 3) return false;
  std::vector<std::vector<Vec2>> rings;
  std::vector<Tolerance> tols;
  std::vector<int> source;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (paths[i].empty()) continue;  // an unused slot
    std::vector<Vec2> p;
    Tolerance tol;
    if (!Prepare(paths[i], p, tol)) {
      if (badPath) *badPath = static_cast<int>(i);
      return false;
    }
    rings.push_back(std::move(p));
    tols.push_back(tol);
    source.push_back(static_cast<int>(i));
  }
  for (size_t i = 0; i < rings.size(); ++i)
    for (size_t j = i + 1; j < rings.size(); ++j)
      if (PathsCross(rings[i], rings[j])) return false;

  // Depth = how many other paths enclose this one; odd depths are holes in the enclosing path one
  // level up.
  size_t count = rings.size();
  std::vector<int> depth(count, 0), parent(count, -1);
  for (size_t i = 0; i < count; ++i)
    for (size_t j = 0; j < count; ++j)
      if (i != j && Contains(rings[j], rings[i][0])) ++depth[i];
  for (size_t i = 0; i < count; ++i)
    for (size_t j = 0; j < count; ++j)
      if (i != j && depth[j] == depth[i] - 1 && Contains(rings[j], rings[i][0])) parent[i] = static_cast<int>(j);

  std::vector<std::vector<Vec2>> pieces;
  for (size_t i = 0; i < count; ++i) {
    if (depth[i] % 2 != 0) continue;
    std::vector<std::vector<Vec2>> holes;
    for (size_t h = 0; h < count; ++h)
      if (parent[h] == static_cast<int>(i) && depth[h] % 2 != 0) {
        holes.push_back(rings[h]);
        std::reverse(holes.back().begin(), holes.back().end());  // clockwise
      }
    // Rightmost holes first, so that each cut only crosses the ring built so far.
    auto maxX = [](const std::vector<Vec2>& v) {
      float x = v[0].x;
      for (Vec2 q : v) x = std::max(x, q.x);
      return x;
    };
    std::sort(holes.begin(), holes.end(), [&](const auto& a, const auto& b) { return maxX(a) > maxX(b); });
    std::vector<Vec2> ring = rings[i];
    for (const auto& hole : holes)
      if (!BridgeHole(ring, hole, tols[i])) {
        if (badPath) *badPath = source[i];
        return false;
      }
    if (!SplitRing(ring, tols[i], maxVertices, pieces)) {
      if (badPath) *badPath = source[i];
      return false;
    }
  }
  for (auto& piece : pieces) out.push_back(std::move(piece));
  return true;
}

}  // namespace engine
