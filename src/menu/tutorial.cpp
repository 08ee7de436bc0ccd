/*
 * Runs a two-page overlay that holds game time at zero. OnStart checks the store: a player who has
 * seen it gets the whole object switched off, otherwise time stops and page one appears. Next
 * swaps the pages and their buttons, and Skip stores the flag and lets time run again.
 */
#include "menu/tutorial.h"

#include "menu/progress_keys.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/settings_store.h"

namespace korvane {

KORVANE_DEFINE_CLASS(Tutorial) {
  KORVANE_METHOD(c, Next);
  KORVANE_METHOD(c, Skip);
  KORVANE_FIELD(c, tut1);
  KORVANE_FIELD(c, tut2);
  KORVANE_FIELD(c, next);
  KORVANE_FIELD(c, skip);
}

// Any nonzero stored value counts as seen.
void Tutorial::OnStart() {
  Engine& engine = Engine::Get();
  if (engine.store().GetInt(progress_keys::kTutorial) != 0) {
    gameObject()->SetActive(false);
    return;
  }
  // Time stays frozen through both pages; in this class only Skip sets the scale back to 1.
  engine.time().timeScale = 0;
  tut1->SetActive(true);
  tut2->SetActive(false);
  next->SetActive(true);
  skip->SetActive(false);
}

void Tutorial::Next() {
  tut1->SetActive(false);
  tut2->SetActive(true);
  next->SetActive(false);
  skip->SetActive(true);
}

// Stored before time resumes, so a closed tutorial never comes back.
void Tutorial::Skip() {
  Engine& engine = Engine::Get();
  engine.store().SetInt(progress_keys::kTutorial, 1);
  engine.time().timeScale = 1;
  gameObject()->SetActive(false);
}

}  // namespace korvane
