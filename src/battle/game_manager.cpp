#include "battle/game_manager.h"

#include <algorithm>
#include <string>

#include "battle/object_pooling.h"
#include "battle/ui_manager.h"
#include "menu/menu.h"
#include "menu/progress_keys.h"
#include "menu/scene_names.h"
#include "platform/ads.h"
#include "platform/animator.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/scene_manager.h"
#include "platform/settings_store.h"
#include "platform/world.h"
#include "presentation/game_audio.h"

namespace korvane {

GameManager* GameManager::instance = nullptr;

KORVANE_DEFINE_CLASS(GameManager) {
  KORVANE_STATIC(c, instance);
  KORVANE_METHOD(c, ToMenu);
  KORVANE_METHOD(c, RetryNext);
  KORVANE_METHOD(c, Pause);
  KORVANE_METHOD(c, MusicAndSound);
  KORVANE_METHOD(c, CoutDown);
  KORVANE_METHOD(c, GenGoblin);
  KORVANE_METHOD(c, GenSkeleton);
  KORVANE_METHOD(c, GenWitch);
  KORVANE_METHOD(c, GenBoss);
  KORVANE_FIELD(c, win);
  KORVANE_FIELD(c, levels);
  KORVANE_FIELD(c, castleDestroyEff);
  KORVANE_FIELD(c, witchEff);
  KORVANE_FIELD(c, witchEffEnemy);
  KORVANE_FIELD(c, finishGameNotice);
  KORVANE_FIELD(c, totalUnit);
  KORVANE_FIELD(c, unitInBattle);
  KORVANE_FIELD(c, totalKilled);
  KORVANE_FIELD(c, totalKill);
  KORVANE_FIELD(c, enemyPerWaves);
  KORVANE_FIELD(c, hero);
  KORVANE_FIELD(c, castleHp);
  KORVANE_FIELD(c, armySize);
  KORVANE_FIELD(c, manaFillSpeed);
  KORVANE_FIELD(c, fillMinused);
  KORVANE_FIELD(c, swordDame);
  KORVANE_FIELD(c, archerDame);
  KORVANE_FIELD(c, wizadRescurePercent);
  KORVANE_FIELD(c, coinReward);
  KORVANE_FIELD(c, currentWave);
  KORVANE_FIELD(c, totalEnemy);
  KORVANE_FIELD(c, nextWave);
  KORVANE_FIELD(c, killPerWave);
  KORVANE_FIELD(c, coutDownObj);
  KORVANE_FIELD(c, boss);
  KORVANE_FIELD(c, waveAnim);
  KORVANE_FIELD(c, totalAnim);
  KORVANE_FIELD(c, pausePanel);
  KORVANE_FIELD(c, musicSpr);
  KORVANE_FIELD(c, soundSpr);
}

GameManager::~GameManager() {
  // Clears the pointer only while it still names this object, so a newer manager's registration
  // survives.
  if (instance == this) instance = nullptr;
}

// Leaving the won last level moves Menu.level past the table (the menu then shows the
// campaign's end); until the battle scene goes at the frame's end, its objects read the last
// level, as a level outside the table reads as the nearest.
const Level& GameManager::level() const {
  const int last = static_cast<int>(levels.size()) - 1;
  return levels[static_cast<size_t>(std::clamp(Menu::level, 0, last))];
}

const Wave& GameManager::wave() const {
  return level().wave[static_cast<size_t>(currentWave)];
}

void GameManager::OnCreate() {
  instance = this;
  SettingsStore& store = Engine::Get().store();
  // Equipping leaves one hero equipped; a store edited by hand may hold more, and they would
  // fight together, so the first one goes.
  for (size_t i = 0; i < hero.size(); ++i) {
    if (store.GetInt(progress_keys::UseHero(static_cast<int>(i))) != 1) continue;
    hero[i]->SetActive(true);
    break;
  }
}

namespace {

// Shows the stored switch on its picture: 0 (on) shows picture 1, 1 (off) picture 0.
void ShowSwitch(int stored, const std::vector<const Picture*>& pictures,
                void (UIManager::*show)(const Picture*)) {
  // Any other stored value leaves the picture as it is. The vector needs at least two entries.
  if (stored == 0)
    (UIManager::instance->*show)(pictures[1]);
  else if (stored == 1)
    (UIManager::instance->*show)(pictures[0]);
}

}  // namespace

void GameManager::OnStart() {
  SettingsStore& store = Engine::Get().store();
  UIManager& ui = *UIManager::instance;
  totalUnit = armySize[static_cast<size_t>(
      progress_keys::UpgradeLevel(store, progress_keys::kArmySizeUpgrade))];
  ui.SetTotalUnit(totalUnit);
  unitInBattle = 0;
  ui.SetUnitInBattle(0);
  ShowSwitch(store.GetInt(progress_keys::kMusic), musicSpr, &UIManager::SetMusicSpr);
  ShowSwitch(store.GetInt(progress_keys::kSound), soundSpr, &UIManager::SetSoundSpr);

  AudioChannel& music = *Audio::instance->source2;
  music.clip = Audio::instance->bgAudio[0];
  music.Play();
  music.loop = true;

  currentWave = 0;
  ui.SetWaveText(0);
  ui.SetBackGround();
  enemyPerWaves = level().wave[0].size();
  totalEnemy = 0;
  for (const Wave& w : level().wave) totalEnemy += w.size();
  killPerWave = 0;
  totalKill = 0;
  nextWave = false;
  genedGoblin = genedSkeleton = genedWitch = genedBoss = 0;
  InvokeRepeating(KORVANE_METHOD_NAME(GameManager::CoutDown), 0, 1);
}

// The cleared wave's spawners stop with it: one still waiting for its first tick would
// compare its counter with the next wave's count and release that wave's enemy during the
// countdown, before the counters are reset, and the wave would then be one kill ahead.
void GameManager::OnFrame() {
  if (nextWave) {
    nextWave = false;
    for (std::string_view spawner :
         {KORVANE_METHOD_NAME(GameManager::GenGoblin), KORVANE_METHOD_NAME(GameManager::GenBoss),
          KORVANE_METHOD_NAME(GameManager::GenSkeleton),
          KORVANE_METHOD_NAME(GameManager::GenWitch)})
      CancelInvoke(spawner);
    if (!win) coutDownObj->SetActive(true);
    timeBetweenWave = 4;
    InvokeRepeating(KORVANE_METHOD_NAME(GameManager::CoutDown), 0, 1);
  }
  UIManager::instance->FillMana();
}

// Leaving a won last level moves the chosen level past the table, as a win moves it on: the
// menu shows the campaign's end from that.
void GameManager::ToMenu() {
  if (win && Menu::level + 1 == static_cast<int>(levels.size())) Menu::level = Menu::level + 1;
  Engine::Get().time().timeScale = 1;
  Audio::instance->source2->Stop();
  Engine::Get().scenes().Load(kMenuSceneName);
}

// After the last level there is no next one to build: the player goes back to the map.
void GameManager::RetryNext() {
  // With 20 levels, indexed 0 to 19, a win on level 19 gives 20 >= 20 and leads to the menu. A
  // loss there replays the level, because win is false.
  if (win && Menu::level + 1 >= static_cast<int>(levels.size())) {
    ToMenu();
    return;
  }
  // Must come before the reload, since the new scene's manager looks up its level through
  // Menu::level.
  if (win) Menu::level = Menu::level + 1;
  Engine::Get().time().timeScale = 1;
  Engine::Get().scenes().ReloadCurrent();
}

void GameManager::Pause(int index) {
  Engine& engine = Engine::Get();
  switch (index) {
    case 0:
      engine.time().timeScale = 0;
      engine.ads().ShowInterstitial();
      pausePanel->SetActive(true);
      break;
    case 1:
      engine.time().timeScale = 1;
      engine.scenes().ReloadCurrent();
      break;
    case 2:
      engine.time().timeScale = 1;
      pausePanel->SetActive(false);
      break;
    case 3:
      engine.time().timeScale = 1;
      engine.scenes().Load(kMenuSceneIndex);
      break;
    default:
      break;
  }
}

void GameManager::MusicAndSound(int index) {
  if (index != 0 && index != 1) return;
  const std::string_view key = index == 0 ? progress_keys::kMusic : progress_keys::kSound;
  const std::vector<const Picture*>& pictures = index == 0 ? musicSpr : soundSpr;
  AudioChannel& channel = index == 0 ? *Audio::instance->source2 : *Audio::instance->source;
  void (UIManager::*show)(const Picture*) =
      index == 0 ? &UIManager::SetMusicSpr : &UIManager::SetSoundSpr;

  SettingsStore& store = Engine::Get().store();
  const int stored = store.GetInt(key);
  if (stored != 0 && stored != 1) return;
  store.SetInt(key, 1 - stored);
  (UIManager::instance->*show)(pictures[static_cast<size_t>(stored)]);
  channel.mute = stored == 0;
}

void GameManager::CoutDown() {
  timeBetweenWave = timeBetweenWave - 1;
  UIManager::instance->CoutDown(timeBetweenWave);
  if (timeBetweenWave != 0) return;
  CancelInvoke(KORVANE_METHOD_NAME(GameManager::CoutDown));
  coutDownObj->SetActive(false);
  killPerWave = 0;
  genedGoblin = genedSkeleton = genedWitch = genedBoss = 0;
  enemyPerWaves = wave().size();
  InvokeRepeating(KORVANE_METHOD_NAME(GameManager::GenGoblin), 0, 2);
  InvokeRepeating(KORVANE_METHOD_NAME(GameManager::GenBoss), 0, 2);
  InvokeRepeating(KORVANE_METHOD_NAME(GameManager::GenSkeleton), 5, 2);
  InvokeRepeating(KORVANE_METHOD_NAME(GameManager::GenWitch), 10, 2);
}

Vec3 GameManager::SpawnPosition() const {
  Engine& engine = Engine::Get();
  const Camera& camera = engine.camera();
  const float width = static_cast<float>(camera.pixelWidth());
  const float height = static_cast<float>(camera.pixelHeight());
  const float x = camera.ScreenToWorld({width, 0, 0}).x;
  // The height is drawn in pixels and then converted, so the band keeps its share of any screen:
  // 300 to 800 on one 1000 pixels high.
  const float h = engine.random().Range(0.3f * height, 0.8f * height);
  const float y = camera.ScreenToWorld({0, h, 0}).y;
  return {x, y, 0};
}

// A spawn counts only when an enemy reached the field: with its pool empty, the spawner
// tries again at its next tick, so the wave's kills can still add up to its size.
void GameManager::GenPooled(std::string_view method, int Wave::*count, int& gened,
                            GameObject* (ObjectPooling::*get)(Vec3 posSpawn)) {
  if (gened >= wave().*count) {
    CancelInvoke(method);
    return;
  }
  if ((ObjectPooling::instance->*get)(SpawnPosition()) != nullptr) gened = gened + 1;
}

void GameManager::GenGoblin() {
  GenPooled(KORVANE_METHOD_NAME(GameManager::GenGoblin), &Wave::goblin, genedGoblin,
            &ObjectPooling::GetGoblin);
}

void GameManager::GenSkeleton() {
  GenPooled(KORVANE_METHOD_NAME(GameManager::GenSkeleton), &Wave::sheleman, genedSkeleton,
            &ObjectPooling::GetSheildmain);
}

void GameManager::GenWitch() {
  GenPooled(KORVANE_METHOD_NAME(GameManager::GenWitch), &Wave::witch, genedWitch,
            &ObjectPooling::GetEnemyWitch);
}

void GameManager::GenBoss() {
  if (genedBoss >= wave().boss) {
    CancelInvoke(KORVANE_METHOD_NAME(GameManager::GenBoss));
    return;
  }
  Log::Write("gen a boss");
  genedBoss = genedBoss + 1;
  const GameObject* chosen = boss[static_cast<size_t>(Engine::Get().random().Range(0, 2))];
  const Vec3 at = SpawnPosition();
  gameObject()->world().Instantiate(*chosen, at, gameObject()->rotation());
}

}  // namespace korvane
