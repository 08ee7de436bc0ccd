/*
 * Turns a table of goals into earned achievements and timed toasts. The table is read and checked
 * first, then put into the player's language, and has to be complete before OnCreate, which sizes
 * its buffers from it. Mark and Check both end in Earn, which either writes the store key at once
 * or holds the index until the destructor writes it. Earn also queues the index, and OnFrame takes
 * the queue one toast at a time.
 */
#include "menu/achievements.h"

#include <algorithm>

#include "menu/progress_keys.h"
#include "platform/class_builder.h"
#include "platform/content_reader.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"
#include "platform/words.h"

namespace korvane {

Achievements* Achievements::instance = nullptr;

KORVANE_DEFINE_CLASS(Achievements) {
  KORVANE_METHOD(c, Check);
  KORVANE_FIELD(c, toast);
  KORVANE_FIELD(c, toastText);
  KORVANE_FIELD(c, waitFor);
  KORVANE_FIELD(c, writeOnLeaving);
}

namespace {

// AchievementProgress has a branch for each of these but "earned", which counts 0 until its key is
// 1. A name added here without a branch there would pass the reading and stay at 0.
constexpr std::string_view kCounts[] = {"levelsWon", "threeStars",  "heroesOwned",   "topUpgrade",
                                        "coins",     "endlessBest", "dailyVerified", "earned"};

}  // namespace

std::vector<AchievementDef> ReadAchievements(const ContentReader& root) {
  const ContentReader list = root.Array("achievements", 1);
  std::vector<AchievementDef> table;
  for (size_t i = 0; i < list.size(); ++i) {
    const ContentReader e = list.At(i);
    AchievementDef a{e.String("name", 1),
                     e.String("title", 1),
                     e.String("what", 1),
                     e.String("counts", 1),
                     e.Int("goal", 1),
                     "",
                     ""};
    if (std::find(std::begin(kCounts), std::end(kCounts), a.counts) == std::end(kCounts))
      e.Member("counts").Fail(
          "one of levelsWon, threeStars, heroesOwned, topUpgrade, coins, "
          "endlessBest, dailyVerified, earned");
    if (a.counts == "earned" && a.name != kNoLosses && a.name != kMerge3 && a.name != kBossSlayer)
      e.Member("name").Fail("nolosses, merge3 or bossslayer, the ones the battle marks");
    // The table holds just the earlier entries here, so the later of two equal names fails. The
    // store key is made from the name, so two such entries would be earned together.
    for (const AchievementDef& b : table)
      if (b.name == a.name) e.Member("name").Fail("a name no other achievement has");
    a.key = progress_keys::Achievement(a.name);
    table.push_back(std::move(a));
  }
  return table;
}

void TellAchievements(std::vector<AchievementDef>& table, const Words& words) {
  for (AchievementDef& a : table) {
    a.title = words.Text(a.title);
    a.what = words.Text(a.what);
    // The title has to be translated before this line, which puts it into the toast. The keys are
    // overwritten in place, so a second call on the same table would look up finished words as
    // keys.
    a.toast = words.Fill("achievements.toast", {{"title", a.title}});
  }
}

AchievementScope ScopeOf(int levels, int heroes) {
  AchievementScope scope;
  for (int level = 0; level < levels; ++level)
    scope.starKeys.push_back(progress_keys::Stars(level));
  for (int hero = 0; hero < heroes; ++hero) scope.heroKeys.push_back(progress_keys::Hero(hero));
  return scope;
}

bool Earned(const SettingsStore& store, const AchievementDef& a) {
  return store.GetInt(a.key) == 1;
}

int AchievementProgress(const SettingsStore& store, const AchievementDef& a,
                        const AchievementScope& scope) {
  int count = 0;
  if (a.counts == "levelsWon") {
    count = store.GetInt(progress_keys::kLevel);
  } else if (a.counts == "threeStars") {
    for (const std::string& key : scope.starKeys) count += store.GetInt(key) >= 3 ? 1 : 0;
  } else if (a.counts == "heroesOwned") {
    for (const std::string& key : scope.heroKeys) count += store.GetInt(key) == 1 ? 1 : 0;
  } else if (a.counts == "topUpgrade") {
    // The highest single upgrade counts, not the sum: levels 2, 5 and 3 give 5.
    for (int type = 0; type < progress_keys::kUpgradeKinds; ++type)
      count = std::max(count, progress_keys::UpgradeLevel(store, type));
  } else if (a.counts == "coins") {
    count = store.GetInt(progress_keys::kCoin);
  } else if (a.counts == "endlessBest") {
    count = store.GetInt(progress_keys::kEndlessBest);
  } else if (a.counts == "dailyVerified") {
    count = store.GetInt(progress_keys::kDailyVerified);
  }
  // An earned one stays full, whatever its keys read since (coins spent, a store edited).
  if (Earned(store, a)) count = a.goal;
  // With a goal of 100, 250 coins read as 100 and 40 as 40. The goal must not be below 0, or the
  // clamp's bounds would cross.
  return std::clamp(count, 0, a.goal);
}

// The battle's earned keys are written as its scene goes, in the frame the next one is built.
Achievements::~Achievements() {
  if (instance == this) instance = nullptr;
  // Without an engine there is no store to write to, so the held keys are dropped.
  if (!Engine::Exists()) return;
  for (const size_t i : unwritten_) Engine::Get().store().SetInt(table[i].key, 1);
}

void Achievements::OnCreate() {
  instance = this;
  // With writeOnLeaving set, an index stays in unwritten_ once earned and IsEarned then turns it
  // away, so neither list outgrows the table and no push allocates.
  unwritten_.reserve(table.size());
  queue_.reserve(table.size());
  size_t longest = 0;  // the toast's text holds any of them without growing
  for (const AchievementDef& a : table) longest = std::max(longest, a.toast.size());
  toastText->text.reserve(longest);
  toast->SetActive(false);
}

void Achievements::OnFrame() {
  // The count falls before the next toast is taken, so a toast set in one frame goes off 180
  // frames later, and a waiting one can replace it in that same frame.
  if (toastLeft_ > 0 && --toastLeft_ == 0) toast->SetActive(false);
  // This holds back the start of a toast; one already showing keeps counting down.
  const bool shown = !waitFor || waitFor->activeInHierarchy();
  if (shown && toastLeft_ == 0 && !queue_.empty()) {
    toastText->text = table[queue_.front()].toast;
    queue_.erase(queue_.begin());
    toast->SetActive(true);
    toastLeft_ = kToastFrames;
  }
  // A battle's store changes only at its end (the win's level and coins), so it is looked at
  // once there.
  if (waitFor && !checkedAtEnd_ && waitFor->activeInHierarchy()) {
    // The flag keeps Check from running in each frame the notice stays up. What Check earns is
    // queued after this frame's toast step, so its first toast comes in the next frame at the
    // earliest.
    checkedAtEnd_ = true;
    Check();
  }
}

bool Achievements::IsEarned(size_t index) const {
  // The store alone is not enough: in a battle the key is still unwritten, and a second Mark of
  // the same name would queue a second toast.
  return Earned(Engine::Get().store(), table[index]) ||
         std::find(unwritten_.begin(), unwritten_.end(), index) != unwritten_.end();
}

void Achievements::Mark(std::string_view name) {
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].name == name && !IsEarned(i)) Earn(i);
}

void Achievements::Check() {
  const SettingsStore& store = Engine::Get().store();
  for (size_t i = 0; i < table.size(); ++i) {
    const AchievementDef& a = table[i];
    if (a.counts != "earned" && !IsEarned(i) && AchievementProgress(store, a, scope) >= a.goal)
      Earn(i);
  }
}

// Does not test whether the index is already earned; callers ask IsEarned first.
void Achievements::Earn(size_t index) {
  if (writeOnLeaving)
    unwritten_.push_back(index);
  else
    Engine::Get().store().SetInt(table[index].key, 1);
  queue_.push_back(index);
}

}  // namespace korvane
