#pragma once
// A quiet battle for enemy tests: the battle scene with its waves held back, so that only the
// enemies a test places are on the field, and archers that stand their ground.
#include <string>
#include <string_view>

#include "../fixtures/battle/battle_fixture.h"
#include "battle/object_pooling.h"
#include "platform/host/event_log.h"
#include "platform/world.h"
#include "units/player_controller.h"

namespace korvane::testing {

class EnemyTest : public BattleTest {
 protected:
  void LoadQuiet(const std::function<void(SettingsStore&)>& prepare = {}) {
    Load(1, prepare);
    gm().CancelInvoke(KORVANE_METHOD_NAME(GameManager::CoutDown));
  }

  // A pooled enemy of `kind` (or a boss copy) switched on at `at`.
  EnemyController& Spawn(int kind, Vec2 at) {
    const Vec3 p{at.x, at.y, 0};
    ObjectPooling& pools = *ObjectPooling::instance;
    GameObject* o = kind == EnemyController::kGoblin      ? pools.GetGoblin(p)
                    : kind == EnemyController::kSheildman ? pools.GetSheildmain(p)
                    : kind == EnemyController::kEnemyWitch
                        ? pools.GetEnemyWitch(p)
                        : engine().world().Instantiate(*gm().boss[0], p, 0);
    return *o->GetComponent<EnemyController>();
  }

  // A pooled archer switched on at `at` that neither shoots, moves nor dies: only what enemies
  // read and write of it is live.
  PlayerController& StillArcher(Vec2 at) {
    GameObject* o = ObjectPooling::instance->GetAcher();
    o->SetPosition({at.x, at.y, 0});
    o->SetActive(true);
    auto& unit = *o->GetComponent<PlayerController>();
    unit.CancelInvoke(KORVANE_METHOD_NAME(PlayerController::PlayShoot));
    unit.enabled = false;
    return unit;
  }

  // One-shots played so far whose clip name starts with `clip`.
  int OneShots(std::string_view clip) {
    int n = 0;
    for (const auto& e : engine().events().events())
      if (e.value("event", "") == "sound" && e.value("kind", "") == "oneshot" &&
          e.value("clip", "").starts_with(clip))
        ++n;
    return n;
  }

  static Vec3 At(const Component& c) { return c.gameObject()->position(); }
  static void Place(const Component& c, Vec2 at) { c.gameObject()->SetPosition({at.x, at.y, 0}); }
};

}  // namespace korvane::testing
