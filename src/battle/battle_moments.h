#pragma once
// What the battle tells beside its rules, on one line of the HUD below its top row, never over
// the field or a control: a banner when a wave's first boss comes, then the bosses' health bar
// while one lives; first-time hints (the first boss, the first time the reserve runs out, the
// first press on a padlocked slot), each shown once in a lifetime of the store; and a tip on the
// end notice of each lost battle, the tips taken in turn from content. It only reads the
// battle's state and writes keys of its own, so no outcome depends on it. Its texts are made
// when the scene is built and its keys written as the scene goes, so a battle allocates nothing
// for it while it runs (a new key is a new entry).
#include <string>
#include <vector>

#include "platform/behaviour.h"

namespace korvane {

class EnemyController;
class GameObject;
class Image;
class Text;

class BattleMoments : public Behaviour {
  KORVANE_CLASS(BattleMoments)
 public:
  static constexpr int kNoticeFrames = 180;  // a banner or hint stays three seconds
  static constexpr int kScanPeriod = 10;     // frames between looks for a new boss

  // A first-time hint: its text and its store key ("hintboss").
  struct Hint {
    std::string text, key;
    bool told = false;  // shown before (read from the store) or in this battle
  };

  GameObject* notice = nullptr;  // the line's plate for a banner or a hint
  Text* noticeText = nullptr;
  GameObject* bossBar = nullptr;  // the line's plate for the bosses' health
  Image* bossFill = nullptr;
  Text* defeatTip = nullptr;             // on the end notice
  std::vector<GameObject*> lockedSlots;  // the padlocked slots
  std::string bossBanner;                // "A boss is coming!"
  Hint bossHint, reserveHint, lockedHint;
  std::vector<std::string> tips;  // "Tip: ...", one per lost battle, in turn

  BattleMoments() = default;
  BattleMoments(const BattleMoments&) = default;
  ~BattleMoments() override;

  void OnStart() override;
  void OnFrame() override;

  const std::vector<EnemyController*>& bosses() const { return bosses_; }

 private:
  void LookForBosses();
  void WatchPresses();
  void TellOnce(Hint& hint);
  void Tell(const std::string& text);
  void ShowLine();
  void TellTheEnd();

  std::vector<EnemyController*> bosses_;   // every boss copy met; copies are never destroyed
  std::vector<const std::string*> queue_;  // banners and hints still to show, oldest first
  int bannerWave_ = -1;                    // the wave whose boss banner was shown
  int noticeLeft_ = 0;
  int scanIn_ = 0;
  int defeats_ = -1;  // to be stored as the scene goes, once a loss has counted
  bool ended_ = false;
};

}  // namespace korvane
