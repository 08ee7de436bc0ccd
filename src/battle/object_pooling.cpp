/*
 * Builds every pool in the creation step by copying each template, parked under this object and
 * switched off. The getters keep no list of free objects: they scan a pool for the first one that
 * is inactive, so switching an object off is all it takes to free it. Enemy getters also place and
 * switch on what they find, while the player's getters leave both to the caller.
 */
#include "battle/object_pooling.h"

#include <string>

#include "platform/class_builder.h"
#include "platform/game_object.h"
#include "platform/world.h"
#include "units/player_controller.h"

namespace korvane {

ObjectPooling* ObjectPooling::instance = nullptr;

KORVANE_DEFINE_CLASS(ObjectPooling) {
  KORVANE_STATIC(c, instance);
  KORVANE_FIELD(c, arrow);
  KORVANE_FIELD(c, archer);
  KORVANE_FIELD(c, sword);
  KORVANE_FIELD(c, witch);
  KORVANE_FIELD(c, goblin);
  KORVANE_FIELD(c, sheildman);
  KORVANE_FIELD(c, enemyWitch);
  KORVANE_FIELD(c, pooledArrow);
  KORVANE_FIELD(c, pooledAcher);
  KORVANE_FIELD(c, pooledSword);
  KORVANE_FIELD(c, pooledWitch);
  KORVANE_FIELD(c, pooledGoblin);
  KORVANE_FIELD(c, pooledSheildman);
  KORVANE_FIELD(c, pooledEnemyWitch);
  KORVANE_FIELD(c, enemy);
}

// Clears the pointer only while it still names this object, so a newer instance that has already
// taken over is kept.
ObjectPooling::~ObjectPooling() {
  if (instance == this) instance = nullptr;
}

void ObjectPooling::OnCreate() {
  instance = this;
  Fill(arrow, pooledArrow, false, Naming::Copy, nullptr);
  Fill(archer, pooledAcher, false, Naming::Indexed, "archer");
  Fill(sword, pooledSword, false, Naming::Indexed, "sword");
  // Each swordsman remembers its place in the pool, 0 to 9, the same number its name ends in.
  for (size_t i = 0; i < pooledSword.size(); ++i)
    if (auto* unit = pooledSword[i]->GetComponent<PlayerController>())
      unit->nameIndex = static_cast<int>(i);
  Fill(witch, pooledWitch, false, Naming::Copy, nullptr);
  Fill(goblin, pooledGoblin, true, Naming::Indexed, "goblin");
  Fill(sheildman, pooledSheildman, true, Naming::Indexed, "sheildman");
  Fill(enemyWitch, pooledEnemyWitch, true, Naming::Fixed, "enemyWitch");
}

// `name` is read only for Indexed and Fixed, so the Copy calls may pass null.
void ObjectPooling::Fill(GameObject* original, std::vector<GameObject*>& pool, bool isEnemy,
                         Naming naming, const char* name) {
  World& world = gameObject()->world();
  for (int i = 0; i < kPoolSize; ++i) {
    obj = world.Instantiate(*original);
    pool.push_back(obj);
    if (isEnemy) enemy.push_back(obj);
    obj->SetParent(gameObject(), false);
    obj->SetLocalPosition({0, 0, 0});
    if (naming == Naming::Indexed)
      obj->name = name + std::to_string(i);
    else if (naming == Naming::Fixed)
      obj->name = name;
    // An object left on would count as taken, and no getter would hand it out.
    obj->SetActive(false);
  }
}

namespace {

// Until the caller switches the object on, a second call returns the same one; null means the
// whole pool is in use.
GameObject* FirstFree(const std::vector<GameObject*>& pool) {
  for (GameObject* o : pool)
    if (!o->activeInHierarchy()) return o;
  return nullptr;
}

GameObject* Release(const std::vector<GameObject*>& pool, Vec3 posSpawn) {
  GameObject* o = FirstFree(pool);
  if (o) {
    // Moved before it is switched on, so anything that runs on activation already sees the spawn
    // point.
    o->SetPosition(posSpawn);
    o->SetActive(true);
  }
  return o;
}

}  // namespace

GameObject* ObjectPooling::GetArrow() {
  return FirstFree(pooledArrow);
}
GameObject* ObjectPooling::GetAcher() {
  return FirstFree(pooledAcher);
}
GameObject* ObjectPooling::GetSword() {
  return FirstFree(pooledSword);
}
GameObject* ObjectPooling::GetWitch() {
  return FirstFree(pooledWitch);
}
GameObject* ObjectPooling::GetGoblin(Vec3 posSpawn) {
  return Release(pooledGoblin, posSpawn);
}
GameObject* ObjectPooling::GetSheildmain(Vec3 posSpawn) {
  return Release(pooledSheildman, posSpawn);
}
GameObject* ObjectPooling::GetEnemyWitch(Vec3 posSpawn) {
  return Release(pooledEnemyWitch, posSpawn);
}

}  // namespace korvane
