#pragma once
// The battle's seven pools of ten: arrows, archers, swordsmen, witches, goblins, shieldmen and
// enemy witches, made once when the scene is built. An object is free while it is switched
// off; nothing is handed back, a unit returns to its pool by switching itself off.
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace korvane {

class GameObject;

class ObjectPooling : public Behaviour {
  KORVANE_CLASS(ObjectPooling)
 public:
  static constexpr int kPoolSize = 10;
  static ObjectPooling* instance;

  GameObject* arrow = nullptr;  // templates
  GameObject* archer = nullptr;
  GameObject* sword = nullptr;
  GameObject* witch = nullptr;
  GameObject* goblin = nullptr;
  GameObject* sheildman = nullptr;
  GameObject* enemyWitch = nullptr;
  std::vector<GameObject*> pooledArrow;
  std::vector<GameObject*> pooledAcher;
  std::vector<GameObject*> pooledSword;
  std::vector<GameObject*> pooledWitch;
  std::vector<GameObject*> pooledGoblin;
  std::vector<GameObject*> pooledSheildman;
  std::vector<GameObject*> pooledEnemyWitch;
  std::vector<GameObject*> enemy;  // every pooled enemy: goblins, shieldmen, enemy witches

 private:
  GameObject* obj = nullptr;

 public:
  ObjectPooling() = default;
  ObjectPooling(const ObjectPooling&) = default;
  ~ObjectPooling() override;

  void OnCreate() override;

  // The player's side only finds a free object; the caller moves it and switches it on.
  GameObject* GetArrow();
  GameObject* GetAcher();
  GameObject* GetSword();
  GameObject* GetWitch();
  // The enemies' side moves the free enemy to `posSpawn` and switches it on.
  GameObject* GetGoblin(Vec3 posSpawn);
  GameObject* GetSheildmain(Vec3 posSpawn);
  GameObject* GetEnemyWitch(Vec3 posSpawn);

 private:
  enum class Naming { Copy, Indexed, Fixed };
  void Fill(GameObject* original, std::vector<GameObject*>& pool, bool isEnemy, Naming naming,
            const char* name);
};

}  // namespace korvane
