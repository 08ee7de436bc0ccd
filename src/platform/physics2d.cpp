#include "platform/physics2d.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/internal/physics2d.h"
#include "platform/state_hasher.h"

namespace korvane {

// Colliders and queries; the shapes' geometry is in internal/physics2d.h, the step in
// physics2d_step.cpp.

using namespace physics2d_internal;

namespace {

// Where a ray from outside `s` along the unit direction `u` enters it, within `maxDistance`.
bool RayEnters(const WorldShape2D& s, Vec2 o, Vec2 u, float maxDistance, float& t, Vec2& normal) {
  // Circle: solves |m + u * t| = radius for the smaller t, where the ray goes in. With the centre
  // at 0, radius 1 and a ray from (-5, 0) along +x, b is -5, disc is 25 - 24 = 1 and t is 4. A
  // positive b means the ray leads away from the circle, and a negative disc that its line misses.
  // An origin inside would give a negative t, so Raycast tests Contains first.
  if (!s.box) {
    const Vec2 m = Sub(o, s.centre);
    const float b = Dot(m, u);
    const float disc = b * b - (Dot(m, m) - s.radius * s.radius);
    if (b > 0 || disc < 0) return false;
    t = -b - std::sqrt(disc);
    if (t > maxDistance) return false;
    // A circle of radius 0 has no surface direction, and dividing by the radius would fail, so the
    // normal faces back along the ray.
    if (s.radius == 0) {
      normal = {-u.x, -u.y};
    } else {
      normal = {(m.x + u.x * t) / s.radius, (m.y + u.y * t) / s.radius};
    }
    return true;
  }
  // Box: in the box's own axes, the ray is inside while it lies between both pairs of faces, from
  // the latest entry to the earliest exit. With half size 1, origin -5 and direction 1 on an axis,
  // that axis gives 4 to 6.
  const Vec2 lo = ToLocal(s, o);
  const Vec2 lu{Dot(u, s.axisX), Dot(u, AxisY(s.axisX))};
  const float origin[] = {lo.x, lo.y}, dir[] = {lu.x, lu.y}, half[] = {s.halfSize.x, s.halfSize.y};
  float enter = -INFINITY, leave = INFINITY;
  int axis = 0;
  float side = 0;
  for (int k = 0; k < 2; ++k) {
    // Parallel to this pair of faces: the ray is between them all along or not at all, and the
    // division below would have a zero divisor.
    if (dir[k] == 0) {
      if (std::fabs(origin[k]) > half[k]) return false;
      continue;
    }
    float t1 = (-half[k] - origin[k]) / dir[k], t2 = (half[k] - origin[k]) / dir[k];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) {
      enter = t1;
      axis = k;
      // Moving in the positive direction, the ray meets the negative face first, so the normal
      // points the negative way.
      side = dir[k] > 0 ? -1.0f : 1.0f;
    }
    leave = std::min(leave, t2);
  }
  // A negative entry means the box lies behind the origin, as the origin is known to be outside.
  if (enter > leave || enter < 0 || enter > maxDistance) return false;
  t = enter;
  const Vec2 n = axis == 0 ? s.axisX : AxisY(s.axisX);
  normal = {n.x * side, n.y * side};
  return true;
}

bool OnLayers(const Collider2D& c, int layerMask) {
  const int layer = c.gameObject()->layer;
  // The range is tested first because shifting by a negative count or by 32 and more is undefined.
  // As unsigned, a mask of -1 has all 32 layers set.
  return layer >= 0 && layer < 32 && ((static_cast<unsigned>(layerMask) >> layer) & 1u);
}

}  // namespace

// ---- Colliders ----

Collider2D::Collider2D(const Collider2D& other)
    : Component(other),
      isTrigger(other.isTrigger),
      offset(other.offset),
      enabled(other.enabled),
      box_(other.box_) {
  // Room for the behaviours of the copied object, so that a pooled copy's first trigger
  // callback (an arrow's first hit, in the middle of a battle) allocates nothing.
  if (other.gameObject()) behaviours_.reserve(other.gameObject()->components().size());
}

bool Collider2D::OverlapPoint(Vec2 p) const {
  return Contains(worldShape(), p);
}

bool Collider2D::OverlapCircle(Vec2 centre, float radius) const {
  return TouchesCircle(worldShape(), centre, radius);
}

