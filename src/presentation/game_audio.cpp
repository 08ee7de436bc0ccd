#include "presentation/game_audio.h"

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

bool ApplySoundSwitch(int stored, AudioChannel& channel) {
  if (stored != 0 && stored != 1) return false;
  channel.mute = stored == 1;
  return true;
}

void Audio::OnStart() {
  SettingsStore& store = Engine::Get().store();
  ApplySoundSwitch(store.GetInt(progress_keys::kMusic), *source2);
  ApplySoundSwitch(store.GetInt(progress_keys::kSound), *source);
  if (source->isPlaying()) source->Stop();
}

void Audio::PlayOneShot(const std::vector<const SoundClip*>& clips, int index) {
  source->PlayOneShot(clips[static_cast<size_t>(index)]);
}

}  // namespace korvane
