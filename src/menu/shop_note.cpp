#include "menu/shop_note.h"

#include <cstddef>
#include <string>
#include <utility>

#include "menu/progress_keys.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"

namespace korvane {

KORVANE_DEFINE_CLASS(ShopNote) {}

void ShopNote::OnFrame() {
  if (--left_ <= 0) Hide();
}

void ShopNote::Show(std::string message) {
  text->text = std::move(message);
  left_ = frames;
  gameObject()->SetActive(true);
}

void ShopNote::Hide() {
  gameObject()->SetActive(false);
}

namespace {
constexpr Color32 kPayable{74, 50, 34, 255};  // the panels' brown
constexpr Color32 kShort{168, 30, 20, 255};   // dark red, still 5:1 on the parchment
}  // namespace

void ColourPrice(Text& price, int cost) {
  price.color = Engine::Get().store().GetInt(progress_keys::kCoin) > cost ? kPayable : kShort;
}

std::string CoinFigure(int coins) {
  std::string figure = std::to_string(coins);
  const std::ptrdiff_t sign = coins < 0 ? 1 : 0;
  for (auto at = static_cast<std::ptrdiff_t>(figure.size()) - 3; at > sign; at -= 3)
    figure.insert(static_cast<std::size_t>(at), ",");
  return figure;
}

// A balance of exactly the price is refused too; the note says so where it matters.
std::string NeedsCoins(int price, int coins) {
  return (coins == price ? "Needs more than " : "Needs ") + CoinFigure(price) + " coins";
}

}  // namespace korvane
