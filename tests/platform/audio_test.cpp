/*
 * Plays clips on two channels of an engine and steps the mixer by hand, so clip lengths are
 * measured in frames of a sixtieth of a second and no sound device is needed. Results are read
 * from two sides: the engine's event log, turned into short lines by Sounds(), and a listening
 * backend that notes each call it gets. Plays, stops and one-shots are reported as they are asked
 * for, while changes of mute and loop reach the backend at the next Advance, so the order of
 * setting, playing and advancing matters throughout.
 */
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/host/event_log.h"
#include "platform/settings_store.h"
#include "platform/world.h"

namespace korvane {
namespace {

constexpr float kFrame = 1.0f / 60;

// Tells what a backend heard, as "<kind> <clip or channel> <detail>".
class ListeningBackend : public AudioBackend {
 public:
  // The list is kept by reference so that the test can read it after the mixer has taken the
  // backend; it must outlive the backend.
  explicit ListeningBackend(std::vector<std::string>& heard) : heard_(heard) {}
  void OnPlay(const AudioChannel&, const SoundClip& clip, bool loop) override {
    heard_.push_back("play " + clip.name + (loop ? " looping" : " once"));
  }
  // A stop is noted under the name of the channel's object, where the other lines name a clip or
  // no one.
  void OnStop(const AudioChannel& c) override { heard_.push_back("stop " + c.gameObject()->name); }
  void OnOneShot(const AudioChannel&, const SoundClip& clip) override {
    heard_.push_back("oneshot " + clip.name);
  }
  void OnMute(const AudioChannel&, bool muted) override {
    heard_.push_back(muted ? "mute on" : "mute off");
  }
  void OnLoop(const AudioChannel&, bool loop) override {
    heard_.push_back(loop ? "loop on" : "loop off");
  }

 private:
  std::vector<std::string>& heard_;
};

// The game's two channels: looping music and overlapping effects.
class AudioTest : public testing::Test {
 protected:
  // Each channel sits on an object of its own, since a recorded event names its channel by the
  // object: "Audio" or "Effects".
  AudioTest() {
    GameObject* audio = engine.world().Create("Audio");
    music = audio->AddComponent<AudioChannel>();
    GameObject* effects = engine.world().Create("Effects");
    source = effects->AddComponent<AudioChannel>();
  }

  // The recorded sound events as "<channel> <kind> <clip> [muted]".
  std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    for (const auto& e : engine.events().events()) {
      // The log holds other kinds of event too, and those would upset the exact comparisons. A
      // sound event without a clip is written with "-".
      if (e["event"] != "sound") continue;
      std::string line = e["channel"].get<std::string>() + " " + e["kind"].get<std::string>() +
                         " " + (e["clip"].is_null() ? "-" : e["clip"].get<std::string>());
      if (e["muted"].get<bool>()) line += " muted";
      out.push_back(line);
    }
    return out;
  }
  // Only the mixer moves on; no engine frame runs, so nothing else in the world changes.
  void Advance(int frames) {
    for (int i = 0; i < frames; ++i) engine.audio().Advance(kFrame);
  }

