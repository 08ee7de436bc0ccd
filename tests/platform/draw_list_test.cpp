/*
 * Checks how a world of sprites, particles and UI becomes one flat list of items in screen pixels,
 * in the order they are to be drawn. Tests place objects through the fixture's helpers, build the
 * list from the world and camera, and compare items or just their names. Sprites and particles
 * share the lower layer and are sorted by sorting order; UI lies above them in hierarchy order.
 * Items that would not be seen are left out. The items belong to the list, so a reference to them
 * shows the latest build, and the pictures they point to must stay alive.
 */
#include "platform/host/draw_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/particles.h"
#include "platform/sprite_renderer.h"
#include "platform/text_measure.h"
#include "platform/ui_elements.h"
#include "platform/world.h"

namespace korvane {
namespace {

// 1280 x 720 pixels showing 10 world units of height: 72 pixels per unit, origin at the centre.
class DrawListTest : public testing::Test {
 protected:
  // A hundred picture pixels make one world unit, or 72 screen pixels, so "wide" is drawn 72 x 36
  // and "foot" 144 x 72. "wide" keeps the default pivot at its centre, while "foot" turns and
  // mirrors about its bottom left corner.
  DrawListTest() {
    wide_.name = "wide";
    wide_.width = 100;
    wide_.height = 50;
    foot_.name = "foot";
    foot_.width = 200;
    foot_.height = 100;
    foot_.pivotX = 0;
    foot_.pivotY = 0;
  }

  // The picture defaults to "wide" when none is given. Objects are made at the top of the scene; a
  // test that needs a parent sets it afterwards.
  SpriteRenderer* Sprite(const std::string& name, Vec3 at, int order,
                         const Picture* pic = nullptr) {
    GameObject* o = engine_.world().Create(name);
    o->SetLocalPosition(at);
    auto* s = o->AddComponent<SpriteRenderer>();
    s->picture = pic ? pic : &wide_;
    s->sortingOrder = order;
    return s;
  }
  // Position and size are in screen pixels when the element hangs under a canvas, unlike a
  // sprite's world units.
  GameObject* Element(const std::string& name, GameObject* parent, Vec3 at, Vec2 size) {
    GameObject* o = engine_.world().Create(name, parent);
    o->SetLocalPosition(at);
    o->AddComponent<RectTransform>()->size = size;
    return o;
  }
  GameObject* Canvas() {
    GameObject* c = engine_.world().Create("Canvas");
    // This mark is what makes the tree below it UI: its elements skip the camera and go to the
    // upper layer.
    c->SetScreenSpaceRoot(true);
    return c;
  }
  // Builds without a text measure, so texts keep their size. The returned reference is to the
  // list's own storage, which the next call overwrites.
  const std::vector<DrawItem>& Build() {
    list_.Build(engine_.world(), engine_.camera());
    return list_.items();
  }
  // Which picture or text each item shows, in drawing order.
  std::vector<std::string> Shown() {
    // Each call builds the list again. An item without a picture is a plain UI rectangle and
    // appears as "rectangle".
    std::vector<std::string> shown;
    for (const DrawItem& item : Build()) {
      if (item.kind == DrawItem::Kind::Text) {
        shown.emplace_back(item.text);
      } else {
        shown.push_back(item.picture ? item.picture->name : "rectangle");
      }
    }
    return shown;
  }

