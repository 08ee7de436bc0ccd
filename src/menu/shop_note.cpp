#include "menu/shop_note.h"

#include <string>
#include <utility>

#include "menu/progress_keys.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"
#include "platform/words.h"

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

// A balance of exactly the price is refused too; the note says so where it matters.
std::string NeedsCoins(int price, int coins) {
  return Engine::Get().words().Count(coins == price ? "shop.needsMore" : "shop.needs", price);
}

}  // namespace korvane
