#pragma once
// Marks a kind as met for the bestiary: put on an enemy template (its pooled copies and bosses
// carry it along) or a hero, it writes 1 under `key` the first time one is switched on in a
// battle. A key already holding 1 is only read, so a pooled copy's return costs no write.
#include <string>

#include "platform/behaviour.h"

namespace korvane {

class MetMark : public Behaviour {
  KORVANE_CLASS(MetMark)
 public:
  std::string key;  // "metgoblin", "methero0" ...

  void OnActivate() override;
};

}  // namespace korvane
