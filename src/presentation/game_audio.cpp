/*
 * Keeps one Audio reachable through its static pointer and turns stored settings into channel mute
 * and volume. Each channel has a switch key, where 1 means off, and a separate volume key, so
 * muting does not lose the level. StoreVolume writes the pair, StoredVolume reads it back as one
 * number, and OnStart and ApplyStoredVolumes put it on the channels.
 */
#include "presentation/game_audio.h"

#include <algorithm>

#include "menu/progress_keys.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/settings_store.h"
#include "platform/world.h"

namespace korvane {

Audio* Audio::instance = nullptr;

KORVANE_DEFINE_CLASS(Audio) {
  KORVANE_STATIC(c, instance);
  KORVANE_FIELD(c, source);
  KORVANE_FIELD(c, source2);
  KORVANE_FIELD(c, finishClip);
  KORVANE_FIELD(c, bgAudio);
  KORVANE_FIELD(c, swordClip);
  KORVANE_FIELD(c, archerClip);
  KORVANE_FIELD(c, deadClip);
  KORVANE_FIELD(c, witchClip);
}

// The survivor lives as long as the engine; a later engine must not find it.
Audio::~Audio() {
  // A discarded duplicate must leave the survivor's pointer alone.
  if (instance == this) instance = nullptr;
}

void Audio::OnCreate() {
  if (instance == nullptr) {
    gameObject()->world().MarkPersistent(gameObject());
    instance = this;
  } else if (instance != this) {
    // Destroy flags the object at once, so the duplicate's OnStart never runs.
    gameObject()->world().Destroy(gameObject());
  }
}

bool ApplySoundSwitch(int stored, AudioChannel& channel) {
  if (stored != 0 && stored != 1) return false;
  channel.mute = stored == 1;
  return true;
}

namespace {

// The volume key's level, 1 to 100; never written reads as full.
int VolumeLevel(int stored) {
  // 40 stays 40, 250 becomes 100 and -5 becomes 1.
  return stored == 0 ? 100 : std::clamp(stored, 1, 100);
}

float VolumeOf(const SettingsStore& store, std::string_view volumeKey) {
  return static_cast<float>(VolumeLevel(store.GetInt(volumeKey))) / 100;
}

}  // namespace

int StoredVolume(const SettingsStore& store, std::string_view switchKey,
                 std::string_view volumeKey) {
  return store.GetInt(switchKey) == 1 ? 0 : VolumeLevel(store.GetInt(volumeKey));
}

void StoreVolume(SettingsStore& store, std::string_view switchKey, std::string_view volumeKey,
                 int volume) {
  volume = std::clamp(volume, 0, 100);
  store.SetInt(switchKey, volume == 0 ? 1 : 0);
  // After 60 and then 0, the switch is 1 and the key still 60: StoredVolume gives 0, and switching
  // on again brings back 60.
  if (volume > 0) store.SetInt(volumeKey, volume);
}

void ApplyStoredVolumes(const SettingsStore& store, Audio& audio) {
  ApplySoundSwitch(store.GetInt(progress_keys::kMusic), *audio.source2);
  ApplySoundSwitch(store.GetInt(progress_keys::kSound), *audio.source);
  const float music = VolumeOf(store, progress_keys::kMusicVolume);
  // Compared before the new volume is assigned, so unchanged music is not interrupted.
  const bool restart = audio.source2->volume != music && audio.source2->isPlaying();
  audio.source2->volume = music;
  audio.source->volume = VolumeOf(store, progress_keys::kSoundVolume);
  if (restart) audio.source2->Play();
}

void Audio::OnStart() {
  SettingsStore& store = Engine::Get().store();
  ApplySoundSwitch(store.GetInt(progress_keys::kMusic), *source2);
  ApplySoundSwitch(store.GetInt(progress_keys::kSound), *source);
  source2->volume = VolumeOf(store, progress_keys::kMusicVolume);
  source->volume = VolumeOf(store, progress_keys::kSoundVolume);
  if (source->isPlaying()) source->Stop();
}

void Audio::PlayOneShot(const std::vector<const SoundClip*>& clips, int index) {
  // The index must lie within `clips`; it is not checked here.
  source->PlayOneShot(clips[static_cast<size_t>(index)]);
}

}  // namespace korvane
