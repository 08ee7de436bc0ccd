// The queries' broad phase: a grid of buckets kept by the moves of the colliders' objects
// (GameObject::Moved tells of every move of an object whose pose was asked for since), filed
// again only when a query comes. See docs/physics.md.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/game_object.h"
#include "platform/internal/physics2d.h"
#include "platform/physics2d.h"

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
  Bodies& st = *bodies_;
  Bodies::GridEntry& entry = st.entries[c->gridEntry_];
  if (entry.stale) return;
  entry.stale = true;
  st.stale.push_back(c->gridEntry_);
}

bool Physics2D::FiledAsItIs(const Collider2D& c) const {
  const Bodies::GridEntry& entry = bodies_->entries[c.gridEntry_];
  return entry.filedPose == c.gameObject()->poseVersion_ && SameBits(entry.filedOffset, c.offset) &&
         SameBits(entry.filedSize, c.Size());
}

void Physics2D::Unfile(std::uint32_t e) const {
  Bodies& st = *bodies_;
  Bodies::GridEntry& entry = st.entries[e];
  if (entry.loose) {
    std::erase(st.loose, e);
    entry.loose = false;
  }
  if (entry.bucket == Bodies::kNone) return;
  if (entry.prev != Bodies::kNone) {
    st.entries[entry.prev].next = entry.next;
  } else {
    st.buckets[entry.bucket] = entry.next;
  }
  if (entry.next != Bodies::kNone) st.entries[entry.next].prev = entry.prev;
  entry.prev = entry.next = entry.bucket = Bodies::kNone;
}

void Physics2D::FileStale() const {
  Bodies& st = *bodies_;
  for (const std::uint32_t e : st.stale) {
    Unfile(e);
    Bodies::GridEntry& entry = st.entries[e];
    entry.stale = false;
    const Collider2D& c = *entry.collider;
    const GameObject& o = *c.gameObject();
    const WorldShape2D& s = c.worldShape();
    entry.filedPose = o.poseVersion_;
    entry.filedOffset = c.offset;
    entry.filedSize = c.Size();
    const Vec2 extent = Extent(s);
    const bool filed = !o.inScreenSpace() && std::fabs(s.centre.x) < Bodies::kFarthest &&
                       std::fabs(s.centre.y) < Bodies::kFarthest &&
                       extent.x <= Bodies::kMostExtent && extent.y <= Bodies::kMostExtent;
    if (!filed) {
      entry.loose = true;
      st.loose.push_back(e);
      continue;
    }
    const auto bucket = static_cast<std::uint32_t>(
        st.BucketOf(Bodies::CellOf(s.centre.x), Bodies::CellOf(s.centre.y)));
    entry.bucket = bucket;
    entry.next = st.buckets[bucket];
    if (entry.next != Bodies::kNone) st.entries[entry.next].prev = e;
    st.buckets[bucket] = e;
    st.reach = std::max({st.reach, extent.x, extent.y});
  }
  st.stale.clear();
}

void Physics2D::Bodies::MakeGrid(size_t room) {
  size_t size = 64;
  while (size < 2 * room) size *= 2;
  entries.reserve(room);
  freeEntries.reserve(room);
  stale.reserve(room);
  loose.reserve(room);
  if (size == buckets.size()) return;
  // Every collider is filed again into buckets of the new number.
  buckets.assign(size, kNone);
  loose.clear();
  stale.clear();
  reach = 0;
  for (std::uint32_t e = 0; e < entries.size(); ++e) {
    GridEntry& entry = entries[e];
    entry.prev = entry.next = entry.bucket = kNone;
    entry.loose = false;
    entry.stale = entry.collider != nullptr;
    if (entry.stale) stale.push_back(e);
  }
}

}  // namespace korvane
