#pragma once
// The page's services the game reaches from C++ (their JavaScript is in web_library.js):
// local storage, WebAudio and the page's own state.
#include <string>
#include <string_view>
#include <vector>

namespace korvane::web {

bool StorageAvailable();
std::vector<std::string> StorageKeys(std::string_view prefix);  // every key starting with it
bool StorageHas(const std::string& key);
std::string StorageGet(const std::string& key);                     // "" when absent
bool StorageSet(const std::string& key, const std::string& value);  // false when refused
void StorageRemove(const std::string& key);

// Audio voices by channel id; a clip is known by name once added.
void AudioAddClip(const std::string& name, const std::vector<float>& samples, int sampleRate);
void AudioPlay(int channel, const std::string& clip, bool loop, bool muted, float volume);
void AudioOneShot(int channel, const std::string& clip, bool muted, float volume);
void AudioStop(int channel);
void AudioMute(int channel, bool muted);
void AudioLoop(int channel, bool loop);

// The page: how far start-up is (0 to 1, for its loading bar); the game is ready for the first
// tap; the game's view is covered (a phone held upright), so the game waits; the scene now
// shown (a battle keeps the screen awake).
void PageProgress(float done);
void PageReady();
bool PageCovered();
void PageScene(const std::string& scene);

}  // namespace korvane::web
