#pragma once
// 2D colliders, overlap queries and trigger callbacks (see docs/physics.md).
//
// Only enabled colliders on objects active in the hierarchy take part (templates never do).
// Every query reports colliders in the order they were created, never sorted by distance.
// Triggers: a pair of overlapping colliders, at least one of them a trigger, gets
// OnTriggerEnter on the first physics step of the overlap and OnTriggerStay on every later
// step while it lasts, on the enabled behaviours of both objects. Switching an object off
// ends its overlaps, so switching it on again where it stands is a new enter.
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/reflect_value.h"

namespace korvane {

class Behaviour;
class Physics2D;
class World;

// A collider's shape in world space: a circle, or a box along its own (rotated) axes.
struct WorldShape2D {
  bool box = false;
  Vec2 centre;
  float radius = 0;  // circle
  Vec2 halfSize;     // box, along its axes
  Vec2 axisX{1, 0};  // box's x axis (unit length); its y axis is axisX turned a quarter left
};

class Collider2D : public Component {
 public:
  bool isTrigger = false;
  Vec2 offset;  // from the object's position, in its local space
  bool enabled = true;

  Collider2D() = default;
  // A copy is registered when it is attached to its own object.
  Collider2D(const Collider2D& other);

  virtual WorldShape2D worldShape() const = 0;          // from the object's transform now
  bool takesPart() const;                               // enabled, object active in hierarchy
  bool OverlapPoint(Vec2 p) const;                      // `p` inside or on the edge
  bool OverlapCircle(Vec2 centre, float radius) const;  // touching counts

  nlohmann::json Dump() const override;
  void OnAttach() override;
  void OnDetach() override;
  void OnDeactivate() override;

 protected:
  // The shape's centre and axes from the object's transform; returns the object's lossy scale.
  Vec3 Place(WorldShape2D& shape) const;

 private:
  friend class Physics2D;
  // Its object's behaviours, enabled or not, in component order.
  const std::vector<Behaviour*>& behaviours() {
    if (componentsSeen_ != gameObject()->components().size()) LookAtNewComponents();
    return behaviours_;
  }
  void LookAtNewComponents();

  Physics2D* physics_ = nullptr;        // where it is registered, so detaching needs no engine
  TurnCache turn_;                      // of its object's world rotation
  std::uint64_t serial_ = 0;            // creation order, for query order and trigger pairs
  std::vector<Behaviour*> behaviours_;  // trigger callbacks go to these
  size_t componentsSeen_ = 0;           // of its object's components, looked at for `behaviours_`
  std::uint64_t liveStep_ = 0;          // the last physics step it took part in
  std::uint32_t liveIndex_ = 0;         // its place among that step's live colliders
  bool inSweep_ = false;                // in the physics' order along x of the last step
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;  // scaled by the larger of |scale x| and |scale y|

  std::unique_ptr<Component> Clone() const override;
  std::string TypeName() const override { return "CircleCollider2D"; }
  nlohmann::json Dump() const override;
  WorldShape2D worldShape() const override;
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};  // scaled by |scale x| and |scale y|, turned with the object

  std::unique_ptr<Component> Clone() const override;
  std::string TypeName() const override { return "BoxCollider2D"; }
  nlohmann::json Dump() const override;
  WorldShape2D worldShape() const override;
};

// A behaviour's list for what its circle queries find, kept between frames. It starts with room
// for a crowd, and so does every copy of it (a pooled object's, made as the scene is built), so
// that a query in the middle of a battle allocates nothing.
class OverlapResults : public std::vector<Collider2D*> {
 public:
  static constexpr size_t kRoom = 64;
  OverlapResults() { reserve(kRoom); }
  // The base starts empty on purpose: room first, then the elements.
  OverlapResults(const OverlapResults& other)  // NOLINT(bugprone-copy-constructor-init)
      : std::vector<Collider2D*>() {
    reserve(std::max(kRoom, other.size()));
    assign(other.begin(), other.end());
  }
  OverlapResults& operator=(const OverlapResults&) = default;
};

template <>
struct ReflectValue<OverlapResults> : ReflectValue<std::vector<Collider2D*>> {};