  Engine engine_;
  DrawList list_;
  // Renderers and items hold pointers to these pictures, so they live as long as the fixture.
  Picture wide_, foot_;
};

using Strings = std::vector<std::string>;

TEST_F(DrawListTest, SpritePlacedAndSizedThroughTheCamera) {
  SpriteRenderer* s = Sprite("unit", {1, 2, 0}, 0);
  s->color = {10, 20, 30, 40};
  s->gameObject()->SetLocalScale({0.5f, 2, 1});
  const auto& items = Build();
  ASSERT_EQ(items.size(), 1u);
  const DrawItem& item = items[0];
  EXPECT_EQ(item.kind, DrawItem::Kind::Sprite);
  EXPECT_EQ(item.picture, &wide_);
  // One unit to the right of the centre is 72 pixels, giving 712. Two units up give 504, so y
  // grows upwards.
  EXPECT_FLOAT_EQ(item.x, 640 + 72);
  EXPECT_FLOAT_EQ(item.y, 360 + 144);
  // An item's size has the object's scale worked in: 100 * 0.5 * 0.72 is 36 pixels wide, and 50 *
  // 2 * 0.72 is 72 high.
  EXPECT_FLOAT_EQ(item.width, 100 * 0.5f * 0.72f);
  EXPECT_FLOAT_EQ(item.height, 50 * 2 * 0.72f);
  EXPECT_EQ(item.color, (Color32{10, 20, 30, 40}));
  EXPECT_EQ(item.layer, 0);
}

// An item's position is the centre of the picture, not its pivot, so these cases follow that
// centre as it moves round a pivot held at the screen's middle.
TEST_F(DrawListTest, PivotMirroringAndTurning) {
  struct Case {
    const char* name;
    Vec3 parentScale, scale;
    float rotation;
    float x, y, width, height;
  };
  // The "foot" picture is 200 x 100 with its pivot at the bottom left: 144 x 72 px at scale 1.
  const Case cases[] = {
      {"as drawn", {1, 1, 1}, {1, 1, 1}, 0, 640 + 72, 360 + 36, 144, 72},
      {"mirrored: extends to the left", {1, 1, 1}, {-1, 1, 1}, 0, 640 - 72, 360 + 36, -144, 72},
      {"upside down", {1, 1, 1}, {1, -1, 1}, 0, 640 + 72, 360 - 36, 144, -72},
      {"mirrored by the parent", {-1, 1, 1}, {0.5f, 0.5f, 1}, 0, 640 - 36, 360 + 18, -72, 36},
      {"a quarter turn about the pivot", {1, 1, 1}, {1, 1, 1}, 90, 640 - 36, 360 + 72, 144, 72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.world().ClearScene();
    GameObject* parent = engine_.world().Create("parent");
    parent->SetLocalScale(c.parentScale);
    SpriteRenderer* s = Sprite("unit", {0, 0, 0}, 0, &foot_);
    s->gameObject()->SetParent(parent);
    // Scale and rotation are set after the parent, so they are local values whatever the change of
    // parent did to them.
    s->gameObject()->SetLocalScale(c.scale);
    s->gameObject()->SetRotation(c.rotation);
    const auto& items = Build();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NEAR(items[0].x, c.x, 1e-3f);
    EXPECT_NEAR(items[0].y, c.y, 1e-3f);
    EXPECT_FLOAT_EQ(items[0].width, c.width);
    EXPECT_FLOAT_EQ(items[0].height, c.height);
    EXPECT_FLOAT_EQ(items[0].rotation, c.rotation);
  }
}

// The list places each object from its parent's placement; a sprite must land where the walk
// through all its parents (SpriteItem, what isVisible asks) puts it, in figures three deep with
// turns, mirrors, uneven scales and offsets at every level.
TEST_F(DrawListTest, NestedFiguresLandWhereTheWalkThroughTheirParentsPutsThem) {
  struct Level {
    Vec3 at, scale;
    float rotation;
  };
  struct Case {
    const char* name;
    Level root, part, tip;
  };
  const Case cases[] = {
      {"turned root",
       {{1, -0.5f, 0}, {1, 1, 1}, 30},
       {{0.4f, 0.2f, 0}, {1, 1, 1}, -15},
       {{0.3f, 0, 0}, {1, 1, 1}, 50}},
      {"mirrored root",
       {{-2, 1, 0}, {-1, 1, 1}, 0},
       {{0.5f, 0.1f, 0}, {1, 1, 1}, 40},
       {{0.2f, -0.3f, 0}, {0.8f, 0.8f, 1}, -25}},
      {"mirrored and turned part",
       {{0, 0, 0}, {0.5f, 0.5f, 1}, 10},
       {{0.6f, 0, 0}, {-1, 1.2f, 1}, 35},
       {{0.1f, 0.4f, 0}, {1, 1, 1}, 80}},
      {"upside-down tip",
       {{3, 2, 0}, {1.5f, 1.5f, 1}, -60},
       {{-0.2f, 0.5f, 0}, {1, 1, 1}, 0},
       {{0.3f, 0.3f, 0}, {1, -1, 1}, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.world().ClearScene();
    GameObject* parent = nullptr;
    std::vector<SpriteRenderer*> sprites;
    // The levels run from root to tip, and each object becomes the parent of the next.
    for (const Level& l : {c.root, c.part, c.tip}) {
      // The depth is used as the sorting order, which makes items[i] the item of sprites[i] in the
      // comparison below.
      SpriteRenderer* s = Sprite("level", l.at, static_cast<int>(sprites.size()), &foot_);
      GameObject* o = s->gameObject();
      if (parent) o->SetParent(parent, false);
      // The placement is given again once the parent is set, so it counts from that parent and not
      // from the world.
      o->SetLocalPosition(l.at);
      o->SetLocalScale(l.scale);
      o->SetRotation(l.rotation);
      sprites.push_back(s);
      parent = o;
    }
    const auto& items = Build();
    ASSERT_EQ(items.size(), sprites.size());
    for (size_t i = 0; i < sprites.size(); ++i) {
      // The second route to the same placement, worked out for one sprite on its own. Both must
      // agree within rounding, or a sprite would be drawn in one place and judged visible in
      // another.
      const DrawItem walked = SpriteItem(*sprites[i], engine_.camera());
      EXPECT_NEAR(items[i].x, walked.x, 1e-3f) << "level " << i;
      EXPECT_NEAR(items[i].y, walked.y, 1e-3f) << "level " << i;
      EXPECT_NEAR(items[i].width, walked.width, 1e-4f) << "level " << i;
      EXPECT_NEAR(items[i].height, walked.height, 1e-4f) << "level " << i;
      EXPECT_NEAR(items[i].rotation, walked.rotation, 1e-4f) << "level " << i;
    }
  }
}

TEST_F(DrawListTest, SortedBySortingOrderWithTiesInObjectOrder) {
  // Enough sprites that the sort cannot get away with an insertion sort; each one's colour
  // says where it was created.
  const int orders[] = {5, -400, 5, 0, -400, 5};
  std::vector<SpriteRenderer*> sprites;
  for (int i = 0; i < 60; ++i) {
    sprites.push_back(Sprite("unit", {0, 0, 0}, orders[i % 6]));
    // The colour's red serves as a serial number. It is a byte, so this works for up to 256
    // sprites.
    sprites.back()->color.r = static_cast<std::uint8_t>(i);
  }
  // Builds anew at each call, so changes made to the sprites in between are seen.
  auto drawn = [&] {
    std::vector<std::pair<int, int>> orderAndCreation;
    for (const DrawItem& item : Build()) orderAndCreation.emplace_back(item.order, item.color.r);
    return orderAndCreation;
  };
  // Worked out without a sort: for each order from low to high, the sprites that have it in order
  // of creation. Order -400 has 20 of them, 0 has 10 and 5 has 30.
  std::vector<std::pair<int, int>> expected;
  for (int order : {-400, 0, 5})
    for (int i = 0; i < 60; ++i)
      if (orders[i % 6] == order) expected.emplace_back(order, i);
  EXPECT_EQ(drawn(), expected);

  // Sorting orders change every frame (depth sorting); the list follows.
  sprites[59]->sortingOrder = -1000;
  EXPECT_EQ(drawn().front(), std::make_pair(-1000, 59));
  // Sprite 59 had order 5 and was the last. Now the last with order 5 is 56, as 57 has order 0 and
  // 58 has -400.
  EXPECT_EQ(drawn().back(), std::make_pair(5, 56));
}

TEST_F(DrawListTest, ParticlesDrawnAtTheirEffectsSortingOrder) {
  Sprite("front", {0, 0, 0}, 5);
  GameObject* spark = engine_.world().Create("spark");
  spark->SetLocalPosition({1, -1, 0});
  auto* effect = spark->AddComponent<ParticleEffect>();
  effect->picture = &wide_;
  effect->burst = 3;
  effect->rate = 0;
  effect->startSize = 0.5f;
  effect->startColor = {9, 9, 9, 9};
  effect->sortingOrder = 0;
  // Started afresh, so that the burst comes out with the values just set and not with those the
  // component began with.
  effect->Stop();
  effect->Play();
  engine_.world().Create("bare")->AddComponent<ParticleEffect>()->burst = 3;  // no picture
  Sprite("back", {0, 0, 0}, -5);

  const auto& items = Build();
  // Three particles and two sprites; the effect without a picture adds nothing. The particles
  // share the sprites' sorting and so land between the two.
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].order, -5);
  EXPECT_EQ(items[4].order, 5);
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(items[i].kind, DrawItem::Kind::Particle);
    EXPECT_EQ(items[i].picture, &wide_);
    EXPECT_FLOAT_EQ(items[i].x, 640 + 72);
    EXPECT_FLOAT_EQ(items[i].y, 360 - 72);
    // The picture's longer side is the particle's size, 0.5 units.
    EXPECT_FLOAT_EQ(items[i].width, 36);
    EXPECT_FLOAT_EQ(items[i].height, 18);
    EXPECT_EQ(items[i].color, (Color32{9, 9, 9, 9}));
  }
  // Stop takes the living particles away at once, so the two sprites are all that remain.
  effect->Stop();
  EXPECT_EQ(Build().size(), 2u);
}

TEST_F(DrawListTest, OnlySpritesInPlayAreDrawn) {
  struct Case {
    const char* name;
    std::function<void(SpriteRenderer*)> apply;
  };
  // Each case takes the "foot" sprite out of play in one way. The destroyed parent is not freed
  // yet, so the list must itself pass over objects that are merely marked.
  const Case cases[] = {
      {"disabled", [](SpriteRenderer* s) { s->enabled = false; }},
      {"no picture", [](SpriteRenderer* s) { s->picture = nullptr; }},
      {"object switched off", [](SpriteRenderer* s) { s->gameObject()->SetActive(false); }},
      {"parent switched off",
       [](SpriteRenderer* s) { s->gameObject()->parent()->SetActive(false); }},
      {"destroyed",
       [](SpriteRenderer* s) { s->gameObject()->world().Destroy(s->gameObject()->parent()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.world().ClearScene();
    GameObject* parent = engine_.world().Create("parent");
    SpriteRenderer* s = Sprite("unit", {0, 0, 0}, 0, &foot_);
    s->gameObject()->SetParent(parent);
    // A sprite that stays in play, so that a list left wrongly empty does not pass.
    Sprite("other", {0, 0, 0}, 0);
    c.apply(s);
    EXPECT_EQ(Shown(), (Strings{"wide"}));
  }
  engine_.world().ClearScene();
  // A template carries a working sprite but is not in the scene; a copy made from it is.
  GameObject* shelf = engine_.world().CreateTemplate("goblin");
  shelf->AddComponent<SpriteRenderer>()->picture = &wide_;
  EXPECT_TRUE(Shown().empty());
  engine_.world().Instantiate(*shelf);
  EXPECT_EQ(Shown(), (Strings{"wide"}));
}

// A parent comes before its children and an object's image before its text. A hidden element takes
// its whole place out of the order, while a disabled image leaves the text beside it in place.
TEST_F(DrawListTest, UiIsDrawnAboveSpritesInHierarchyOrder) {
  GameObject* canvas = Canvas();
  GameObject* panel = Element("panel", canvas, {200, 100, 0}, {300, 100});
  panel->AddComponent<Image>();  // no picture: a plain rectangle
  GameObject* button = Element("button", panel, {10, 0, 0}, {50, 20});
  button->AddComponent<Image>()->sprite = &foot_;
  button->AddComponent<Text>()->text = "Play";
  GameObject* hidden = Element("hidden", panel, {0, 0, 0}, {10, 10});
  hidden->AddComponent<Text>()->text = "never";
  hidden->SetActive(false);
  GameObject* banner = Element("banner", canvas, {0, 0, 0}, {10, 10});
  banner->AddComponent<Text>()->text = "Wave 1";
  banner->AddComponent<Image>()->enabled = false;
  Sprite("unit", {0, 0, 0}, 32000);  // created after the UI, with the highest order

  EXPECT_EQ(Shown(), (Strings{"wide", "rectangle", "foot", "Play", "Wave 1"}));
  const auto& items = list_.items();
  EXPECT_EQ(items[0].layer, 0);
  // The layer outranks the sorting order, so even a sprite at 32000 stays below the UI.
  for (size_t i = 1; i < items.size(); ++i) EXPECT_EQ(items[i].layer, 1);

  // Once shown, the element takes its place in the hierarchy after the button, although it was
  // switched on last.
  hidden->SetActive(true);
  banner->SetActive(false);
  EXPECT_EQ(Shown(), (Strings{"wide", "rectangle", "foot", "Play", "never"}));
}

TEST_F(DrawListTest, UiItemsCarryTheirRectangleAndLooks) {
  GameObject* canvas = Canvas();
  GameObject* bar = Element("bar", canvas, {100, 50, 0}, {200, 20});
  bar->GetComponent<RectTransform>()->pivot = {0, 0.5f};
  // The scale doubles the width to 400. With the pivot at the left edge, at x 100, the centre
  // comes to 300.
  bar->SetLocalScale({2, 1, 1});
  auto* image = bar->AddComponent<Image>();
  image->sprite = &wide_;
  image->color = {1, 2, 3, 4};
  image->fillMethod = Image::Fill::Horizontal;
  image->fillAmount = 0.25f;
  GameObject* label = Element("label", bar, {0, 0, 0}, {100, 40});
  auto* text = label->AddComponent<Text>();
  text->text = "3";
  text->fontSize = 20;
  text->align = Text::Align::Left;
  text->bold = true;
  // Scales multiply down the tree: 2 across from the bar and 1.5 upwards from the label, so 100 x
  // 40 becomes 200 x 60. The font follows the upward scale, from 20 to 30.
  label->SetLocalScale({1, 1.5f, 1});

  const auto& items = Build();
  ASSERT_EQ(items.size(), 2u);
  const DrawItem& fill = items[0];
  EXPECT_EQ(fill.kind, DrawItem::Kind::Image);
  EXPECT_FLOAT_EQ(fill.x, 100 + 200);  // pivot at the left edge, 400 px wide
  EXPECT_FLOAT_EQ(fill.y, 50);
  EXPECT_FLOAT_EQ(fill.width, 400);
  EXPECT_FLOAT_EQ(fill.height, 20);
  EXPECT_EQ(fill.color, (Color32{1, 2, 3, 4}));
  EXPECT_EQ(fill.fillMethod, Image::Fill::Horizontal);
  // The fill is passed on as a fraction and the item keeps its full 400 pixels; cutting it is left
  // to whoever draws.
  EXPECT_FLOAT_EQ(fill.fillAmount, 0.25f);
  const DrawItem& digit = items[1];
  EXPECT_EQ(digit.kind, DrawItem::Kind::Text);
  EXPECT_EQ(digit.picture, nullptr);
  // The same address means that the item views the component's string and does not copy it. A text
  // changed after the build would leave the item out of date or pointing nowhere.
  EXPECT_EQ(digit.text.data(), text->text.data());
  EXPECT_FLOAT_EQ(digit.x, 100);
  EXPECT_FLOAT_EQ(digit.width, 200);
  EXPECT_FLOAT_EQ(digit.height, 60);
  EXPECT_FLOAT_EQ(digit.fontSize, 30);
  EXPECT_EQ(digit.align, Text::Align::Left);
  EXPECT_TRUE(digit.bold);
}

// A face whose every glyph advances half the field's size: a text of n characters at size s is
// n * s / 2 pixels wide, on the widest of its lines.
TEST_F(DrawListTest, ATextWiderThanItsBoxShrinksToItDownToItsFloor) {
  TextMeasure measure;
  // The face holds just 'A' and '?', each 20 wide at a height of 40, so at size 20 a character
  // takes 10 pixels.
  measure.Load(nlohmann::json::parse(R"({"bold": {"pixelHeight": 40, "glyphs": [
      {"char": 65, "xadvance": 20}, {"char": 63, "xadvance": 20}]}})"));
  EXPECT_FLOAT_EQ(measure.Width("AAAA", true, 20), 40);
  EXPECT_FLOAT_EQ(measure.Width("AA\nAAAA\nA", true, 20), 40) << "its widest line";
  // The accented letter is two bytes in UTF-8 but counts as one character: two characters of 10
  // pixels.
  EXPECT_FLOAT_EQ(measure.Width("\u00e9A", true, 20), 20) << "a character it lacks is a '?'";
  GameObject* canvas = Canvas();
  GameObject* label = Element("label", canvas, {640, 360, 0}, {10, 40});
  // The scale of 2 applies to font, box and floor alike, so a box of 40 is 80 pixels of room and a
  // floor of 15 is 30 pixels.
  label->SetLocalScale({2, 2, 1});
  auto* text = label->AddComponent<Text>();
  text->bold = true;
  text->fontSize = 20;  // 40 px on the screen: 20 px a character
  const struct {
    const char* text;
    float box, floor, drawn;
  } cases[] = {
      {"AAAA", 0, 0, 40},    // no box: its own size
      {"AAAA", 40, 10, 40},  // 80 px of room, 80 px wide
      {"AAAA", 20, 10, 20},  // half the room: half the size
      {"AAAA", 10, 15, 30},  // not below the floor
      {"AAAA", 20, 0, 20},
  };
  for (const auto& c : cases) {
    text->text = c.text;
    text->boxWidth = c.box;
    text->minFontSize = c.floor;
    list_.Build(engine_.world(), engine_.camera(), &measure);
    ASSERT_EQ(list_.items().size(), 1u);
    EXPECT_FLOAT_EQ(list_.items()[0].fontSize, c.drawn) << c.box << " " << c.floor;
  }
  text->boxWidth = 10;
  EXPECT_FLOAT_EQ(Build()[0].fontSize, 40) << "without a measure a text keeps its size";
}

// A sprite at the screen's centre (72 x 36 pixels) under a UI image, also at the centre.
TEST_F(DrawListTest, WhatAnOpaqueItemHidesIsLeftOutAndTheOpaqueAreMarked) {
  // A copy of "wide" that is marked as having no clear pixels; the mark belongs to the picture,
  // not to the image that shows it.
  Picture solid = wide_;
  solid.name = "solid";
  solid.opaque = true;
  struct Case {
    const char* name;
    Vec2 size;  // the image's
    std::function<void(Image&)> look;
    Strings shown;
    // Whether the last item is marked opaque. For the wholly clear cover, which is itself left
    // out, the last item is the sprite below.
    bool coverOpaque;
  };
  // The sprite is 72 x 36, so a cover of 80 x 40 hides it and one 71 wide does not, though that
  // one is still marked opaque. An alpha of 254 or a fill of 0.99 is enough to let what lies below
  // show through.
  const Case cases[] = {
      {"a plain rectangle", {80, 40}, [](Image&) {}, {"rectangle"}, true},
      {"an opaque picture", {80, 40}, [&](Image& i) { i.sprite = &solid; }, {"solid"}, true},
      {"too small by a pixel", {71, 40}, [](Image&) {}, {"wide", "rectangle"}, true},
      {"a picture with clear pixels",
       {80, 40},
       [&](Image& i) { i.sprite = &wide_; },
       {"wide", "wide"},
       false},
      {"see-through", {80, 40}, [](Image& i) { i.color.a = 254; }, {"wide", "rectangle"}, false},
      {"partly filled",
       {80, 40},
       [](Image& i) {
         i.fillMethod = Image::Fill::Vertical;
         i.fillAmount = 0.99f;
       },
       {"wide", "rectangle"},
       false},
      {"wholly clear", {80, 40}, [](Image& i) { i.color.a = 0; }, {"wide"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.world().ClearScene();
    Sprite("under", {0, 0, 0}, 0);
    // It stands 1440 pixels right of the centre on a screen that ends at 640, so it is missing
    // from the expected names of each case.
    Sprite("off the screen", {20, 0, 0}, 0);
    auto* image = Element("cover", Canvas(), {640, 360, 0}, c.size)->AddComponent<Image>();
    c.look(*image);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(list_.items().back().opaque, c.coverOpaque);
    if (c.shown.size() > 1) {
      EXPECT_FALSE(list_.items().front().opaque);
    }
  }
  // A turned cover hides only what its unturned rectangle would, so it hides nothing here.
  engine_.world().ClearScene();
  Sprite("under", {0, 0, 0}, 0);
  Element("cover", Canvas(), {640, 360, 0}, {80, 40})->AddComponent<Image>();
  // Turned, the cover is only 40 pixels across, too narrow for the sprite's 72.
  engine_.world().Find("cover")->SetRotation(90);
  EXPECT_EQ(Shown(), (Strings{"wide", "rectangle"}));
  // A text is hidden only when its glyphs, which may reach past its rectangle, would be.
  engine_.world().ClearScene();
  auto* label = Element("label", Canvas(), {640, 360, 0}, {40, 20})->AddComponent<Text>();
  label->text = "Wave 10";
  label->fontSize = 20;
  // The cover is larger than the text's 40 x 20 rectangle but not than the words drawn in it; at
  // 80 x 60 it hides those as well.
  Element("cover", Canvas(), {640, 360, 0}, {60, 40})->AddComponent<Image>();
  EXPECT_EQ(Shown(), (Strings{"Wave 10", "rectangle"}));
  engine_.world().Find("cover")->GetComponent<RectTransform>()->size = {80, 60};
  EXPECT_EQ(Shown(), (Strings{"rectangle"}));
}

TEST_F(DrawListTest, SteadyFramesReuseTheListsStorage) {
  GameObject* canvas = Canvas();
  for (int i = 0; i < 20; ++i)
    Element("icon" + std::to_string(i), canvas, {10.0f * i, 0, 0}, {8, 8})->AddComponent<Image>();
  std::vector<SpriteRenderer*> sprites;
  sprites.reserve(100);
  // The sprites run from the centre to 4.95 units right of it, all on the screen, so none is left
  // out and the count stays at 120 with the 20 icons.
  for (int i = 0; i < 100; ++i) sprites.push_back(Sprite("unit", {0.05f * i, 0, 0}, 0));
  // The first build may allocate. The storage it ends with is the one the later frames must keep.
  Build();
  const DrawItem* storage = list_.items().data();
  const size_t capacity = list_.items().capacity();
  for (size_t frame = 0; frame < 10; ++frame) {
    // New sorting orders each frame make the list sort for real, and that must not allocate new
    // item storage either.
    for (size_t i = 0; i < sprites.size(); ++i)
      sprites[i]->sortingOrder = static_cast<int>((i * 7 + frame * 13) % 50);
    EXPECT_EQ(Build().size(), 120u);
    // The capacity alone could stay the same after a move to new storage; the address shows that
    // there was none.
    EXPECT_EQ(list_.items().data(), storage);
    EXPECT_EQ(list_.items().capacity(), capacity);
  }
}

TEST_F(DrawListTest, VisibleOnlyWhenInPlayAndOnScreen) {
  struct Case {
    const char* name;
    Vec3 at;
    float rotation;
    bool visible;
  };
  // "wide" at scale 1 is 72 x 36 px: 0.5 x 0.25 world units from its centre.
  const Case cases[] = {
      {"centre", {0, 0, 0}, 0, true},
      {"edge just inside the left", {-8.88f - 0.49f, 0, 0}, 0, true},
      {"just past the left", {-8.89f - 0.51f, 0, 0}, 0, false},
      {"just past the top", {0, 5.26f, 0}, 0, false},
      {"turned into view from the top", {0, 5.26f, 0}, 90, true},
      {"far right", {20, 0, 0}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.world().ClearScene();
    SpriteRenderer* s = Sprite("unit", c.at, 0);
    s->gameObject()->SetRotation(c.rotation);
    // The answer is worked out when asked; no list has been built here.
    EXPECT_EQ(s->isVisible(), c.visible);
  }
  SpriteRenderer* s = Sprite("unit", {0, 0, 0}, 0);
  s->enabled = false;
  EXPECT_FALSE(s->isVisible());
  // Each switch is set back before the next is tried, so that one cause at a time hides the
  // sprite.
  s->enabled = true;
  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->isVisible());
  s->gameObject()->SetActive(true);
  s->picture = nullptr;
  EXPECT_FALSE(s->isVisible());
}

}  // namespace
}  // namespace korvane
