#pragma once
// A line on a shop panel that says why a purchase was refused ("Needs 1,500 coins"). It shows
// for a few seconds over the panel and takes no press, so the buttons under it stay in reach.
#include <string>

#include "platform/behaviour.h"

namespace korvane {

class Text;

class ShopNote : public Behaviour {
  KORVANE_CLASS(ShopNote)
 public:
  Text* text = nullptr;
  int frames = 150;  // how long a note stays, in frames

  void OnFrame() override;

  void Show(std::string message);  // switches the note's object on
  void Hide();

 private:
  int left_ = 0;
};

// Shows a price in the colour of what the stored balance can pay: strictly more coins than the
// price buy.
void ColourPrice(Text& price, int cost);
// Why a balance of `coins` does not buy at `price`, in the player's language: more coins than
// the price are needed. The price is grouped the language's way ("Needs 1,500 coins").
std::string NeedsCoins(int price, int coins);

}  // namespace korvane
