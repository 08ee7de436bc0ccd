#pragma once
// The physics' own state, out of the public header: the registered colliders and the step's
// buffers (Physics2D::Bodies), and the shapes' geometry shared by the queries (physics2d.cpp)
// and the step (physics2d_step.cpp), inline so that the step's pair tests stay as fast as in
// one file. Only platform files include it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/internal/guard.h"
#include "platform/physics2d.h"

namespace korvane {

struct Physics2D::Pair {
  std::uint64_t first, second;  // serials, first < second
  Collider2D* a;                // null once unregistered during the step
  Collider2D* b;
  bool entered;
};

// A live collider's extent along the sweep's axis (lo, hi) and across it, a little wider than
// its shape so that rounding never drops a pair the exact test would find; with what the
// sweep asks of a pair before the exact test.
struct Physics2D::Bounds {
  float lo, hi, crossLo, crossHi;
  std::uint32_t index;  // into `live` and `shapes`
  int layer;
  bool trigger;
  const GameObject* object;
};

struct Physics2D::Bodies {
  static constexpr size_t kPairRoom = 32;  // pairs kept room for, per registered collider
  static bool KeyLess(const Pair& x, const Pair& y) {
    return x.first != y.first ? x.first < y.first : x.second < y.second;
  }
  void Reserve(size_t colliders);
  void MakeGrid(size_t room);  // buckets for `room` colliders, refiling every one if they change

  std::vector<Collider2D*> colliders;  // registered, in creation order
  std::uint64_t nextSerial = 1;
  std::uint64_t steps = 0;
  // Buffers kept between steps so a steady-state step allocates nothing.
  std::vector<Collider2D*> live;  // this step's, in creation order
  std::vector<WorldShape2D> shapes;
  std::vector<Vec2> reaches;       // of the boxes along their own axes
  std::vector<Collider2D*> sweep;  // the last step's live colliders by `lo`
  std::vector<Bounds> bounds;      // by `lo`: only spans that meet are tested
  int axis = 0;                    // the sweep's: 0 along x, 1 along y
  std::vector<Pair> found;         // this step's overlaps, the snapshot callbacks walk
  std::vector<Pair> overlaps;      // overlaps seen at the last step, sorted by serials

  // The queries' grid (physics2d_grid.cpp). Each collider is filed by the cell its shape's
  // centre lies in, the cells hashed to buckets (a bucket may hold several cells' colliders), so
  // a query looks at the cells within its reach and the largest extent of a filed collider. A
  // collider too large, under a screen-space root or beyond reckoning is loose instead: every
  // query tests it. Each registered collider has an entry, which its buckets' lists run through.
  static constexpr float kCell = 2;                 // world units
  static constexpr float kMostExtent = 4 * kCell;   // a larger one is loose
  static constexpr float kFarthest = 1e6f;          // a centre or query beyond: no cells
  static constexpr std::int64_t kMostCells = 4096;  // a query over more tests every collider
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};
  struct GridEntry {
    Collider2D* collider;      // null while the entry is free
    std::uint32_t prev, next;  // in its bucket's list
    std::uint32_t bucket;      // kNone: in none
    bool loose;                // on the list every query tests
    bool stale;                // waits to be filed again
    std::uint64_t queryMark;   // the last query that looked at it
    std::uint64_t filedPose;   // what it was filed by: its object's pose version, offset and size
    Vec2 filedOffset, filedSize;
  };
  std::vector<GridEntry> entries;
  std::vector<std::uint32_t> freeEntries;
  std::vector<std::uint32_t> buckets;  // each the first entry of its list, or kNone
  std::vector<std::uint32_t> stale;    // to be filed again before the next query
  std::vector<std::uint32_t> loose;
  float reach = 0;  // the largest extent of a collider filed in a bucket since the grid was made
  std::uint64_t queries = 0;
  static std::int64_t CellOf(float v) { return static_cast<std::int64_t>(std::floor(v / kCell)); }
  size_t BucketOf(std::int64_t x, std::int64_t y) const {
    const auto h = static_cast<std::uint64_t>(x) * 0x9e3779b97f4a7c15ULL ^
                   static_cast<std::uint64_t>(y) * 0xc2b2ae3d27d4eb4fULL;
    return static_cast<size_t>((h ^ (h >> 32)) & (buckets.size() - 1));
  }
};

