#pragma once
// A menu scene built from the game's own content on a store the test fills first, driven the
// way a player drives it: pointer taps on buttons' screen rectangles, keys, frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/headless/headless_host.h"
#include "menu/menu.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"
#include "platform/ui_events.h"

// Keeps every write in order, so a test can check which keys were written and when.
class RecordingStore : public korvane::MemorySettingsStore {
 public:
  std::vector<std::pair<std::string, int>> writes;
  void SetInt(std::string_view key, int value) override {
    writes.emplace_back(std::string(key), value);
    MemorySettingsStore::SetInt(key, value);
  }
};

class MenuTest : public ::testing::Test {
 protected:
  using Saved = std::vector<std::pair<std::string, int>>;

  explicit MenuTest(int width = 1280, int height = 720);  // the screen, in pixels

  // Writes the saved progress, then builds the menu scene afresh: the title shows at the first
  // build only, as at the game's start.
  void Start(const Saved& saved = {});
  void Rebuild();
  // Start, then past the title notice, press a main button and let a panel slide in.
  void StartAt(std::string_view mainButton, const Saved& saved = {});

  korvane::Engine& engine() { return engine_; }
  RecordingStore& store() { return *store_; }
  korvane::Menu& menu();
  korvane::GameObject* Named(std::string_view name) const;  // any scene object, on or off
  std::string TextOf(std::string_view name) const;
  std::string PictureOf(std::string_view name) const;
  bool Shown(std::string_view name) const { return Named(name)->activeInHierarchy(); }

  void Tap(std::string_view name);  // a pointer press and release on the element's centre
  void Key(std::string key);        // the key goes down during one frame
  void Frames(int n);

 private:
  static korvane::EngineDef Def(RecordingStore*& store, int width, int height);
  RecordingStore* store_ = nullptr;
  korvane::Engine engine_;
};
