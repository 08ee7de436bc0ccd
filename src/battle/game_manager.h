#pragma once
// The battle manager: the level table and per-upgrade tables, the battle's counters, the wave
// countdown and the four spawners, and the battle screen's button operations. One per battle
// scene; everyone reaches it through GameManager::instance.
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/picture.h"
#include "platform/record.h"

namespace korvane {

class Animator;
class GameObject;
class ObjectPooling;
class ParticleEffect;

struct Wave {
  int goblin = 0;
  int sheleman = 0;
  int witch = 0;
  int boss = 0;
  int size() const { return goblin + sheleman + witch + boss; }
};
KORVANE_RECORD(Wave, goblin, sheleman, witch, boss)

struct Level {
  int unitPerLevel = 0;    // most player units on the field at once
  std::vector<Wave> wave;  // fought in order
};
KORVANE_RECORD(Level, unitPerLevel, wave)

class GameManager : public Behaviour {
  KORVANE_CLASS(GameManager)
 public:
  static GameManager* instance;

  bool win = false;
  std::vector<Level> levels;  // indexed by Menu::level
  std::vector<GameObject*> castleDestroyEff;
  ParticleEffect* witchEff = nullptr;
  ParticleEffect* witchEffEnemy = nullptr;
  GameObject* finishGameNotice = nullptr;
  int totalUnit = 0;                 // deployments left
  int unitInBattle = 0;              // player units on the field
  int totalKilled = 0;               // player units fallen
  int totalKill = 0;                 // enemies removed in this battle
  int enemyPerWaves = 0;             // size of the current wave
  std::vector<GameObject*> hero;     // one per hero index, switched off until chosen
  std::vector<float> castleHp;       // per castle level
  std::vector<int> armySize;         // per army-size level
  std::vector<float> manaFillSpeed;  // mana per frame, per mana level
  std::vector<float> fillMinused;    // mana per deployment, per mana level
  std::vector<float> swordDame;
  std::vector<float> archerDame;
  std::vector<float> wizadRescurePercent;
  std::vector<int> coinReward;  // per level index
  int currentWave = 0;
  int totalEnemy = 0;  // enemies of the whole level

 private:
  int genedGoblin = 0;
  int genedSkeleton = 0;
  int genedWitch = 0;
  int genedBoss = 0;
  int timeBetweenWave = 4;

 public:
  bool nextWave = false;  // set when a wave is cleared; starts the countdown
  int killPerWave = 0;
  GameObject* coutDownObj = nullptr;
  std::vector<GameObject*> boss;  // the two boss templates
  Animator* waveAnim = nullptr;
  Animator* totalAnim = nullptr;
  GameObject* pausePanel = nullptr;
  std::vector<const Picture*> musicSpr;  // 0 switched off, 1 switched on
  std::vector<const Picture*> soundSpr;

  GameManager() = default;
  GameManager(const GameManager&) = default;
  ~GameManager() override;

  const Level& level() const;  // the level being fought
  const Wave& wave() const;    // the current wave of it, looked up afresh

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

  void ToMenu();
  void RetryNext();
  void Pause(int index);
  void MusicAndSound(int index);

  void CoutDown();
  void GenGoblin();
  void GenSkeleton();
  void GenWitch();
  void GenBoss();

 private:
  Vec3 SpawnPosition() const;
  // One spawner tick of a pooled kind; `get` takes a free enemy to the spot, or finds none.
  void GenPooled(std::string_view method, int Wave::*count, int& gened,
                 GameObject* (ObjectPooling::*get)(Vec3 posSpawn));
};

}  // namespace korvane