template <class Visit>
void Physics2D::Candidates(Vec2 lo, Vec2 hi, Visit&& visit) const {
  Bodies& st = *bodies_;
  FileStale();
  const std::uint64_t query = ++st.queries;
  // Room for the rounding of the exact tests, which grows with the coordinates.
  const float slack =
      st.reach +
      1e-3f * (st.reach + std::fabs(lo.x) + std::fabs(lo.y) + std::fabs(hi.x) + std::fabs(hi.y)) +
      1e-5f;
  const bool near = lo.x <= hi.x && lo.y <= hi.y && std::fabs(lo.x) < Bodies::kFarthest &&
                    std::fabs(lo.y) < Bodies::kFarthest && std::fabs(hi.x) < Bodies::kFarthest &&
                    std::fabs(hi.y) < Bodies::kFarthest;
  const std::int64_t x0 = near ? Bodies::CellOf(lo.x - slack) : 0,
                     x1 = near ? Bodies::CellOf(hi.x + slack) : 0,
                     y0 = near ? Bodies::CellOf(lo.y - slack) : 0,
                     y1 = near ? Bodies::CellOf(hi.y + slack) : 0;
  if (!near || (x1 - x0 + 1) * (y1 - y0 + 1) > Bodies::kMostCells) {
    for (Collider2D* c : st.colliders) visit(c);
    return;
  }
  for (std::int64_t y = y0; y <= y1; ++y) {
    for (std::int64_t x = x0; x <= x1; ++x) {
      for (std::uint32_t e = st.buckets[st.BucketOf(x, y)]; e != Bodies::kNone;
           e = st.entries[e].next) {
        Bodies::GridEntry& entry = st.entries[e];
        if (entry.queryMark == query) continue;
        entry.queryMark = query;
        visit(entry.collider);
      }
    }
  }
  for (std::uint32_t e : st.loose) visit(st.entries[e].collider);
}

// The physics step alone, outside the engine's frame: what the platform's tests and the
// benchmarks measure and check.
struct PhysicsStep {
  static void Run(Physics2D& physics, World& world) { physics.Step(world); }
};

}  // namespace korvane

namespace korvane::physics2d_internal {

inline Vec2 Sub(Vec2 a, Vec2 b) {
  return {a.x - b.x, a.y - b.y};
}
inline float Dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}
inline Vec2 AxisY(Vec2 axisX) {
  return {-axisX.y, axisX.x};
}

inline Vec2 ToLocal(const WorldShape2D& s, Vec2 p) {
  Vec2 d = Sub(p, s.centre);
  return {Dot(d, s.axisX), Dot(d, AxisY(s.axisX))};
}

inline bool Contains(const WorldShape2D& s, Vec2 p) {
  if (!s.box) {
    Vec2 d = Sub(p, s.centre);
    return Dot(d, d) <= s.radius * s.radius;
  }
  Vec2 l = ToLocal(s, p);
  return std::fabs(l.x) <= s.halfSize.x && std::fabs(l.y) <= s.halfSize.y;
}

inline bool TouchesCircle(const WorldShape2D& s, Vec2 c, float r) {
  if (!s.box) {
    Vec2 d = Sub(c, s.centre);
    const float reach = s.radius + r;
    return Dot(d, d) <= reach * reach;
  }
  Vec2 l = ToLocal(s, c);
  Vec2 outside{std::fabs(l.x) - s.halfSize.x, std::fabs(l.y) - s.halfSize.y};
  outside = {std::max(outside.x, 0.0f), std::max(outside.y, 0.0f)};
  return Dot(outside, outside) <= r * r;
}

inline float ProjectedRadius(const WorldShape2D& box, Vec2 axis) {
  return box.halfSize.x * std::fabs(Dot(box.axisX, axis)) +
         box.halfSize.y * std::fabs(Dot(AxisY(box.axisX), axis));
}

// The extent of a shape's bounding box from its centre along x and y.
inline Vec2 Extent(const WorldShape2D& s) {
  if (!s.box) return {s.radius, s.radius};
  const float ax = std::fabs(s.axisX.x), ay = std::fabs(s.axisX.y);
  return {s.halfSize.x * ax + s.halfSize.y * ay, s.halfSize.x * ay + s.halfSize.y * ax};
}

// A box's reach from its centre along its own two axes, which every test against another box
// asks for: worked out once per step rather than once per pair.
inline Vec2 OwnReach(const WorldShape2D& box) {
  return {ProjectedRadius(box, box.axisX), ProjectedRadius(box, AxisY(box.axisX))};
}

inline bool ShapesOverlap(const WorldShape2D& a, Vec2 reachA, const WorldShape2D& b, Vec2 reachB) {
  if (!a.box) return TouchesCircle(b, a.centre, a.radius);
  if (!b.box) return TouchesCircle(a, b.centre, b.radius);
  // Two boxes are apart exactly when one of their four edge directions separates them.
  const Vec2 d = Sub(b.centre, a.centre);
  const Vec2 ay = AxisY(a.axisX), by = AxisY(b.axisX);
  return !(std::fabs(Dot(d, a.axisX)) > reachA.x + ProjectedRadius(b, a.axisX) ||
           std::fabs(Dot(d, ay)) > reachA.y + ProjectedRadius(b, ay) ||
           std::fabs(Dot(d, b.axisX)) > ProjectedRadius(a, b.axisX) + reachB.x ||
           std::fabs(Dot(d, by)) > ProjectedRadius(a, by) + reachB.y);
}

}  // namespace korvane::physics2d_internal