void Collider2D::WorkOutShape() const {
  const GameObject& o = *gameObject();
  const WorldPose& pose = o.SpacePose();
  const Vec3 p = o.position(), s = pose.lossyScale;
  float c, sn;
  o.worldTurn_.CosSin(pose.rotation, c, sn);
  WorldShape2D& shape = shape_;
  // The offset keeps the sign of the scale while the sizes below drop it: offset (1, 0) under
  // scale (-2, 1) puts the centre 2 to the left before turning, with the extents still positive.
  const Vec2 off{offset.x * s.x, offset.y * s.y};
  shape.box = box_;
  shape.centre = {p.x + off.x * c - off.y * sn, p.y + off.x * sn + off.y * c};
  shape.axisX = {c, sn};
  const Vec2 size = Size();
  if (box_) {
    shape.radius = 0;
    shape.halfSize = {size.x * std::fabs(s.x) * 0.5f, size.y * std::fabs(s.y) * 0.5f};
  } else {
    shape.radius = size.x * std::max(std::fabs(s.x), std::fabs(s.y));
    shape.halfSize = {};
  }
  // What ShapeKept compares. Anything new that the shape depends on must be stored and compared
  // too, or queries would go on using an old shape.
  shapePose_ = o.poseVersion_;
  shapeOffset_ = offset;
  shapeSize_ = size;
}

template <class F>
void Collider2D::TellShared(F& out) const {
  out.Bool("isTrigger", isTrigger);
  out.Bool("enabled", enabled);
  out.Pair("offset", offset);
}

void Collider2D::OnAttach() {
  physics_ = &Engine::Get().physics();
  ++gameObject()->colliders_;
  physics_->Add(this);
}

void Collider2D::OnDetach() {
  if (physics_) physics_->Remove(this);
  physics_ = nullptr;
  --gameObject()->colliders_;
}

void Collider2D::OnActivate() {
  // What changed while it was off is seen before the next query.
  if (physics_) physics_->MarkStale(this);
}

void Collider2D::OnDeactivate() {
  if (physics_) physics_->ForgetOverlaps(this);
}

void Collider2D::LookAtNewComponents() {
  // An object's components are only ever added to, never taken away, so the ones not looked
  // at yet are the ones at the end.
  const auto& comps = gameObject()->components();
  // Behaviours without trigger callbacks of their own would only run the empty defaults.
  for (; componentsSeen_ < comps.size(); ++componentsSeen_)
    if (Behaviour* b = AsBehaviour(comps[componentsSeen_].get());
        b && (!b->Class() || b->Class()->hearsTriggers()))
      behaviours_.push_back(b);
}

std::unique_ptr<Component> CircleCollider2D::Clone() const {
  return std::make_unique<CircleCollider2D>(*this);
}

template <class F>
void CircleCollider2D::Tell(F& out) const {
  TellShared(out);
  out.Number("radius", radius);
}

KORVANE_DEFINE_TELLS_STATE(CircleCollider2D)

std::unique_ptr<Component> BoxCollider2D::Clone() const {
  return std::make_unique<BoxCollider2D>(*this);
}

template <class F>
void BoxCollider2D::Tell(F& out) const {
  TellShared(out);
  out.Pair("size", size);
}

KORVANE_DEFINE_TELLS_STATE(BoxCollider2D)

// ---- Queries ----

// The grid gives the candidates in no order; the answer is in creation order, by serials.
void Physics2D::OverlapCircleAll(Vec2 centre, float radius, int layerMask,
                                 std::vector<Collider2D*>& out) const {
  out.clear();
  // A negative radius still touches what lies within its square's reach, as the exact test
  // has it; the grid's box is made from the radius's size.
  const float r = std::fabs(radius);
  Candidates({centre.x - r, centre.y - r}, {centre.x + r, centre.y + r}, [&](Collider2D* c) {
    if (OnLayers(*c, layerMask) && c->takesPart() && c->OverlapCircle(centre, radius))
      out.push_back(c);
  });
  std::sort(out.begin(), out.end(),
            [](const Collider2D* a, const Collider2D* b) { return a->serial_ < b->serial_; });
}

Collider2D* Physics2D::OverlapPoint(Vec2 p, int layerMask) const {
  Collider2D* first = nullptr;
  Candidates(p, p, [&](Collider2D* c) {
    if ((!first || c->serial_ < first->serial_) && OnLayers(*c, layerMask) && c->takesPart() &&
        c->OverlapPoint(p))
      first = c;
  });
  return first;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) const {
  RaycastHit2D hit;
  const float length = std::sqrt(Dot(direction, direction));
  if (distance <= 0 || length == 0) {
    hit.collider = OverlapPoint(origin, layerMask);
    if (hit.collider) hit.point = hit.centroid = origin;
    return hit;
  }
  const Vec2 u{direction.x / length, direction.y / length};
  float best = INFINITY;
  for (Collider2D* c : bodies_->colliders) {
    if (!OnLayers(*c, layerMask) || !c->takesPart()) continue;
    const WorldShape2D s = c->worldShape();
    float t = 0;
    Vec2 normal{-u.x, -u.y};
    if (!Contains(s, origin) && !RayEnters(s, origin, u, distance, t, normal)) continue;
    if (t >= best) continue;  // strictly nearer only, so ties keep the earliest created
    best = t;
    hit.collider = c;
    hit.point = hit.centroid = {origin.x + u.x * t, origin.y + u.y * t};
    hit.normal = normal;
    hit.distance = t;
    hit.fraction = std::isinf(distance) ? 0 : t / distance;
  }
  return hit;
}

}  // namespace korvane
