/*
 * Builds one object with the Audio component and two child objects, each holding a channel, then
 * fills the clip lists from the engine's assets by name.
 */
#include "scenes/audio_object.h"

#include <initializer_list>
#include <string_view>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/world.h"
#include "presentation/game_audio.h"

namespace korvane {

namespace {

// Keeps the order of the names, because PlayOneShot picks a clip by its position in the list.
std::vector<const SoundClip*> Clips(std::initializer_list<std::string_view> names) {
  std::vector<const SoundClip*> clips;
  for (std::string_view name : names) clips.push_back(Engine::Get().assets().GetSound(name));
  return clips;
}

}  // namespace

// Called during a scene build, it runs no hooks until the build ends, so both channels are set
// before Audio's start step uses them.
GameObject* BuildAudioObject(World& world) {
  GameObject* obj = world.Create("Audio");
  auto* audio = obj->AddComponent<Audio>();
  audio->source = world.Create("source", obj)->AddComponent<AudioChannel>();
  audio->source2 = world.Create("source2", obj)->AddComponent<AudioChannel>();
  audio->finishClip = Clips({"lose_jingle", "win_jingle"});
  audio->bgAudio = Clips({"music_battle", "music_map"});
  audio->swordClip = Clips({"sword_hit_0", "sword_hit_1", "sword_hit_2", "sword_hit_3"});
  audio->archerClip = Clips({"bow_release", "arrow_hit"});
  audio->deadClip = Clips({"death_0", "death_1", "death_2", "death_3"});
  audio->witchClip = Clips({"witch_spell", "enemy_witch_spell"});
  return obj;
}

}  // namespace korvane
