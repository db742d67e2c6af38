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

// Hertel-Mehlhorn: remove diagonals while the joined piece stays convex and small enough.
void MergePieces(const std::vector<Vec2>& p, const Tolerance& tol, int maxVertices, std::vector<Loop>& pieces) {
  bool changed = true;
  while (changed) {
    changed = false;
    for (size_t i = 0; i < pieces.size() && !changed; ++i)
      for (size_t j = i + 1; j < pieces.size() && !changed; ++j) {
        Loop merged = Splice(pieces[i], pieces[j]);
        if (merged.empty() || !IsConvex(p, merged, tol) || CornerCount(p, merged, tol) > maxVertices) continue;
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

bool DecomposePolygon(const std::vector<Vec2>& path, int maxVertices, std::vector<std::vector<Vec2>>& out) {
  if (path.size() < 3 || maxVertices < 3) return false;
  Tolerance tol = ToleranceFor(path);
  std::vector<Vec2> p = Clean(path, tol);
  if (p.size() < 3 || std::fabs(SignedArea(p)) <= tol.area || SelfCrossing(p)) return false;
  if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());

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

}  // namespace engine
