// Particle effects: playing on activation or on request, finishing after their duration and
// their particles' lifetime, looping, particles that move, fall, shrink and fade, and buffers
// that do not grow while an effect plays.
#include "platform/particles.h"

#include <cmath>
#include <functional>
#include <memory>

#include "platform/world.h"
#include "probe.h"

using korvane::Particle;
using korvane::ParticleEffect;

namespace {

// Effects here emit at 20 per second, one each 0.05 s. The lifetime of 0.24 s is no multiple of
// that, so a particle's death does not fall on the same moment as an emission and the counts stay
// definite.
class ParticlesTest : public EngineTest {
 protected:
  // An effect on a new object at `at`, set up before it is switched on.
  ParticleEffect* Effect(const std::function<void(ParticleEffect&)>& setup, korvane::Vec3 at = {}) {
    // The effect is filled in before AddComponent, since adding it to an active object switches it
    // on and plays it at once; settings made later would miss the burst. The object then owns it,
    // and the pointer returned is for looking only.
    auto e = std::make_unique<ParticleEffect>();
    e->rate = 20;
    e->lifetime = 0.24f;
    setup(*e);
    korvane::GameObject* o = world().Create("effect");
    o->SetLocalPosition(at);
    return static_cast<ParticleEffect*>(o->AddComponent(std::move(e)));
  }
};

TEST_F(ParticlesTest, EffectPlaysForItsDurationThenUntilItsLastParticleDies) {
  ParticleEffect* e = Effect([](ParticleEffect& p) {
    p.duration = 0.5f;
    p.burst = 3;
  });
  EXPECT_TRUE(e->isPlaying()) << "plays when switched on";
  EXPECT_EQ(e->particles().size(), 3u) << "the burst comes at once";
  // The burst is gone after 0.24 s. Of the steady emission, the particles younger than 0.24 s at
  // 0.5 s are those from about 0.30, 0.35, 0.40, 0.45 and 0.50: five.
  Frames(30);  // 0.5 s of emission at 20 per second
  EXPECT_TRUE(e->isPlaying());
  EXPECT_EQ(e->particles().size(), 5u) << "the burst has died; the last 0.24 s emitted five";
  // Fifteen frames are 0.25 s, just over the lifetime of a particle emitted at the very end.
  Frames(15);
  EXPECT_FALSE(e->isPlaying()) << "a quarter of a second later the last particle has died";
  EXPECT_TRUE(e->particles().empty());
  Frames(60);
  EXPECT_FALSE(e->isPlaying()) << "a non-looping effect does not start again";
}

TEST_F(ParticlesTest, LoopingEffectKeepsPlayingWithoutGrowingItsBuffer) {
  ParticleEffect* e = Effect([](ParticleEffect& p) {
    p.duration = 0.5f;
    p.loop = true;
    // With no steady emission, the count shows the bursts alone.
    p.rate = 0;
    p.burst = 4;
  });
  Frames(2);
  const Particle* buffer = e->particles().data();
  for (int i = 0; i < 10; ++i) {
    // Sixty frames are two cycles of 0.5 s, so each look falls about 0.03 s after a burst, when
    // its four particles are alive and those of the cycle before have died.
    Frames(60);
    EXPECT_TRUE(e->isPlaying());
    EXPECT_EQ(e->particles().size(), 4u) << "each cycle starts with its burst";
  }
  // A vector that grows moves its elements, so an unchanged address after twenty cycles shows that
  // the room was not enlarged.
  EXPECT_EQ(e->particles().data(), buffer) << "room was made when play started";
}

TEST_F(ParticlesTest, EffectPlaysOnRequestAndStopsWhenAskedOrSwitchedOff) {
  ParticleEffect* e = Effect([](ParticleEffect& p) { p.playOnActivate = false; });
  korvane::GameObject* o = e->gameObject();
  Frames(5);
  EXPECT_FALSE(e->isPlaying());
  e->Play();
  Frames(5);
  EXPECT_TRUE(e->isPlaying());
  e->Stop();
  EXPECT_FALSE(e->isPlaying());
  // Stopping drops the living particles at once instead of letting them live out their time.
  EXPECT_TRUE(e->particles().empty());

  e->playOnActivate = true;
  // The effect is already in place here, so playOnActivate is read again at each activation, not
  // just at the first.
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_TRUE(e->isPlaying()) << "switched on again, it plays again";
  o->SetActive(false);
  EXPECT_FALSE(e->isPlaying()) << "an effect switched off is not playing";
  e->Play();
  EXPECT_FALSE(e->isPlaying()) << "nor does it play while switched off";
}

// At half the lifetime each value is midway: size 0.2 to 0 gives 0.1, and a channel from 255 to 55
// gives 155. At speed 2 a particle has gone 1 unit in 0.5 s.
TEST_F(ParticlesTest, ParticlesSpreadFallShrinkAndFade) {
  const korvane::Vec3 at{2, 1, 0};
  struct Case {
    float gravity;
  };
  for (const Case c : {Case{0}, Case{4}}) {
    SCOPED_TRACE(c.gravity);
    ParticleEffect* e = Effect(
        [&](ParticleEffect& p) {
          p.rate = 0;
          p.burst = 64;
          p.speed = 2;
          p.lifetime = 1;
          p.gravity = c.gravity;
          p.startSize = 0.2f;
          p.endSize = 0;
          p.startColor = {255, 255, 255, 255};
          p.endColor = {255, 55, 55, 55};
        },
        at);
    Frames(30);  // half their lifetime
    // Must hold before the loop, because the average below divides by 64.
    ASSERT_EQ(e->particles().size(), 64u);
    float sumY = 0, minX = at.x, maxX = at.x;
    for (const Particle& p : e->particles()) {
      EXPECT_NEAR(p.size, 0.1f, 1e-4f);
      EXPECT_EQ(p.color, (korvane::Color32{255, 155, 155, 155}));
      // Without gravity each particle flies straight, so its distance is exact whatever its
      // direction. With gravity only the average drop can be told.
      if (c.gravity == 0) {
        EXPECT_NEAR(korvane::Distance(p.position, at), 1.0f, 1e-4f);
      }
      sumY += p.position.y - at.y;
      minX = std::min(minX, p.position.x);
      maxX = std::max(maxX, p.position.x);
    }
    EXPECT_LT(minX, at.x - 0.5f) << "random directions go both ways";
    EXPECT_GT(maxX, at.x + 0.5f);
    // Falling 4 per second squared for 0.5 s drops them by about 0.5 on average.
    if (c.gravity > 0) {
      // The expected drop is 4 * 0.5 * 0.5 / 2 = 0.5. The looser bound of 0.3 leaves room for
      // random directions that do not quite cancel out.
      EXPECT_LT(sumY / 64, -0.3f);
    }
  }
}

TEST_F(ParticlesTest, NothingAdvancesWhileGameTimeIsStopped) {
  ParticleEffect* e = Effect([](ParticleEffect& p) {
    p.duration = 0.1f;
    p.burst = 2;
  });
  // Time stops after the burst has come out, so two particles are there to be watched; through 120
  // frames they must neither age nor die.
  engine.time().timeScale = 0;
  Frames(120);
  EXPECT_TRUE(e->isPlaying());
  ASSERT_EQ(e->particles().size(), 2u);
  EXPECT_EQ(e->particles()[0].age, 0);
  engine.time().timeScale = 1;
  // Half a second is more than the 0.1 s of emission plus the 0.24 s of life, so the effect ends
  // as usual once time runs again.
  Frames(30);
  EXPECT_FALSE(e->isPlaying());
}

}  // namespace