  std::vector<std::string> heard;  // by a listening backend; outlives the engine's last stops
  Engine engine;
  AudioChannel* music = nullptr;
  AudioChannel* source = nullptr;
  // Two seconds long, which is 120 steps of kFrame.
  SoundClip battleMusic{"music_battle", "", 2.0f, true};
  // Three hits last 15 frames and the fourth 30, so they end at different times when started
  // together.
  SoundClip hits[4] = {{"sword_hit_0", "", 0.25f, false},
                       {"sword_hit_1", "", 0.25f, false},
                       {"sword_hit_2", "", 0.25f, false},
                       {"sword_hit_3", "", 0.5f, false}};
};

TEST_F(AudioTest, MutingSilencesAChannelWithoutStoppingIt) {
  music->mute = true;  // the stored music switch is off
  music->clip = &battleMusic;
  music->Play();
  music->loop = true;
  // Ten seconds, five times the clip's length, so a muted channel must keep looping and not merely
  // last out its first round.
  Advance(600);

  EXPECT_TRUE(music->isPlaying());
  music->mute = false;
  Advance(1);
  EXPECT_TRUE(music->isPlaying());
  // One event for the whole test: the mute is recorded with the play, and lifting it later adds no
  // line.
  EXPECT_EQ(Sounds(), std::vector<std::string>({"Audio play music_battle muted"}));
}

TEST_F(AudioTest, TheBackendHearsMuteAndLoopChangesAtTheNextAdvance) {
  // The mixer takes ownership of the backend, so from here it is followed only through heard.
  engine.audio().SetBackend(std::make_unique<ListeningBackend>(heard));
  music->clip = &battleMusic;
  music->Play();
  music->loop = true;  // the game sets looping after it asks for the play
  music->mute = true;
  // The play is heard at once and as "once", because loop was still false when it was asked for.
  EXPECT_EQ(heard, std::vector<std::string>({"play music_battle once"}));

  Advance(1);
  music->mute = false;
  Advance(1);
  // Nothing changed since the last step, so this one must report nothing: the backend hears
  // changes, not the current state.
  Advance(1);

  EXPECT_EQ(heard,
            std::vector<std::string>({"play music_battle once", "mute on", "loop on", "mute off"}));
}

// The clip ends at frame 120. The cases stand one frame to either side, so rounding in the summed
// steps cannot decide them.
TEST_F(AudioTest, AClipPlaysForItsLengthUnlessTheChannelLoops) {
  struct Case {
    bool loop;
    int frames;
    bool playing;
  } cases[] = {
      {false, 119, true},
      {false, 121, false},
      {true, 121, true},
      {true, 600, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.loop ? "looping, " : "once, ") << c.frames << " frames");
    music->clip = &battleMusic;
    music->loop = c.loop;
    music->Play();
    Advance(c.frames);
    EXPECT_EQ(music->isPlaying(), c.playing);
    if (c.playing) {
      // A looping channel starts its position over: after 600 frames it is still below the clip's
      // two seconds.
      EXPECT_LT(music->time(), battleMusic.length);
    }
    music->Stop();
  }
}

// The mute of the moment is recorded with each shot, so the first is marked and the other three
// are not, although all four sound together.
TEST_F(AudioTest, OneShotsOverlapAndEachIsRecorded) {
  source->mute = true;
  source->PlayOneShot(&hits[0]);
  source->mute = false;
  for (int i = 1; i < 4; ++i) source->PlayOneShot(&hits[i]);

  EXPECT_EQ(source->voices(), 4);
  Advance(12);  // 0.2 s
  EXPECT_EQ(source->voices(), 4);
  Advance(6);  // 0.3 s: the short hits are over
  EXPECT_EQ(source->voices(), 1);
  // A one-shot still sounding counts as playing, even though this channel was never given a clip.
  EXPECT_TRUE(source->isPlaying());
  Advance(15);  // 0.55 s
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(Sounds(), std::vector<std::string>(
                          {"Effects oneshot sword_hit_0 muted", "Effects oneshot sword_hit_1",
                           "Effects oneshot sword_hit_2", "Effects oneshot sword_hit_3"}));
}

TEST_F(AudioTest, StopEndsTheClipAndItsOneShots) {
  music->clip = &battleMusic;
  music->loop = true;
  music->Play();
  music->PlayOneShot(&hits[3]);
  music->Stop();

  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(music->voices(), 0);
  // Stop ends the one-shot as well, but the last event recorded names the channel's clip.
  EXPECT_EQ(Sounds().back(), "Audio stop music_battle");
}

TEST_F(AudioTest, AChannelSwitchedOffOrDestroyedStopsAndTheMixerLetsGo) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "switched off");
    // The log is emptied for each pass so that both can expect the same two lines.
    engine.events().Clear();
    GameObject* object = engine.world().Create("Jingle");
    auto* channel = object->AddComponent<AudioChannel>();
    channel->clip = &battleMusic;
    channel->Play();

    if (destroy) {
      engine.world().Destroy(object);
      // Destroy only marks the object and FreeDestroyed releases it. From then on the channel
      // pointer may be compared but not followed.
      engine.world().FreeDestroyed();
    } else {
      object->SetActive(false);
      EXPECT_FALSE(channel->isPlaying());
    }

    EXPECT_EQ(Sounds(),
              std::vector<std::string>({"Jingle play music_battle", "Jingle stop music_battle"}));
    const auto& channels = engine.audio().channels();
    // A switched-off channel stays with the mixer, as its object may come back; a destroyed one
    // must be gone from the list.
    EXPECT_EQ(std::count(channels.begin(), channels.end(), channel), destroy ? 0 : 1);
    // One more step, which would touch a freed channel if the mixer still held it.
    Advance(1);
  }
}

}  // namespace
}  // namespace korvane
