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
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/reflect_value.h"
#include "platform/state_fields.h"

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

  // A copy is registered when it is attached to its own object.
  Collider2D(const Collider2D& other);

  // From the object's transform now. It is kept while the object's pose, the offset and the
  // size stay as they were, so that the step and every query of a frame share it.
  const WorldShape2D& worldShape() const {
    if (!ShapeKept()) WorkOutShape();
    return shape_;
  }
  bool takesPart() const {  // enabled, object active in hierarchy
    return enabled && gameObject() && gameObject()->activeInHierarchy();
  }
  bool OverlapPoint(Vec2 p) const;                      // `p` inside or on the edge
  bool OverlapCircle(Vec2 centre, float radius) const;  // touching counts

  void OnAttach() override;
  void OnDetach() override;
  void OnActivate() override;
  void OnDeactivate() override;

 protected:
  explicit Collider2D(bool box) : Component(ComponentKind::Collider), box_(box) {}
  template <class F>
  void TellShared(F& out) const;  // what both shapes tell

 private:
  friend class Physics2D;
  bool ShapeKept() const;
  void WorkOutShape() const;
  Vec2 Size() const;  // a box's size, or a circle's radius and 0
  // Its object's behaviours, enabled or not, in component order.
  const std::vector<Behaviour*>& behaviours() {
    if (componentsSeen_ != gameObject()->components().size()) LookAtNewComponents();
    return behaviours_;
  }
  void LookAtNewComponents();

  // Kept inline rather than behind a pointer: the step and the queries read them for every
  // collider they pass.
  bool box_;  // a BoxCollider2D, else a CircleCollider2D
  mutable WorldShape2D shape_;
  mutable std::uint64_t shapePose_ = 0;   // the object's pose version `shape_` was made from
  mutable Vec2 shapeOffset_, shapeSize_;  // and the offset and size
  Physics2D* physics_ = nullptr;          // where it is registered, so detaching needs no engine
  std::uint64_t serial_ = 0;              // creation order, for query order and trigger pairs
  std::vector<Behaviour*> behaviours_;    // trigger callbacks go to these
  size_t componentsSeen_ = 0;             // of its object's components, looked at for `behaviours_`
  std::uint64_t liveStep_ = 0;            // the last physics step it took part in
  std::uint32_t liveIndex_ = 0;           // its place among that step's live colliders
  bool inSweep_ = false;                  // in the physics' order along the axis of the last step
  std::uint32_t gridEntry_ = 0;           // its entry in the queries' grid (physics2d_grid.cpp)
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;  // scaled by the larger of |scale x| and |scale y|

  CircleCollider2D() : Collider2D(false) {}
  std::unique_ptr<Component> Clone() const override;
  std::string_view TypeName() const override { return "CircleCollider2D"; }
  KORVANE_TELLS_STATE
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};  // scaled by |scale x| and |scale y|, turned with the object

  BoxCollider2D() : Collider2D(true) {}
  std::unique_ptr<Component> Clone() const override;
  std::string_view TypeName() const override { return "BoxCollider2D"; }
  KORVANE_TELLS_STATE
};

// Asked for every collider a query or step passes, so inline; they need the two kinds.
inline Vec2 Collider2D::Size() const {
  if (box_) return static_cast<const BoxCollider2D*>(this)->size;
  return {static_cast<const CircleCollider2D*>(this)->radius, 0};
}

inline bool Collider2D::ShapeKept() const {
  // Bit for bit, so that a -0 for a 0 (or a NaN) is worked out again as it would be.
  const auto bits = [](float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  };
  const auto same = [&bits](Vec2 a, Vec2 b) {
    return bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y);
  };
  const GameObject& o = *gameObject();
  // A pose under a screen-space root goes through the camera, which may have moved.
  return o.kept_ && shapePose_ == o.poseVersion_ && !o.inScreenSpace() &&
         same(offset, shapeOffset_) && same(Size(), shapeSize_);
}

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
  Physics2D();
  ~Physics2D();
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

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
  bool MeetsNoLayer(int layer) const {
    return layer >= 0 && layer < 32 &&
           layersApart_[static_cast<size_t>(layer)] == ~std::uint32_t{0};
  }

 private:
  friend class Collider2D;
  friend class GameObject;    // tells of its colliders' moves
  friend class Engine;        // runs the step in its frame
  friend struct PhysicsStep;  // the step alone, for the platform's tests and benchmarks
  void Step(World& world);    // one physics step: trigger enter and stay callbacks
  // Room in every buffer of the step for the colliders registered and `more` to come.
  void MakeRoom(size_t more);
  bool LayersMeet(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
    return !((layersApart_[static_cast<size_t>(a)] >> b) & 1u);
  }
  // The registered colliders and the step's buffers (internal/physics2d.h).
  struct Bodies;
  struct Pair;
  struct Bounds;
  void Add(Collider2D* c);
  void Remove(Collider2D* c);
  void ForgetOverlaps(const Collider2D* c);
  // The queries' grid (physics2d_grid.cpp): colliders whose shapes may have changed wait to be
  // filed again, which every query does first.
  static void Moved(const GameObject& o);
  void MarkStale(Collider2D* c);
  bool FiledAsItIs(const Collider2D& c) const;  // by the pose, offset and size it has now
  void FileStale() const;
  void Unfile(std::uint32_t entry) const;
  // Calls `visit` for every collider that may touch the box, each once, in no order.
  template <class Visit>
  void Candidates(Vec2 lo, Vec2 hi, Visit&& visit) const;
  void Dispatch(Pair& pair);  // to the behaviours of `a`, then of `b`
  void SortAlongAxis();       // the live colliders' bounds, by `lo`
  void FindOverlaps();        // this step's overlapping pairs with a trigger, by serials
  Bounds BoundsOf(std::uint32_t index) const;

  std::unique_ptr<Bodies> bodies_;
  std::array<std::uint32_t, 32> layersApart_{};  // a bit per pair of layers that do not meet
};

}  // namespace korvane
