/*
 * The creation step settles which Audio the static pointer names, and the start step applies the
 * stored switches to its channels. Other code then plays clips through PlayOneShot, on the effects
 * channel.
 */
#include "presentation/game_audio.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/settings_store.h"
#include "platform/world.h"

namespace korvane {

Audio* Audio::instance = nullptr;

KORVANE_DEFINE_CLASS(Audio) {
  c.Static("instance", &Audio::instance);
  c.Field("source", &Audio::source);
  c.Field("source2", &Audio::source2);
  c.Field("finishClip", &Audio::finishClip);
  c.Field("bgAudio", &Audio::bgAudio);
  c.Field("swordClip", &Audio::swordClip);
  c.Field("archerClip", &Audio::archerClip);
  c.Field("deadClip", &Audio::deadClip);
  c.Field("witchClip", &Audio::witchClip);
}

// The survivor lives as long as the engine; a later engine must not find it.
Audio::~Audio() {
  // A later Audio that removed itself also ends here, and must leave the survivor's pointer alone.
  if (instance == this) instance = nullptr;
}

void Audio::OnCreate() {
  if (instance == nullptr) {
    gameObject()->world().MarkPersistent(gameObject());
    instance = this;
  } else if (instance != this) {
    gameObject()->world().Destroy(gameObject());
  }
}

// A stored 1 mutes and 0 unmutes, while 2, for example, returns false with mute untouched.
bool ApplySoundSwitch(int stored, AudioChannel& channel) {
  if (stored != 0 && stored != 1) return false;
  channel.mute = stored == 1;
  return true;
}

void Audio::OnStart() {
  SettingsStore& store = Engine::Get().store();
  ApplySoundSwitch(store.GetInt("music"), *source2);
  ApplySoundSwitch(store.GetInt("sound"), *source);
  if (source->isPlaying()) source->Stop();
}

// The index must lie within the list, from 0 to its size less one.
void Audio::PlayOneShot(const std::vector<const SoundClip*>& clips, int index) {
  source->PlayOneShot(clips[static_cast<size_t>(index)]);
}

}  // namespace korvane
