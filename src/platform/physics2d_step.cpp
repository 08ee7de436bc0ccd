// The physics step: colliders sorted along the wider axis, overlapping pairs found by a sweep,
// and their trigger callbacks dispatched. Colliders and queries are in physics2d.cpp.
#include <algorithm>
#include <cmath>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/host/event_log.h"
#include "platform/internal/physics2d.h"
#include "platform/physics2d.h"

namespace korvane {

using namespace physics2d_internal;

Physics2D::Physics2D() : bodies_(std::make_unique<Bodies>()) {}
Physics2D::~Physics2D() = default;

void Physics2D::Add(Collider2D* c) {
  Bodies& st = *bodies_;
  c->serial_ = st.nextSerial++;
  if (st.colliders.size() == st.colliders.capacity())
    st.Reserve(std::max<size_t>(64, 2 * st.colliders.size()));
  st.colliders.push_back(c);
  if (st.freeEntries.empty()) {
    c->gridEntry_ = static_cast<std::uint32_t>(st.entries.size());
    st.entries.emplace_back();
  } else {
    c->gridEntry_ = st.freeEntries.back();
    st.freeEntries.pop_back();
  }
  st.entries[c->gridEntry_] = {
      c, Bodies::kNone, Bodies::kNone, Bodies::kNone, false, false, 0, 0, {}, {}};
  MarkStale(c);
}

void Physics2D::MakeRoom(size_t more) {
  bodies_->Reserve(bodies_->colliders.size() + more);
}

void Physics2D::Bodies::Reserve(size_t room) {
  // Registered as a scene is built, with room to spare for the copies a battle makes later
  // (its bosses), so that no step ever grows a buffer: every one is sized to all colliders.
  colliders.reserve(room);
  live.reserve(room);
  shapes.reserve(room);
  reaches.reserve(room);
  sweep.reserve(room);
  bounds.reserve(room);
  // Pairs for every collider overlapping 32 others at once, which no crowd comes near: room that
  // grows with the colliders, 2.5 KB each for the two lists.
  found.reserve(kPairRoom * room);
  overlaps.reserve(kPairRoom * room);
  MakeGrid(room);
}

void Physics2D::Remove(Collider2D* c) {
  Bodies& st = *bodies_;
  std::erase(st.colliders, c);
  std::erase(st.sweep, c);
  Unfile(c->gridEntry_);
  if (st.entries[c->gridEntry_].stale) std::erase(st.stale, c->gridEntry_);
  st.entries[c->gridEntry_].collider = nullptr;
  st.freeEntries.push_back(c->gridEntry_);
  ForgetOverlaps(c);
  for (Pair& p : st.found) {
    if (p.a == c) p.a = nullptr;
    if (p.b == c) p.b = nullptr;
  }
}

void Physics2D::ForgetOverlaps(const Collider2D* c) {
  Bodies& st = *bodies_;
  std::erase_if(st.overlaps,
                [s = c->serial_](const Pair& p) { return p.first == s || p.second == s; });
}

void Physics2D::Step(World&) {
  Bodies& st = *bodies_;
  ++st.steps;
  st.live.clear();
  st.shapes.clear();
  st.reaches.clear();
  for (Collider2D* c : st.colliders) {
    // A collider on a layer that meets none has no pairs to find (the player's units in a
    // battle); queries work out its shape when they ask.
    if (!c->takesPart() || MeetsNoLayer(c->gameObject()->layer)) continue;
    c->liveStep_ = st.steps;
    c->liveIndex_ = static_cast<std::uint32_t>(st.live.size());
    st.live.push_back(c);
    const WorldShape2D& s = st.shapes.emplace_back(c->worldShape());
    st.reaches.push_back(s.box ? OwnReach(s) : Vec2{});
    // A change of offset or size tells nothing as it happens: the queries' grid sees it here.
    if (!FiledAsItIs(*c)) MarkStale(c);
  }
  SortAlongAxis();
  FindOverlaps();
  st.overlaps.assign(st.found.begin(), st.found.end());
  // Callbacks may switch off, destroy or create objects: `found` is the snapshot they walk,
  // and every call first checks that both colliders still take part.
  for (Pair& p : st.found) Dispatch(p);
  st.found.clear();
}

Physics2D::Bounds Physics2D::BoundsOf(std::uint32_t index) const {
  const Bodies& st = *bodies_;
  const WorldShape2D& s = st.shapes[index];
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
  const float* along = st.axis == 0 ? x : y;
  const float* across = st.axis == 0 ? y : x;
  const Collider2D& c = *st.live[index];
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
  Bodies& st = *bodies_;
  // The sweep runs along the axis the colliders spread most along, so that its spans hold few
  // colliders: along x for one battle band, along y for bands stacked one above another. It
  // changes axis only for a clearly wider spread, so that it does not flap.
  const std::array<double, 2> spread = Spread(st.shapes);
  const int other = 1 - st.axis;
  const bool turned =
      spread[static_cast<size_t>(other)] > 1.5 * spread[static_cast<size_t>(st.axis)];
  if (turned) st.axis = other;
  // The last step's order is where this one starts: things move little in a frame, so the
  // insertion sort has little to do. Colliders that have joined since go in at the end.
  st.bounds.clear();
  for (Collider2D* c : st.sweep) {
    c->inSweep_ = c->liveStep_ == st.steps;
    if (c->inSweep_) st.bounds.push_back(BoundsOf(c->liveIndex_));
  }
  for (Collider2D* c : st.live) {
    if (c->inSweep_) continue;
    // Its behaviours are looked at as it joins rather than at its first callback, which may
    // come in the middle of a battle.
    c->LookAtNewComponents();
    c->inSweep_ = true;
    st.bounds.push_back(BoundsOf(c->liveIndex_));
  }
  if (turned) {
    std::sort(st.bounds.begin(), st.bounds.end(),
              [](const Bounds& a, const Bounds& b) { return a.lo < b.lo; });
  } else {
    for (size_t k = 1; k < st.bounds.size(); ++k) {
      const Bounds b = st.bounds[k];
      size_t m = k;
      for (; m > 0 && b.lo < st.bounds[m - 1].lo; --m) st.bounds[m] = st.bounds[m - 1];
      st.bounds[m] = b;
    }
  }
  st.sweep.clear();
  for (const Bounds& b : st.bounds) st.sweep.push_back(st.live[b.index]);
}

void Physics2D::FindOverlaps() {
  Bodies& st = *bodies_;
  st.found.clear();
  for (size_t k = 0; k < st.bounds.size(); ++k) {
    const Bounds& first = st.bounds[k];
    for (size_t m = k + 1; m < st.bounds.size() && st.bounds[m].lo <= first.hi; ++m) {
      const Bounds& second = st.bounds[m];
      // What the pair's layers and kinds allow is asked first: most neighbours in a crowd are
      // enemies beside enemies, which never meet.
      if ((!first.trigger && !second.trigger) || first.object == second.object) continue;
      if (!LayersMeet(first.layer, second.layer)) continue;
      if (second.crossLo > first.crossHi || first.crossLo > second.crossHi) continue;
      // The earlier created collider is the pair's `a`, as the exact test and callbacks expect.
      const std::uint32_t i = std::min(first.index, second.index),
                          j = std::max(first.index, second.index);
      if (!ShapesOverlap(st.shapes[i], st.reaches[i], st.shapes[j], st.reaches[j])) continue;
      st.found.push_back({st.live[i]->serial_, st.live[j]->serial_, st.live[i], st.live[j], false});
    }
  }
  // Sorted by serials, the pairs come out in the order of the colliders' creation, which is also
  // the order of `overlaps`: one walk along it tells which pairs are new.
  std::sort(st.found.begin(), st.found.end(), Bodies::KeyLess);
  size_t seen = 0;
  for (Pair& p : st.found) {
    while (seen < st.overlaps.size() && Bodies::KeyLess(st.overlaps[seen], p)) ++seen;
    p.entered = seen == st.overlaps.size() || Bodies::KeyLess(p, st.overlaps[seen]);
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

}  // namespace korvane
