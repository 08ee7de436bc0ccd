// The queries' broad phase: a grid of buckets kept by the moves of the colliders' objects
// (GameObject::Moved tells of every move of an object whose pose was asked for since), filed
// again only when a query comes. See docs/physics.md.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/game_object.h"
#include "platform/physics2d.h"
#include "platform/physics2d_internal.h"

namespace korvane {

using namespace physics2d_internal;

namespace {
// Bit for bit, as a kept shape is compared: a -0 for a 0 (or a NaN) is filed again.
std::uint32_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
bool SameBits(Vec2 a, Vec2 b) {
  return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y);
}
}  // namespace

void Physics2D::Moved(const GameObject& o) {
  for (const auto& c : o.components())
    if (c->kind() == ComponentKind::Collider) {
      auto* collider = static_cast<Collider2D*>(c.get());
      if (collider->physics_) collider->physics_->MarkStale(collider);
    }
}

void Physics2D::MarkStale(Collider2D* c) {
  if (c->stale_) return;
  c->stale_ = true;
  state_->stale.push_back(c);
}

bool Physics2D::FiledAsItIs(const Collider2D& c) {
  return c.filedPose_ == c.gameObject()->poseVersion_ && SameBits(c.filedOffset_, c.offset) &&
         SameBits(c.filedSize_, c.Size());
}

void Physics2D::Unfile(Collider2D* c) const {
  State& st = *state_;
  if (c->loose_) {
    std::erase(st.loose, c);
    c->loose_ = false;
  }
  if (c->bucket_ < 0) return;
  if (c->gridPrev_) {
    c->gridPrev_->gridNext_ = c->gridNext_;
  } else {
    st.buckets[static_cast<size_t>(c->bucket_)] = c->gridNext_;
  }
  if (c->gridNext_) c->gridNext_->gridPrev_ = c->gridPrev_;
  c->gridPrev_ = c->gridNext_ = nullptr;
  c->bucket_ = -1;
}

void Physics2D::FileStale() const {
  State& st = *state_;
  for (Collider2D* c : st.stale) {
    c->stale_ = false;
    Unfile(c);
    const GameObject& o = *c->gameObject();
    const WorldShape2D& s = c->worldShape();
    c->filedPose_ = o.poseVersion_;
    c->filedOffset_ = c->offset;
    c->filedSize_ = c->Size();
    const Vec2 e = Extent(s);
    const bool filed = !o.inScreenSpace() && std::fabs(s.centre.x) < State::kFarthest &&
                       std::fabs(s.centre.y) < State::kFarthest && e.x <= State::kMostExtent &&
                       e.y <= State::kMostExtent;
    if (!filed) {
      c->loose_ = true;
      st.loose.push_back(c);
      continue;
    }
    const size_t bucket = st.BucketOf(State::CellOf(s.centre.x), State::CellOf(s.centre.y));
    c->bucket_ = static_cast<std::int32_t>(bucket);
    c->gridNext_ = st.buckets[bucket];
    if (c->gridNext_) c->gridNext_->gridPrev_ = c;
    st.buckets[bucket] = c;
    st.reach = std::max({st.reach, e.x, e.y});
  }
  st.stale.clear();
}

void Physics2D::State::MakeGrid(size_t room) {
  size_t size = 64;
  while (size < 2 * room) size *= 2;
  stale.reserve(room);
  loose.reserve(room);
  if (size == buckets.size()) return;
  // Every collider is filed again into buckets of the new number.
  buckets.assign(size, nullptr);
  loose.clear();
  stale.clear();
  reach = 0;
  for (Collider2D* c : colliders) {
    c->bucket_ = -1;
    c->loose_ = false;
    c->gridPrev_ = c->gridNext_ = nullptr;
    c->stale_ = true;
    stale.push_back(c);
  }
}

}  // namespace korvane
