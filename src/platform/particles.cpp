/*
 * Emits particles, ages them and drops them at the end of their lifetime. Effects register
 * themselves on attach and leave on detach, since the registry holds plain pointers; it advances
 * those whose objects are active. Playing opens a cycle with a burst, and each advance then adds
 * what the rate owes until the duration ends or loops. Running out leaves living particles to
 * finish, whereas stopping clears them at once.
 */
#include "platform/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine.h"
#include "platform/exact_math.h"
#include "platform/game_object.h"
#include "platform/state_hasher.h"

namespace korvane {

namespace {

std::uint8_t Mix(std::uint8_t a, std::uint8_t b, float f) {
  // The bytes widen to int, so a falling channel works too: 255 to 0 at 0.5 gives 127.5, rounded
  // to 128. `f` must stay within 0 to 1.
  return static_cast<std::uint8_t>(std::lround(a + (b - a) * f));
}

Color32 Mix(Color32 a, Color32 b, float f) {
  return {Mix(a.r, b.r, f), Mix(a.g, b.g, f), Mix(a.b, b.b, f), Mix(a.a, b.a, f)};
}

}  // namespace

template <class F>
void ParticleEffect::Tell(F& out) const {
  out.Bool("playing", isPlaying());
  out.Bool("emitting", emitting_);
  out.Int("particles", static_cast<std::int64_t>(particles_.size()));
  out.Number("elapsed", TicksToSeconds(elapsed_));
}

KORVANE_DEFINE_TELLS_STATE(ParticleEffect)

void ParticleEffect::OnAttach() {
  Engine::Get().particles().Add(this);
}
void ParticleEffect::OnDetach() {
  Engine::Get().particles().Remove(this);
}

void ParticleEffect::OnActivate() {
  if (playOnActivate) Play();
}

void ParticleEffect::OnDeactivate() {
  Stop();
}

void ParticleEffect::Play() {
  // Ignored while emitting, but once emission has run out a new play starts beside the particles
  // still alive.
  if (emitting_ || !gameObject() || !gameObject()->activeInHierarchy()) return;
  emitting_ = true;
  elapsed_ = 0;
  emitDebt_ = 0;
  MakeRoom();
  Emit(burst);
}

void ParticleEffect::MakeRoom() {
  // Counts the bursts whose particles can overlap: lifetime 0.5, duration 1, burst 10 and rate 30
  // give 2 cycles, so 10 * 2 + 15 + 1 = 36 places.
  const float cycles = duration > 0 ? std::ceil(lifetime / duration) + 1 : 1;
  const float most =
      static_cast<float>(std::max(burst, 0)) * cycles + std::ceil(rate * lifetime) + 1;
  particles_.reserve(static_cast<size_t>(std::max(most, 1.0f)));
}

void Particles::MakeRoom(size_t more) {
  effects_.reserve(effects_.size() + more);
  for (ParticleEffect* e : effects_) e->MakeRoom();
}

void ParticleEffect::Stop() {
  emitting_ = false;
  particles_.clear();
  elapsed_ = 0;
  emitDebt_ = 0;
}

bool ParticleEffect::isPlaying() const {
  return emitting_ || !particles_.empty();
}

void ParticleEffect::Emit(int count) {
  if (count <= 0) return;
  Random& random = Engine::Get().random();
  const Vec3 at = gameObject()->position();
  for (int i = 0; i < count; ++i) {
    const double a = random.Range(0.0f, 360.0f) * std::numbers::pi / 180.0;
    Particle p;
    p.position = at;
    p.velocity = {static_cast<float>(ExactCos(a)) * speed, static_cast<float>(ExactSin(a)) * speed,
                  0};
    p.size = startSize;
    p.color = startColor;
    p.lifetime = lifetime;
    particles_.push_back(p);
  }
}

void ParticleEffect::Advance(float dt) {
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position = p.position + p.velocity * dt;
    const float f = p.lifetime > 0 ? std::min(p.age / p.lifetime, 1.0f) : 1.0f;
    p.size = startSize + (endSize - startSize) * f;
    p.color = Mix(startColor, endColor, f);
  }
  // Done before emitting, so new particles are first shown at age 0.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!emitting_) return;
  const Ticks length = SecondsToTicks(duration);
  elapsed_ += SecondsToTicks(dt);
  emitDebt_ += rate * dt;
  // The fraction is carried over: at rate 30 and steps of 0.05 s, 1.5 are due, so 1 is emitted,
  // then 2.
  const int due = static_cast<int>(emitDebt_);
  emitDebt_ -= static_cast<float>(due);
  Emit(due);
  if (elapsed_ < length) return;
  if (loop) {
    // The overshoot counts towards the next cycle: 103 ticks of 100 leave 3. A zero length skips
    // the division and bursts on every advance.
    elapsed_ = length > 0 ? elapsed_ % length : 0;
    Emit(burst);
  } else {
    emitting_ = false;
  }
}

void Particles::Add(ParticleEffect* e) {
  effects_.push_back(e);
}

void Particles::Remove(ParticleEffect* e) {
  std::erase(effects_, e);
}

void Particles::Advance(float dt) {
  for (ParticleEffect* e : effects_)
    if (e->gameObject()->activeInHierarchy()) e->Advance(dt);
}

}  // namespace korvane
