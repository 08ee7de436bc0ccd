/*
 * Turns each press into a write to the settings store, then redraws the values by reading the
 * store back, so the panel keeps no copy that could drift from it. Volume steps also reach the
 * audio at once, while the other choices go through Changed to the objects in onChange.
 */
#include "menu/settings_panel.h"

#include <string>

#include "menu/progress_keys.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/named_calls.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"
#include "platform/words.h"
#include "presentation/game_audio.h"

namespace korvane {

KORVANE_DEFINE_CLASS(SettingsPanel) {
  KORVANE_METHOD(c, Open);
  KORVANE_METHOD(c, Close);
  KORVANE_METHOD(c, Music);
  KORVANE_METHOD(c, Sound);
  KORVANE_METHOD(c, ColourBars);
  KORVANE_METHOD(c, FewerEffects);
  KORVANE_METHOD(c, GameSpeed);
  KORVANE_METHOD(c, AskErase);
  KORVANE_METHOD(c, KeepProgress);
  KORVANE_FIELD(c, board);
  KORVANE_FIELD(c, confirm);
  KORVANE_FIELD(c, musicValue);
  KORVANE_FIELD(c, soundValue);
  KORVANE_FIELD(c, barsValue);
  KORVANE_FIELD(c, effectsValue);
  KORVANE_FIELD(c, speedValue);
}

namespace {

const std::string& OnOff(bool on) {
  return Engine::Get().words().Text(on ? "settings.on" : "settings.off");
}

// Counts from the volume the store holds and passes the sum on unclamped: one step up from 100
// hands 110 to StoreVolume. With no audio instance the volume is only stored.
void StepVolume(std::string_view switchKey, std::string_view volumeKey, int steps) {
  SettingsStore& store = Engine::Get().store();
  StoreVolume(store, switchKey, volumeKey,
              StoredVolume(store, switchKey, volumeKey) + steps * SettingsPanel::kVolumeStep);
  if (Audio::instance) ApplyStoredVolumes(store, *Audio::instance);
}

// Anything but 1 counts as off, as it does in Show, so a key holding 0 or 7 becomes 1 on the first
// press.
void Flip(std::string_view key) {
  SettingsStore& store = Engine::Get().store();
  store.SetInt(key, store.GetInt(key) == 1 ? 0 : 1);
}

}  // namespace

void SettingsPanel::Open() {
  // Close leaves the erase question as it was, so one left unanswered is hidden here before the
  // board shows again.
  if (confirm) confirm->SetActive(false);
  Show();
  board->SetActive(true);
}

void SettingsPanel::Close() {
  board->SetActive(false);
}

void SettingsPanel::Music(int steps) {
  StepVolume(progress_keys::kMusic, progress_keys::kMusicVolume, steps);
  Show();
}

void SettingsPanel::Sound(int steps) {
  StepVolume(progress_keys::kSound, progress_keys::kSoundVolume, steps);
  Show();
}

void SettingsPanel::ColourBars() {
  Flip(progress_keys::kColourSafeBars);
  Changed();
}

void SettingsPanel::FewerEffects() {
  Flip(progress_keys::kFewerEffects);
  Changed();
}

void SettingsPanel::GameSpeed() {
  SettingsStore& store = Engine::Get().store();
  // Any value but 2 runs at 1x, so 0 and 1 both go to 2, and the next press stores 1.
  store.SetInt(progress_keys::kGameSpeed, store.GetInt(progress_keys::kGameSpeed) == 2 ? 1 : 2);
  Changed();
}

void SettingsPanel::AskErase() {
  confirm->SetActive(true);
}

void SettingsPanel::KeepProgress() {
  confirm->SetActive(false);
}

// Runs after the key is written, so an ApplySettings that reads the store finds the new choice.
void SettingsPanel::Changed() {
  Show();
  for (GameObject* o : onChange) CallOnBehaviours(*o, "ApplySettings");
}

void SettingsPanel::Show() {
  const SettingsStore& store = Engine::Get().store();
  const int music = StoredVolume(store, progress_keys::kMusic, progress_keys::kMusicVolume);
  const int sound = StoredVolume(store, progress_keys::kSound, progress_keys::kSoundVolume);
  musicValue->text = std::to_string(music);
  soundValue->text = std::to_string(sound);
  barsValue->text = OnOff(store.GetInt(progress_keys::kColourSafeBars) == 1);
  effectsValue->text = OnOff(store.GetInt(progress_keys::kFewerEffects) == 1);
  speedValue->text = store.GetInt(progress_keys::kGameSpeed) == 2 ? "2x" : "1x";
  // The battle's switches show what the rules' keys now hold; a value that is no switch value
  // leaves them, as it leaves the rules' switches inert.
  const auto isSwitch = [&store](std::string_view key) {
    const int v = store.GetInt(key);
    return v == 0 || v == 1;
  };
  // The sprite follows the volume, not the key, whose 0 means on: a volume of 30 picks sprite 1
  // and a volume of 0 picks sprite 0.
  if (musicSwitch && isSwitch(progress_keys::kMusic))
    musicSwitch->sprite = musicSpr[music > 0 ? 1 : 0];
  if (soundSwitch && isSwitch(progress_keys::kSound))
    soundSwitch->sprite = soundSpr[sound > 0 ? 1 : 0];
}

}  // namespace korvane
