// The player's witch: whom she chooses, what a spell adds, and the shared heal effect.
#include "platform/particles.h"
#include "player_fixture.h"

namespace korvane::testing {
namespace {

// The tests put a witch and her possible patients on the field and call her three steps by hand:
// LocatePlayer chooses the ally, PlayRescure starts the spell's animation if the ally is below
// full health, and Rescure does the healing. Since each step makes its own checks, an ally
// accepted by one can still be refused by the next. Field loads a new battle every time, so
// pointers from an earlier call must not be used afterwards.
class PlayerWitchTest : public PlayerSideTest {
 protected:
  // A witch and two archers and a swordsman on the field, the witch's cycle stopped.
  void Field() {
    LoadQuiet();
    witch = Deploy("icon_witch0", 0, 0.8f, 0.5f);
    // Deployed before archerB, and so ahead of it in the pool order that decides the witch's
    // choice.
    archerA = Deploy("icon_archer0", 0, 0.3f, 0.3f);
    archerB = Deploy("icon_archer0", 0, 0.3f, 0.7f);
    sword = Deploy("icon_sword0", 0, 0.5f, 0.5f);
    // A failed assertion here leaves only this helper, not the test that called it.
    ASSERT_TRUE(witch && archerA && archerB && sword);
    // The five calls of all kinds are cancelled on each unit alike, which saves sorting out which
    // unit has which.
    for (PlayerController* u : {witch, archerA, archerB, sword})
      for (std::string_view call : {KORVANE_METHOD_NAME(PlayerController::LocatePlayer),
                                    KORVANE_METHOD_NAME(PlayerController::PlayRescure),
                                    KORVANE_METHOD_NAME(PlayerController::PlayShoot),
                                    KORVANE_METHOD_NAME(PlayerController::LocateEnemy),
                                    KORVANE_METHOD_NAME(PlayerController::PlayAttack)})
        u->CancelInvoke(call);
  }
  PlayerController* witch = nullptr;
  PlayerController* archerA = nullptr;
  PlayerController* archerB = nullptr;
  PlayerController* sword = nullptr;
};

TEST_F(PlayerWitchTest, SheChoosesTheLastWoundedArcherAndLooksAtSwordsmenOnlyBeforeAnyChoice) {
  Field();
  sword->currentHealth = 0.5f;
  witch->LocatePlayer();
  EXPECT_EQ(witch->rescureTarget, sword->gameObject()) << "no archer is wounded";
  EXPECT_EQ(witch->anim->currentState(), "witch0idle");

  // The archer with less health comes first, so choosing the other one shows that place in the
  // pool decides, not need.
  archerA->currentHealth = 0.5f;
  archerB->currentHealth = 0.9f;
  witch->LocatePlayer();
  EXPECT_EQ(witch->rescureTarget, archerB->gameObject()) << "the last in pool order";

  // The swordsman is still wounded at this point, but she already has a target and keeps it even
  // at full health.
  archerA->currentHealth = archerA->rootHealth;
  archerB->currentHealth = archerB->rootHealth;
  witch->LocatePlayer();
  EXPECT_EQ(witch->rescureTarget, archerB->gameObject())
      << "the choice is kept, swordsmen are not looked at";
}

TEST_F(PlayerWitchTest, ASpellAddsAShareOfTheCurrentHealthWithoutRangeOrCap) {
  Field();
  const float share = gm().wizadRescurePercent[0];
  archerA->currentHealth = 0.5f;
  witch->rescureTarget = archerA->gameObject();
  witch->PlayRescure();
  EXPECT_EQ(witch->anim->currentState(), "witch0spell");
  witch->Rescure();
  // The gain is a share of what is left, not of full health: with a share of 0.2, 0.5 would become
  // 0.6.
  EXPECT_EQ(archerA->currentHealth, 0.5f + 0.5f * share);
  EXPECT_LT(witch->gameObject()->localScale().x, 0) << "the ally stands to her left";
  GameObject* effect = gm().witchEff->gameObject();
  EXPECT_EQ(effect->parent(), witch->gameObject());
  EXPECT_TRUE(effect->activeSelf());
  // The effect is one shared object lent to the witch; it has to return to its owner and be
  // switched off before it can be lent again.
  ASSERT_TRUE(RunUntil([&] { return effect->parent() == gm().gameObject(); }, 300))
      << "home once played";
  EXPECT_FALSE(effect->activeSelf());

  archerA->currentHealth = 0.99f;
  // Rescure is called without PlayRescure, which is the step that turns away an ally above full
  // health.
  for (int spell = 0; spell < 2; ++spell) witch->Rescure();
  EXPECT_GT(archerA->currentHealth, archerA->rootHealth);
  // She is still in the spell state from before, so idle is set by hand; otherwise a refused spell
  // would look like a started one.
  witch->anim->Play("witch0idle");
  witch->PlayRescure();
  EXPECT_EQ(witch->anim->currentState(), "witch0idle") << "no spell for an ally above full health";
}

TEST_F(PlayerWitchTest, ADyingAllyIsChosenButNotHealedAndAWitchNever) {
  struct Case {
    const char* name;
    float health;
    bool witchTarget;
  };
  for (const Case c : {Case{"dying", 0, false}, Case{"another witch", 0.2f, true}}) {
    SCOPED_TRACE(c.name);
    Field();
    PlayerController* ally = archerA;
    if (c.witchTarget) {
      // This second witch keeps her timed calls, which does no harm because no frame runs before
      // the checks.
      ally = Deploy("icon_witch0", 0, 0.6f, 0.3f);
      ASSERT_NE(ally, nullptr);
    }
    ally->currentHealth = c.health;
    witch->rescureTarget = ally->gameObject();
    witch->PlayRescure();
    EXPECT_EQ(witch->anim->currentState(), "witch0spell");
    witch->Rescure();
    EXPECT_EQ(ally->currentHealth, c.health);
    // For the dying ally a share of 0 is 0 anyway, so it is the return to idle that shows the
    // refusal. With a witch as target the health stays at 0.2 and the spell state goes on.
    EXPECT_EQ(witch->anim->currentState(), c.witchTarget ? "witch0spell" : "witch0idle");
  }
}

}  // namespace
}  // namespace korvane::testing
