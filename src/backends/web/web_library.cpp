/*
 * Carries the game's calls over to the page's JavaScript and its answers back, keeping no state of
 * its own. Strings go out as NUL-terminated text with no length, so anything after an embedded NUL
 * is lost. Yes-or-no answers return as int, zero meaning false. Text returns in allocated memory
 * that Take copies and frees, and a list returns as one newline-separated text that Lines splits.
 */
#include "backends/web/web_library.h"

#include <algorithm>
#include <cstdlib>

extern "C" {
// C linkage keeps these names unmangled, so they must match the JavaScript functions' names
// exactly.
int korvane_storage_available();
int korvane_storage_owned();
char* korvane_storage_keys(const char* prefix);
char* korvane_storage_set_aside_odd_keys(const char* prefix, const char* base);
int korvane_storage_has(const char* key);
char* korvane_storage_get(const char* key);
int korvane_storage_set(const char* key, const char* value);
int korvane_storage_room(double characters);
void korvane_storage_remove(const char* key);
char* korvane_storage_keep_aside(const char* key, const char* base);
void korvane_audio_add_clip(const char* name, const float* samples, int count, int rate);
void korvane_audio_play(int channel, const char* clip, int loop, int muted, float volume);
void korvane_audio_oneshot(int channel, const char* clip, int muted, float volume);
void korvane_audio_stop(int channel);
void korvane_audio_mute(int channel, int muted);
void korvane_audio_loop(int channel, int loop);
void korvane_page_progress(float done);
void korvane_page_ready();
int korvane_page_covered();
void korvane_page_scene(const char* scene);
void korvane_page_announce(const char* text);
void korvane_page_cannot_play(const char* why);
char* korvane_page_languages();
}

namespace korvane::web {
namespace {
// Strings from JavaScript arrive in memory the caller frees.
std::string Take(char* text) {
  // Null becomes "", so a caller of StorageGet cannot tell an absent entry from an empty one;
  // StorageHas can.
  if (!text) return {};
  std::string out(text);
  std::free(text);
  return out;
}

// Lines of text from JavaScript, none of them empty.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    // Without a further newline, find gives npos and min turns it into the text's end. For
    // "a\n\nb", at goes 0, 2, 3, 5: "a" is kept, the empty line skipped, "b" kept, and 5 is past
    // the size of 4.
    const size_t end = std::min(text.find('\n', at), text.size());
    if (end > at) lines.emplace_back(text, at, end - at);
    at = end + 1;
  }
  return lines;
}
}  // namespace

bool StorageAvailable() {
  return korvane_storage_available() != 0;
}

bool StorageOwned() {
  return korvane_storage_owned() != 0;
}

std::vector<std::string> StorageKeys(std::string_view prefix) {
  // A string_view need not end in NUL, hence the copy; the temporary lives until the call has
  // returned.
  return Lines(Take(korvane_storage_keys(std::string(prefix).c_str())));
}

std::vector<OddKey> StorageSetAsideOddKeys(std::string_view prefix, const std::string& base) {
  std::vector<OddKey> odd;
  for (const std::string& line :
       Lines(Take(korvane_storage_set_aside_odd_keys(std::string(prefix).c_str(), base.c_str())))) {
    // The shown key is JSON text, which escapes tabs, so the first tab is the separator. A line
    // without one is all key, with an empty aside.
    const std::size_t tab = line.find('\t');
    odd.push_back({line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1)});
  }
  return odd;
}

bool StorageHas(const std::string& key) {
  return korvane_storage_has(key.c_str()) != 0;
}
std::string StorageGet(const std::string& key) {
  return Take(korvane_storage_get(key.c_str()));
}
bool StorageSet(const std::string& key, const std::string& value) {
  return korvane_storage_set(key.c_str(), value.c_str()) != 0;
}

bool StorageRoom(std::size_t characters) {
  // A double holds whole numbers exactly up to 2^53, so the count crosses unchanged.
  return korvane_storage_room(static_cast<double>(characters)) != 0;
}
void StorageRemove(const std::string& key) {
  korvane_storage_remove(key.c_str());
}
std::string StorageKeepAside(const std::string& key, const std::string& base) {
  return Take(korvane_storage_keep_aside(key.c_str(), base.c_str()));
}

void AudioAddClip(const std::string& name, const float* samples, int count, int sampleRate) {
  // The count is in floats, not bytes: an answer of 4096 bytes is 1024 samples.
  korvane_audio_add_clip(name.c_str(), samples, count, sampleRate);
}
void AudioPlay(int channel, const std::string& clip, bool loop, bool muted, float volume) {
  korvane_audio_play(channel, clip.c_str(), loop, muted, volume);
}
void AudioOneShot(int channel, const std::string& clip, bool muted, float volume) {
  korvane_audio_oneshot(channel, clip.c_str(), muted, volume);
}
void AudioStop(int channel) {
  korvane_audio_stop(channel);
}
void AudioMute(int channel, bool muted) {
  korvane_audio_mute(channel, muted);
}
void AudioLoop(int channel, bool loop) {
  korvane_audio_loop(channel, loop);
}

void PageProgress(float done) {
  korvane_page_progress(done);
}
void PageReady() {
  korvane_page_ready();
}
bool PageCovered() {
  return korvane_page_covered() != 0;
}
void PageScene(const std::string& scene) {
  korvane_page_scene(scene.c_str());
}
void PageAnnounce(const std::string& text) {
  korvane_page_announce(text.c_str());
}
void PageCannotPlay(const std::string& why) {
  korvane_page_cannot_play(why.c_str());
}

std::vector<std::string> PageLanguages() {
  // Lines keeps the order, so the preferred language stays first; no answer gives an empty list.
  return Lines(Take(korvane_page_languages()));
}

}  // namespace korvane::web
