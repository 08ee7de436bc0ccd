// The battle's tables from content/battle/, checked as they are read.
#include <limits>
#include <string>
#include <type_traits>

#include "battle/game_manager.h"
#include "platform/animator.h"
#include "platform/layers.h"
#include "scenes/battle_parts.h"

namespace korvane {

namespace {

// ReadTables asks for this many entries in the tables indexed by upgrade level, one for each
// stored level.
constexpr size_t kUpgradeLevels = 10;  // stored upgrade levels run 0..9

template <class T>
std::vector<T> ReadTable(const ContentReader& root, std::string_view key, size_t minLength,
                         int most = std::numeric_limits<int>::max()) {
  const ContentReader list = root.Array(key, minLength);
  std::vector<T> table;
  for (size_t i = 0; i < list.size(); ++i) {
    if constexpr (std::is_integral_v<T>)
      table.push_back(list.At(i).AsInt(0, most));
    else
      table.push_back(list.At(i).AsFloat(0));
  }
  return table;
}

// A sorting order in the 16-bit range the editor gives one.
constexpr int kMostOrder = 32767;

// The range is symmetric, -32767 to 32767, so the lowest 16-bit value, -32768, is left out.
int Order(const ContentReader& entry, std::string_view key) {
  return entry.Int(key, -kMostOrder, kMostOrder);
}

// A positive size: a box of no width would meet nothing and hide a slip in the file.
Vec2 Size(const ContentReader& entry, std::string_view key) {
  const ContentReader v = entry.Array(key, 2);
  return {v.At(0).AsFloat(0.01f, 100), v.At(1).AsFloat(0.01f, 100)};
}

EnemyLayout ReadEnemy(const ContentReader& root, std::string_view name) {
  const ContentReader e = root.Object(name);
  return {Size(e, "collider"), e.Float("barHeight", -10, 10)};
}

}  // namespace

// The values fill BattleLayout by position, so their order must follow the order of the struct's
// fields. Swapping two neighbouring floats would still compile and would mix up the layout without
// a message.
BattleLayout ReadBattleLayout(const ContentReader& root) {
  const ContentReader field = root.Object("field");
  const ContentReader bg = root.Object("background");
  const ContentReader castle = root.Object("castle");
  const ContentReader enemy = root.Object("enemy");
  // Read ahead of the rest because it is also the lower bound for "top": with a bottom of 0.3, top
  // must lie between 0.3 and 1.
  const float bottom = field.Float("bottom", 0, 1);
  return {field.Float("left", 0, 1),
          bottom,
          field.Float("top", bottom, 1),
          Order(bg, "behindOrder"),
          Order(bg, "midOrder"),
          Order(bg, "infrontOrder"),
          castle.Float("scale", 0.01f, 10),
          Order(castle, "order"),
          Size(castle, "collider"),
          enemy.Float("scale", 0.01f, 10),
          enemy.Float("barX", -10, 10),
          Size(enemy, "barFillScale"),
          Order(enemy, "barFillOrder"),
          ReadEnemy(root, "goblin"),
          ReadEnemy(root, "enemyWitch"),
          ReadEnemy(root, "sheildman"),
          ReadEnemy(root, "boss")};
}

// The level table's counts, each capped at what the battle holds. Enemies of the pooled kinds
// come out of pools of ten, one every two seconds, so a wave's count costs only time; each boss
// is two rigs built with the battle (a copy of either template, made ahead so that the copy in
// mid-battle allocates nothing), so the bosses of a level are capped as a whole, which bounds
// the battle's objects and its physics' room.
constexpr int kMostLevels = 1000;
constexpr int kMostWaves = 100;
constexpr int kMostOfAKind = 1000;  // in one wave: over half an hour of spawning
constexpr int kMostBosses = 100;    // in one level
constexpr int kMostUnitsInBattle = 1000;
constexpr int kMostArmy = 100000;

std::vector<Level> ReadLevels(const ContentReader& root) {
  std::vector<Level> levels;
  const ContentReader list = root.Array("levels", 1);
  if (list.size() > kMostLevels) list.Fail("at most " + std::to_string(kMostLevels) + " levels");
  for (size_t i = 0; i < list.size(); ++i) {
    const ContentReader entry = list.At(i);
    Level level;
    level.unitPerLevel = entry.Int("unitPerLevel", 0, kMostUnitsInBattle);
    const ContentReader waves = entry.Array("wave", 1);
    if (waves.size() > kMostWaves) waves.Fail("at most " + std::to_string(kMostWaves) + " waves");
    int bosses = 0;
    for (size_t w = 0; w < waves.size(); ++w) {
      const ContentReader r = waves.At(w);
      Wave wave{r.Int("goblin", 0, kMostOfAKind), r.Int("sheleman", 0, kMostOfAKind),
                r.Int("witch", 0, kMostOfAKind), r.Int("boss", 0, kMostOfAKind)};
      // A wave is cleared only at an enemy's removal, so an empty one would never end.
      if (wave.size() == 0) r.Fail("a wave with at least one enemy");
      bosses += wave.boss;
      if (bosses > kMostBosses)
        r.Member("boss").Fail("at most " + std::to_string(kMostBosses) +
                              " bosses in the whole level");
      level.wave.push_back(wave);
    }
    levels.push_back(std::move(level));
  }
  return levels;
}

void ReadChallenges(GameManager& gm, const ContentReader& root) {
  const size_t levels = gm.levels.size();
  gm.levels = ReadLevels(root);
  if (gm.levels.size() != levels)
    root.Member("levels").Fail("one challenge for each of the " + std::to_string(levels) +
                               " levels of levels.json");
  gm.coinReward = ReadTable<int>(root, "coinReward", levels);
}

void ReadTables(GameManager& gm, const ContentReader& root) {
  gm.castleHp = ReadTable<float>(root, "castleHp", kUpgradeLevels);
  gm.armySize = ReadTable<int>(root, "armySize", kUpgradeLevels, kMostArmy);
  gm.manaFillSpeed = ReadTable<float>(root, "manaFillSpeed", kUpgradeLevels);
  gm.fillMinused = ReadTable<float>(root, "fillMinused", kUpgradeLevels);
  gm.swordDame = ReadTable<float>(root, "swordDame", kUpgradeLevels);
  gm.archerDame = ReadTable<float>(root, "archerDame", kUpgradeLevels);
  gm.wizadRescurePercent = ReadTable<float>(root, "wizadRescurePercent", kUpgradeLevels);
  gm.coinReward = ReadTable<int>(root, "coinReward", gm.levels.size());
}

// The clip loader reports a failure by its return value and a text; this turns it into the
// ContentError that callers of the content readers already handle.
void LoadClips(Engine& engine, const Assets& content, std::string_view file) {
  const ContentDocument doc = content.Open(file);
  std::string error;
  if (!engine.animations().LoadClipsFromJson(doc.data, doc.file, error)) throw ContentError(error);
}

// The result keeps the order of the names, which callers rely on: BuildBackdrop takes entry 0 of
// each list as the first picture.
std::vector<const Picture*> Pictures(Assets& pictures,
                                     std::initializer_list<std::string_view> names) {
  std::vector<const Picture*> out;
  for (std::string_view name : names) out.push_back(pictures.GetPicture(name));
  return out;
}

namespace {
std::string LayerNameList() {
  std::string list;
  for (const LayerName& l : kLayerNames) list += (list.empty() ? "" : ", ") + std::string(l.name);
  return list;
}
}  // namespace

// The pairs of layers whose colliders meet, by name.
std::vector<std::pair<int, int>> ReadMeetingLayers(const ContentReader& physics) {
  const ContentReader meet = physics.Array("meet");
  std::vector<std::pair<int, int>> pairs;
  for (size_t i = 0; i < meet.size(); ++i) {
    const ContentReader pair = meet.At(i).AsArray(2);
    int layers[2];
    for (size_t k = 0; k < 2; ++k) {
      const ContentReader name = pair.At(k);
      layers[k] = NameToLayer(name.AsString());
      if (layers[k] < 0) name.Fail("a layer name (" + LayerNameList() + ")");
    }
    pairs.emplace_back(layers[0], layers[1]);
  }
  return pairs;
}

}  // namespace korvane
