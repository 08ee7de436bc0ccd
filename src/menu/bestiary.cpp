/*
 * Shows a row of figures and a page for the chosen one, hiding the details of kinds whose store
 * key is not 1. Open refreshes the whole row and then calls Select, which fills the page; both ask
 * Met, so row and page agree. The row, marks and frames follow the order of the entries.
 */
#include "menu/bestiary.h"

#include <cmath>
#include <cstdio>

#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"
#include "platform/words.h"

namespace korvane {

KORVANE_DEFINE_CLASS(Bestiary) {
  KORVANE_METHOD(c, Open);
  KORVANE_METHOD(c, Close);
  KORVANE_METHOD(c, Select);
}

namespace {
constexpr Color32 kUnmet{30, 24, 20, 255};  // a kind not met: its outline only
constexpr Color32 kPlain{255, 255, 255, 255};
}  // namespace

// The fixed two decimals guarantee a point, where the stripping of zeros stops: 10 becomes
// "10.00", then "10.", then "10", while 2.5 becomes "2.50", then "2.5".
std::string BestiaryNumber(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// The index is not checked here; Select tests its range before asking.
bool Bestiary::Met(int index) const {
  return Engine::Get().store().GetInt(entries[static_cast<size_t>(index)].key) == 1;
}

void Bestiary::Open() {
  panel->SetActive(true);
  for (size_t i = 0; i < entries.size(); ++i) {
    const bool met = Met(static_cast<int>(i));
    row[i]->color = met ? kPlain : kUnmet;
    marks[i]->SetActive(!met);
  }
  // Fills the page again for the last choice, as that kind may have been met since.
  Select(selected_);
}

void Bestiary::Close() {
  panel->SetActive(false);
}

void Bestiary::Select(int index) {
  if (index < 0 || index >= static_cast<int>(entries.size())) return;
  selected_ = index;
  for (size_t i = 0; i < frames.size(); ++i)
    frames[i]->gameObject()->SetActive(static_cast<int>(i) == index);
  const BestiaryEntry& e = entries[static_cast<size_t>(index)];
  figure->sprite = e.figure;
  figure->gameObject()->GetComponent<RectTransform>()->size = e.figureSize;
  if (!Met(index)) {
    figure->color = kUnmet;
    const Words& words = Engine::Get().words();
    name->text = words.Text("bestiary.notMet");
    line->text = words.Text("bestiary.meetIt");
    health->text = damage->text = speed->text = words.Text("bestiary.unknown");
    return;
  }
  figure->color = kPlain;
  name->text = e.name;
  line->text = e.line;
  health->text = BestiaryNumber(e.health);
  damage->text = BestiaryNumber(e.damage);
  speed->text = BestiaryNumber(e.speed);
}

}  // namespace korvane
