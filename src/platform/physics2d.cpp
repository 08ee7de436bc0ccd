#include "platform/physics2d.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/game_object.h"

namespace korvane {

// Index: shape geometry; colliders; the physics step; queries.

namespace {

Vec2 Sub(Vec2 a, Vec2 b) {
  return {a.x - b.x, a.y - b.y};
}
float Dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}
Vec2 AxisY(Vec2 axisX) {
  return {-axisX.y, axisX.x};
}

Vec2 ToLocal(const WorldShape2D& s, Vec2 p) {
  Vec2 d = Sub(p, s.centre);
  return {Dot(d, s.axisX), Dot(d, AxisY(s.axisX))};
}

bool Contains(const WorldShape2D& s, Vec2 p) {
  if (!s.box) {
    Vec2 d = Sub(p, s.centre);
    return Dot(d, d) <= s.radius * s.radius;
  }
  Vec2 l = ToLocal(s, p);
  return std::fabs(l.x) <= s.halfSize.x && std::fabs(l.y) <= s.halfSize.y;
}

bool TouchesCircle(const WorldShape2D& s, Vec2 c, float r) {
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

float ProjectedRadius(const WorldShape2D& box, Vec2 axis) {
  return box.halfSize.x * std::fabs(Dot(box.axisX, axis)) +
         box.halfSize.y * std::fabs(Dot(AxisY(box.axisX), axis));
}

// The extent of a shape's bounding box from its centre along x and y.
Vec2 Extent(const WorldShape2D& s) {
  if (!s.box) return {s.radius, s.radius};
  const float ax = std::fabs(s.axisX.x), ay = std::fabs(s.axisX.y);
  return {s.halfSize.x * ax + s.halfSize.y * ay, s.halfSize.x * ay + s.halfSize.y * ax};
}

// A box's reach from its centre along its own two axes, which every test against another box
// asks for: worked out once per step rather than once per pair.
Vec2 OwnReach(const WorldShape2D& box) {
  return {ProjectedRadius(box, box.axisX), ProjectedRadius(box, AxisY(box.axisX))};
}

bool ShapesOverlap(const WorldShape2D& a, Vec2 reachA, const WorldShape2D& b, Vec2 reachB) {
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

// Where a ray from outside `s` along the unit direction `u` enters it, within `maxDistance`.
bool RayEnters(const WorldShape2D& s, Vec2 o, Vec2 u, float maxDistance, float& t, Vec2& normal) {
  if (!s.box) {
    const Vec2 m = Sub(o, s.centre);
    const float b = Dot(m, u);
    const float disc = b * b - (Dot(m, m) - s.radius * s.radius);
    if (b > 0 || disc < 0) return false;
    t = -b - std::sqrt(disc);
    if (t > maxDistance) return false;
    if (s.radius == 0) {
      normal = {-u.x, -u.y};
    } else {
      normal = {(m.x + u.x * t) / s.radius, (m.y + u.y * t) / s.radius};
    }
    return true;
  }
  const Vec2 lo = ToLocal(s, o);
  const Vec2 lu{Dot(u, s.axisX), Dot(u, AxisY(s.axisX))};
  const float origin[] = {lo.x, lo.y}, dir[] = {lu.x, lu.y}, half[] = {s.halfSize.x, s.halfSize.y};
  float enter = -INFINITY, leave = INFINITY;
  int axis = 0;
  float side = 0;
  for (int k = 0; k < 2; ++k) {
    if (dir[k] == 0) {
      if (std::fabs(origin[k]) > half[k]) return false;
      continue;
    }
    float t1 = (-half[k] - origin[k]) / dir[k], t2 = (half[k] - origin[k]) / dir[k];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) {
      enter = t1;
      axis = k;
      side = dir[k] > 0 ? -1.0f : 1.0f;
    }
    leave = std::min(leave, t2);
  }
  if (enter > leave || enter < 0 || enter > maxDistance) return false;
  t = enter;
  const Vec2 n = axis == 0 ? s.axisX : AxisY(s.axisX);
  normal = {n.x * side, n.y * side};
  return true;
}

bool OnLayers(const Collider2D& c, int layerMask) {
  const int layer = c.gameObject()->layer;
  return layer >= 0 && layer < 32 && ((static_cast<unsigned>(layerMask) >> layer) & 1u);
}

}  // namespace

// ---- Colliders ----

Collider2D::Collider2D(const Collider2D& other)
    : Component(other), isTrigger(other.isTrigger), offset(other.offset), enabled(other.enabled) {
  // Room for the behaviours of the copied object, so that a pooled copy's first trigger
  // callback (an arrow's first hit, in the middle of a battle) allocates nothing.
  if (other.gameObject()) behaviours_.reserve(other.gameObject()->components().size());
}

bool Collider2D::takesPart() const {
  return enabled && gameObject() && gameObject()->activeInHierarchy();
}

bool Collider2D::OverlapPoint(Vec2 p) const {
  return Contains(worldShape(), p);
}

bool Collider2D::OverlapCircle(Vec2 centre, float radius) const {
  return TouchesCircle(worldShape(), centre, radius);
}

Vec3 Collider2D::Place(WorldShape2D& shape) const {
  const WorldPose pose = gameObject()->worldPose();
  const Vec3 p = pose.position, s = pose.lossyScale;
  float c, sn;
  turn_.CosSin(pose.rotation, c, sn);
  const Vec2 off{offset.x * s.x, offset.y * s.y};
  shape.centre = {p.x + off.x * c - off.y * sn, p.y + off.x * sn + off.y * c};
  shape.axisX = {c, sn};
  return s;
}

nlohmann::json Collider2D::Dump() const {
  return {{"isTrigger", isTrigger}, {"enabled", enabled}, {"offset", {offset.x, offset.y}}};
}

void Collider2D::OnAttach() {
  physics_ = &Engine::Get().physics();
  physics_->Add(this);
}

void Collider2D::OnDetach() {
  if (physics_) physics_->Remove(this);
  physics_ = nullptr;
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

nlohmann::json CircleCollider2D::Dump() const {
  nlohmann::json j = Collider2D::Dump();
  j["radius"] = radius;
  return j;
}

WorldShape2D CircleCollider2D::worldShape() const {
  WorldShape2D shape;
  const Vec3 s = Place(shape);
  shape.radius = radius * std::max(std::fabs(s.x), std::fabs(s.y));
  return shape;
}

std::unique_ptr<Component> BoxCollider2D::Clone() const {
  return std::make_unique<BoxCollider2D>(*this);
}

nlohmann::json BoxCollider2D::Dump() const {
  nlohmann::json j = Collider2D::Dump();
  j["size"] = {size.x, size.y};
  return j;
}

WorldShape2D BoxCollider2D::worldShape() const {
  WorldShape2D shape;
  shape.box = true;
  const Vec3 s = Place(shape);
  shape.halfSize = {size.x * std::fabs(s.x) * 0.5f, size.y * std::fabs(s.y) * 0.5f};
  return shape;
}

// ---- The physics step ----

void Physics2D::Add(Collider2D* c) {
  c->serial_ = nextSerial_++;
  if (colliders_.size() == colliders_.capacity())
    Reserve(std::max<size_t>(64, 2 * colliders_.size()));
  colliders_.push_back(c);
}

void Physics2D::Reserve(size_t colliders) {
  // Registered as a scene is built, with room to spare for the copies a battle makes later
  // (its bosses), so that no step ever grows a buffer: every one is sized to all colliders.
  colliders_.reserve(colliders);
  live_.reserve(colliders);
  shapes_.reserve(colliders);
  reaches_.reserve(colliders);
  sweep_.reserve(colliders);
  bounds_.reserve(colliders);
  meets_.reserve(colliders * ((colliders + 63) / 64));
  // Pairs for every collider overlapping 32 others at once, which no crowd comes near (at 64
  // colliders nearly every pair they could make; 80 KB a list).
  found_.reserve(kPairRoom * colliders);
  overlaps_.reserve(kPairRoom * colliders);
}

void Physics2D::Remove(Collider2D* c) {
  std::erase(colliders_, c);
  std::erase(sweep_, c);
  ForgetOverlaps(c);
  for (Pair& p : found_) {
    if (p.a == c) p.a = nullptr;
    if (p.b == c) p.b = nullptr;
  }
}

void Physics2D::ForgetOverlaps(const Collider2D* c) {
  std::erase_if(overlaps_,
                [s = c->serial_](const Pair& p) { return p.first == s || p.second == s; });
}

void Physics2D::Step(World&) {
  ++steps_;
  live_.clear();
  shapes_.clear();
  reaches_.clear();
  for (Collider2D* c : colliders_) {
    // A collider on a layer that meets none has no pairs to find (the player's units in a
    // battle); queries work out its shape when they ask.
    if (!c->takesPart() || MeetsNoLayer(c->gameObject()->layer)) continue;
    c->liveStep_ = steps_;
    c->liveIndex_ = static_cast<std::uint32_t>(live_.size());
    live_.push_back(c);
    const WorldShape2D& s = shapes_.emplace_back(c->worldShape());
    reaches_.push_back(s.box ? OwnReach(s) : Vec2{});
  }
  SortAlongAxis();
  FindOverlaps();
  overlaps_.assign(found_.begin(), found_.end());
  // Callbacks may switch off, destroy or create objects: `found_` is the snapshot they walk,
  // and every call first checks that both colliders still take part.
  for (Pair& p : found_) Dispatch(p);
  found_.clear();
}

Physics2D::Bounds Physics2D::BoundsOf(std::uint32_t index) const {
  const WorldShape2D& s = shapes_[index];
  const Vec2 e = Extent(s);
  // Far more than the exact test's rounding, which grows with the coordinates.
  const float slackX = 1e-4f * (e.x + std::fabs(s.centre.x)) + 1e-6f;
  const float slackY = 1e-4f * (e.y + std::fabs(s.centre.y)) + 1e-6f;
  float x[] = {s.centre.x - e.x - slackX, s.centre.x + e.x + slackX};
  float y[] = {s.centre.y - e.y - slackY, s.centre.y + e.y + slackY};
  // A shape beyond reckoning (a NaN or infinite transform) meets every other, so the exact
  // test has the last word as it always has.
  if (!std::isfinite(x[0]) || !std::isfinite(x[1]) || !std::isfinite(y[0]) ||
      !std::isfinite(y[1])) {
    x[0] = y[0] = -INFINITY;
    x[1] = y[1] = INFINITY;
  }
  const float* along = axis_ == 0 ? x : y;
  const float* across = axis_ == 0 ? y : x;
  const Collider2D& c = *live_[index];
  return {along[0],    along[1],      across[0], across[1], index, c.gameObject()->layer,
          c.isTrigger, c.gameObject()};
}

namespace {
// How far the centres of the bounds spread along each axis (their variance, in double).
std::array<double, 2> Spread(const std::vector<WorldShape2D>& shapes) {
  double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0;
  for (const WorldShape2D& s : shapes) {
    if (!std::isfinite(s.centre.x) || !std::isfinite(s.centre.y)) continue;
    n += 1;
    sx += s.centre.x;
    sy += s.centre.y;
    sxx += double(s.centre.x) * s.centre.x;
    syy += double(s.centre.y) * s.centre.y;
  }
  if (n == 0) return {0, 0};
  return {sxx / n - (sx / n) * (sx / n), syy / n - (sy / n) * (sy / n)};
}
}  // namespace

void Physics2D::SortAlongAxis() {
  // The sweep runs along the axis the colliders spread most along, so that its spans hold few
  // colliders: along x for one battle band, along y for bands stacked one above another. It
  // changes axis only for a clearly wider spread, so that it does not flap.
  const std::array<double, 2> spread = Spread(shapes_);
  const int other = 1 - axis_;
  const bool turned = spread[static_cast<size_t>(other)] > 1.5 * spread[static_cast<size_t>(axis_)];
  if (turned) axis_ = other;
  // The last step's order is where this one starts: things move little in a frame, so the
  // insertion sort has little to do. Colliders that have joined since go in at the end.
  bounds_.clear();
  for (Collider2D* c : sweep_) {
    c->inSweep_ = c->liveStep_ == steps_;
    if (c->inSweep_) bounds_.push_back(BoundsOf(c->liveIndex_));
  }
  for (Collider2D* c : live_) {
    if (c->inSweep_) continue;
    // Its behaviours are looked at as it joins rather than at its first callback, which may
    // come in the middle of a battle.
    c->LookAtNewComponents();
    c->inSweep_ = true;
    bounds_.push_back(BoundsOf(c->liveIndex_));
  }
  if (turned) {
    std::sort(bounds_.begin(), bounds_.end(),
              [](const Bounds& a, const Bounds& b) { return a.lo < b.lo; });
  } else {
    for (size_t k = 1; k < bounds_.size(); ++k) {
      const Bounds b = bounds_[k];
      size_t m = k;
      for (; m > 0 && b.lo < bounds_[m - 1].lo; --m) bounds_[m] = bounds_[m - 1];
      bounds_[m] = b;
    }
  }
  sweep_.clear();
  for (const Bounds& b : bounds_) sweep_.push_back(live_[b.index]);
}

void Physics2D::FindOverlaps() {
  const size_t n = live_.size(), words = (n + 63) / 64;
  meets_.assign(n * words, 0);
  for (size_t k = 0; k < bounds_.size(); ++k) {
    const Bounds& first = bounds_[k];
    for (size_t m = k + 1; m < bounds_.size() && bounds_[m].lo <= first.hi; ++m) {
      const Bounds& second = bounds_[m];
      // What the pair's layers and kinds allow is asked first: most neighbours in a crowd are
      // enemies beside enemies, which never meet.
      if ((!first.trigger && !second.trigger) || first.object == second.object) continue;
      if (!LayersMeet(first.layer, second.layer)) continue;
      if (second.crossLo > first.crossHi || first.crossLo > second.crossHi) continue;
      // The earlier created collider is the pair's `a`, as the exact test and callbacks expect.
      const std::uint32_t i = std::min(first.index, second.index),
                          j = std::max(first.index, second.index);
      if (!ShapesOverlap(shapes_[i], reaches_[i], shapes_[j], reaches_[j])) continue;
      meets_[i * words + j / 64] |= std::uint64_t{1} << (j % 64);
    }
  }
  // Row by row, the pairs come out in the order of the colliders' creation, which is also the
  // order of `overlaps_`: one walk along it tells which pairs are new.
  found_.clear();
  size_t seen = 0;
  for (size_t i = 0; i < n; ++i) {
    for (size_t w = i / 64; w < words; ++w) {
      for (std::uint64_t bits = meets_[i * words + w]; bits; bits &= bits - 1) {
        const size_t j = w * 64 + static_cast<size_t>(std::countr_zero(bits));
        Pair p{live_[i]->serial_, live_[j]->serial_, live_[i], live_[j], false};
        while (seen < overlaps_.size() && KeyLess(overlaps_[seen], p)) ++seen;
        p.entered = seen == overlaps_.size() || KeyLess(p, overlaps_[seen]);
        found_.push_back(p);
      }
    }
  }
}

void Physics2D::Dispatch(Pair& pair) {
  auto lasts = [&pair] { return pair.a && pair.b && pair.a->takesPart() && pair.b->takesPart(); };
  for (const bool aSide : {true, false}) {
    for (size_t k = 0;; ++k) {
      // A collider taken out of the physics is null here, and its object may be gone (a
      // callback may load a scene). The list is asked for each time: a callback may add a
      // behaviour.
      Collider2D* self = aSide ? pair.a : pair.b;
      if (!self || k == self->behaviours().size()) break;
      if (!lasts()) return;
      Behaviour* behaviour = self->behaviours()[k];
      if (!behaviour->enabled) continue;
      Collider2D* other = aSide ? pair.b : pair.a;
      if (EventLog& log = Engine::Get().events(); log.recordingCalls)
        log.RecordCall(self->gameObject()->name, behaviour->TypeName(),
                       pair.entered ? "OnTriggerEnter" : "OnTriggerStay");
      if (pair.entered) {
        behaviour->OnTriggerEnter(other);
      } else {
        behaviour->OnTriggerStay(other);
      }
    }
  }
}

void Physics2D::MeetOnly(const std::vector<std::pair<int, int>>& layerPairs) {
  layersApart_.fill(~std::uint32_t{0});
  for (auto [a, b] : layerPairs) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) continue;
    layersApart_[static_cast<size_t>(a)] &= ~(std::uint32_t{1} << b);
    layersApart_[static_cast<size_t>(b)] &= ~(std::uint32_t{1} << a);
  }
}

// ---- Queries ----

void Physics2D::OverlapCircleAll(Vec2 centre, float radius, int layerMask,
                                 std::vector<Collider2D*>& out) const {
  out.clear();
  for (Collider2D* c : colliders_)
    if (OnLayers(*c, layerMask) && c->takesPart() && c->OverlapCircle(centre, radius))
      out.push_back(c);
}

Collider2D* Physics2D::OverlapPoint(Vec2 p, int layerMask) const {
  for (Collider2D* c : colliders_)
    if (OnLayers(*c, layerMask) && c->takesPart() && c->OverlapPoint(p)) return c;
  return nullptr;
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
  for (Collider2D* c : colliders_) {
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
