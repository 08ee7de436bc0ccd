#include <string>

#include "menu/menu.h"
#include "menu/progress_keys.h"
#include "menu/shop_note.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/number_text.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"
#include "platform/words.h"

namespace korvane {

namespace {
constexpr int kSelectableHeroes = 4;

bool Owns(int index) {
  return Engine::Get().store().GetInt(progress_keys::Hero(index)) == 1;
}

}  // namespace

// The price is coloured for the balance of now, which an upgrade bought since may have lowered.
void Menu::HeroUpgrade() {
  SlideIn(heroPanel);
  ColourHeroPrice();
}

void Menu::ColourHeroPrice() {
  if (!Owns(heroType)) ColourPrice(*heroCost, hero[heroType].price);
}

// Only the four heroes can be selected: another index would read past the hero tables, so it
// changes nothing.
void Menu::SelectHero(int index) {
  if (index < 0 || index >= kSelectableHeroes) return;
  heroType = index;
  heroNote->Hide();
  LoadHeroInfo();
  LoadHeroStatus(heroType);
  heroName->text = names[heroType];
  _heroAvatar->sprite = heroSprite[index];
  for (size_t b = 0; b < heroBorder.size(); ++b)
    heroBorder[b]->gameObject()->SetActive(static_cast<int>(b) == index);
}

void Menu::LoadHeroInfo() {
  const Hero& h = hero[heroType];
  health->text = NumberText(h.health);
  armor->text = NumberText(h.armor);
  attack->text = NumberText(h.attack);
  speed->text = NumberText(h.speed);
}

// A stored value other than 0 or 1 leaves the card as it was, and so does an index past the
// hero records.
void Menu::LoadHeroStatus(int index) {
  if (index < 0 || index >= static_cast<int>(hero.size())) return;
  switch (Engine::Get().store().GetInt(progress_keys::Hero(index))) {
    case 0:
      heroCost->text = std::to_string(hero[index].price);
      ColourPrice(*heroCost, hero[index].price);
      buyHeroBtn->SetActive(true);
      break;
    case 1:
      heroCost->text = Engine::Get().words().Text("hero.purchased");
      buyHeroBtn->SetActive(false);
      break;
    default:
      break;
  }
}

// Strictly more coins than the price are needed. Buying does not equip, and ownership is not
// checked here: the buy button is off for an owned hero.
void Menu::BuyHero() {
  SettingsStore& store = Engine::Get().store();
  const int coins = store.GetInt(progress_keys::kCoin);
  const int price = hero[heroType].price;
  if (coins <= price) {
    heroNote->Show(NeedsCoins(price, coins));
    return;
  }
  store.SetInt(progress_keys::Hero(heroType), 1);
  store.SetInt(progress_keys::kCoin, coins - price);
  SetCoinText();
  LoadHeroStatus(heroType);
  LoadBattleHero();
  ShowHeroRows();
}

// Every index is written in rising order, so exactly one hero stays equipped.
void Menu::EquipHero(int index) {
  if (!Owns(index)) return;
  SettingsStore& store = Engine::Get().store();
  for (int i = 0; i < static_cast<int>(heroCanEquip.size()); ++i)
    store.SetInt(progress_keys::UseHero(i), i == index ? 1 : 0);
  LoadEqipedHero();
}

// The equipped hero's button is hidden, and so is that of a hero not owned, whose row offers Buy
// instead: EquipHero would refuse it anyway.
void Menu::LoadEqipedHero() {
  ShowHeroRows();
}

// A stored value other than 1 is neither ownership nor the equipped mark.
void Menu::ShowHeroRows() {
  const SettingsStore& store = Engine::Get().store();
  for (int i = 0; i < static_cast<int>(heroCanEquip.size()); ++i) {
    const bool owned = Owns(i), equipped = store.GetInt(progress_keys::UseHero(i)) == 1;
    equipBtn[i]->SetActive(owned && !equipped);
    rowBuyBtn[i]->SetActive(!owned);
    equippedBadge[i]->SetActive(owned && equipped);
  }
}

}  // namespace korvane