// What a ray (or a point) query found. `collider` is null when it found nothing.
struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec2 point;          // where the ray enters the collider (the origin when it starts inside)
  Vec2 normal;         // of the surface at `point`; opposite the ray when it starts inside
  Vec2 centroid;       // of the query's shape at the hit: `point` for a ray
  float distance = 0;  // from the origin to `point`
  float fraction = 0;  // distance / the ray's length (0 for a point query)
};

class Physics2D {
 public:
  void Step(World& world);  // one physics step: trigger enter and stay callbacks

  // Colliders overlapping the circle, on the layers in `layerMask`; `out` is cleared first.
  void OverlapCircleAll(Vec2 centre, float radius, int layerMask,
                        std::vector<Collider2D*>& out) const;
  Collider2D* OverlapPoint(Vec2 p, int layerMask) const;  // first containing `p`, or null
  // The nearest collider along the ray (ties: the earliest created). A distance of 0 (or
  // less), or a zero direction, makes it a point query at `origin`.
  RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) const;

  // Which layers' colliders meet in the step, like an editor's layer collision matrix: only
  // the listed pairs (layers 0 to 31), or every pair, as each new scene starts. Queries by
  // layer mask do not look at it.
  void MeetOnly(const std::vector<std::pair<int, int>>& layerPairs);
  void MeetAll() { layersApart_.fill(0); }
  // Room in every buffer of the step for the colliders registered and `more` to come.
  void MakeRoom(size_t more) { Reserve(colliders_.size() + more); }
  bool LayersMeet(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
    return !((layersApart_[static_cast<size_t>(a)] >> b) & 1u);
  }
  bool MeetsNoLayer(int layer) const {
    return layer >= 0 && layer < 32 &&
           layersApart_[static_cast<size_t>(layer)] == ~std::uint32_t{0};
  }

 private:
  friend class Collider2D;
  struct Pair {
    std::uint64_t first, second;  // serials, first < second
    Collider2D* a;                // null once unregistered during the step
    Collider2D* b;
    bool entered;
  };
  static bool KeyLess(const Pair& x, const Pair& y) {
    return x.first != y.first ? x.first < y.first : x.second < y.second;
  }
  static constexpr size_t kPairRoom = 32;  // pairs kept room for, per registered collider
  void Add(Collider2D* c);
  void Reserve(size_t colliders);
  void Remove(Collider2D* c);
  void ForgetOverlaps(const Collider2D* c);
  void Dispatch(Pair& pair);  // to the behaviours of `a`, then of `b`
  void SortAlongAxis();       // the live colliders' bounds into `bounds_`, by `lo`
  void FindOverlaps();  // this step's overlapping pairs with a trigger into `found_`, by serials

  // A live collider's extent along the sweep's axis (lo, hi) and across it, a little wider
  // than its shape so that rounding never drops a pair the exact test would find; with what
  // the sweep asks of a pair before the exact test.
  struct Bounds {
    float lo, hi, crossLo, crossHi;
    std::uint32_t index;  // into `live_` and `shapes_`
    int layer;
    bool trigger;
    const GameObject* object;
  };
  Bounds BoundsOf(std::uint32_t index) const;

  std::vector<Collider2D*> colliders_;
  std::uint64_t nextSerial_ = 1;
  std::uint64_t steps_ = 0;
  // Buffers kept between steps so a steady-state step allocates nothing.
  std::vector<Collider2D*> live_;  // this step's, in creation order
  std::vector<WorldShape2D> shapes_;
  std::vector<Vec2> reaches_;         // of the boxes along their own axes
  std::vector<Collider2D*> sweep_;    // the last step's live colliders by `lo`
  std::vector<Bounds> bounds_;        // by `lo`: only spans that meet are tested
  int axis_ = 0;                      // the sweep's: 0 along x, 1 along y
  std::vector<std::uint64_t> meets_;  // a row of bits per live collider: the later ones it overlaps
  std::vector<Pair> found_;           // this step's overlaps, the snapshot callbacks walk
  std::vector<Pair> overlaps_;        // overlaps seen at the last step, sorted by serials
  std::array<std::uint32_t, 32> layersApart_{};  // a bit per pair of layers that do not meet
};

}  // namespace korvane
