#pragma once
// Particle effects: an emitter on an object that plays when its object is switched on (or
// on request), for its duration in game time, and reports whether it is playing.
#include <vector>

#include "platform/component.h"
#include "platform/game_time.h"
#include "platform/math.h"
#include "platform/picture.h"
#include "platform/state_fields.h"

namespace korvane {

struct Particle {
  Vec3 position;      // world
  float size = 0.2f;  // world units
  float rotation = 0;
  Color32 color;
  float age = 0, lifetime = 1;
  Vec3 velocity;
};

class ParticleEffect : public ComponentT<ParticleEffect> {
 public:
  // Editor settings.
  float duration = 1;  // seconds of emission
  bool loop = false;
  bool playOnActivate = true;
  float rate = 30;        // particles per second while emitting
  int burst = 0;          // particles emitted at once when play starts
  float lifetime = 0.6f;  // seconds each particle lives
  float speed = 1;        // world units per second, in a random direction
  float startSize = 0.2f, endSize = 0.05f;
  Color32 startColor, endColor{255, 255, 255, 0};
  float gravity = 0;  // world units per second squared, downwards
  const Picture* picture = nullptr;
  int sortingOrder = 0;

  std::string_view TypeName() const override { return "ParticleEffect"; }
  KORVANE_TELLS_STATE
  void OnAttach() override;
  void OnDetach() override;
  void OnActivate() override;
  void OnDeactivate() override;

  void Play();
  void Stop();             // stops emitting and clears the particles
  bool isPlaying() const;  // emitting or particles still alive
  const std::vector<Particle>& particles() const { return particles_; }
  void Advance(float dt);  // called by Particles

 private:
  friend class Particles;
  void Emit(int count);  // new particles at the object's position, in random directions
  void MakeRoom();       // for everything that can be alive at once

  std::vector<Particle> particles_;
  Ticks elapsed_ = 0;   // of the current emission cycle; ticks, so a duration ends on its frame
  float emitDebt_ = 0;  // particles owed by the rate, below one
  bool emitting_ = false;
};

class Particles {
 public:
  void Add(ParticleEffect* e);
  void Remove(ParticleEffect* e);
  // Room for `more` effects, and every effect's room for its particles made now, as a scene
  // is done: effects first played in the middle of a battle allocate nothing.
  void MakeRoom(size_t more);
  void Advance(float dt);
  const std::vector<ParticleEffect*>& effects() const { return effects_; }

 private:
  std::vector<ParticleEffect*> effects_;
};

}  // namespace korvane
