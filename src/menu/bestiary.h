#pragma once
// The bestiary, opened from the map: every enemy kind and hero, a row of their figures and, for
// the one chosen, its figure, name, what it does and its health, damage and speed. The figures
// come from the battle's own constants through the menu's builder, never from a table of their
// own. A kind shows only once it has been met in a battle (its "met" key is 1); until then its
// place in the row is dark and its page says so.
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/picture.h"

namespace korvane {

class GameObject;
class Image;
class Text;

struct BestiaryEntry {
  std::string key;   // its "met" key
  std::string name;  // "Goblin"
  std::string line;  // what it does, in one sentence
  const Picture* figure = nullptr;
  Vec2 figureSize;                          // on its page, fitted to the page's box
  float health = 0, damage = 0, speed = 0;  // full health, a blow, world units a second
};

class Bestiary : public Behaviour {
  KORVANE_CLASS(Bestiary)
 public:
  std::vector<BestiaryEntry> entries;
  GameObject* panel = nullptr;     // the bestiary's shade and board
  std::vector<Image*> row;         // per entry, its button's figure
  std::vector<GameObject*> marks;  // per entry, the "?" over a kind not met
  std::vector<Image*> frames;      // per entry, the frame of the one chosen
  Image* figure = nullptr;         // the chosen entry's page
  Text* name = nullptr;
  Text* line = nullptr;
  Text* health = nullptr;
  Text* damage = nullptr;
  Text* speed = nullptr;

  void Open();
  void Close();
  void Select(int index);  // an index outside the entries is ignored
  bool Met(int index) const;
  int selected() const { return selected_; }

 private:
  int selected_ = 0;
};

// A figure as the bestiary writes it: up to two decimals, no trailing zeros ("0.05", "10").
std::string BestiaryNumber(float value);

}  // namespace korvane
