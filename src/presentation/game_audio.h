#pragma once
// The game's one sound component: an effects channel (`source`) for overlapping one-shots and
// a music channel (`source2`), with the clip lists every other part plays from. The first one
// created survives scene changes; any later one removes its own object.
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/behaviour.h"

namespace korvane {

class Audio : public Behaviour {
  KORVANE_CLASS(Audio)
 public:
  static Audio* instance;

  AudioChannel* source = nullptr;            // effects
  AudioChannel* source2 = nullptr;           // music
  std::vector<const SoundClip*> finishClip;  // 0 lost, 1 won
  std::vector<const SoundClip*> bgAudio;     // 0 battle music, 1 level map music
  std::vector<const SoundClip*> swordClip;   // melee hits, four or more
  std::vector<const SoundClip*> archerClip;  // 0 shot, 1 arrow hit
  std::vector<const SoundClip*> deadClip;    // deaths, four or more
  std::vector<const SoundClip*> witchClip;   // 0 player witch's spell, 1 enemy witch's spell

  Audio() = default;
  Audio(const Audio&) = default;
  ~Audio() override;

  void OnCreate() override;
  void OnStart() override;
  void PlayOneShot(const std::vector<const SoundClip*>& clips, int index);  // on `source`
};

// Applies a stored switch ("music" or "sound": 0 on, 1 off) to a channel's mute; any other
// value leaves the channel as it is. Returns whether the value was a switch value.
bool ApplySoundSwitch(int stored, AudioChannel& channel);

class SettingsStore;

// A channel's volume, 0 to 100, as the settings panel shows it: 0 while its switch is off,
// else its volume key (never written: 100; outside 1 to 100: the nearest of them).
int StoredVolume(const SettingsStore& store, std::string_view switchKey,
                 std::string_view volumeKey);
// Stores a volume, 0 to 100: 0 turns the switch off and keeps the volume to come back to;
// any other turns the switch on at that volume.
void StoreVolume(SettingsStore& store, std::string_view switchKey, std::string_view volumeKey,
                 int volume);
// The stored switches and volumes on both channels of `audio`. A volume reaches a sound as it
// starts, so music that plays is started again to be heard at once at its new volume.
void ApplyStoredVolumes(const SettingsStore& store, Audio& audio);

}  // namespace korvane
