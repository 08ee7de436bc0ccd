#pragma once
// The menu scene (build index 0, "Menu"), laid out the way the editor would from content/menu/:
// the coin balance, the main buttons, the level map with its markers, the briefing, the
// upgrade and hero panels (slide-in), the credits, the blocking panel, the loading screen and
// the title notice. The camera shows the world so that (0, 0) is the screen centre and the
// slide-in panels' hidden position (0, -10.3) lies below the screen.
#include <string>
#include <string_view>
#include <vector>

#include "menu/scene_names.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/ui_elements.h"
#include "platform/ui_events.h"

namespace korvane {

inline constexpr float kMenuOrthographicSize = 5;  // 10 world units tall: 72 px per unit on 720

// Reference pixels (of the 1280x720 screen) to screen pixels: the reference screen fitted
// inside the screen, as both scenes' canvases are scaled.
float ReferenceFitScale(const Camera& camera);

// The outline around light texts in both scenes: dark enough for 4.5:1 against white.
inline constexpr Color32 kTextOutline{52, 32, 20, 255};

// Lays out UI elements on a canvas of the 1280x720 reference screen, scaled to fit inside the
// screen and centred, so nothing is cut off on a screen of any shape; backdrops and shades are
// made to reach the screen's edges beyond it (Cover, ScreenSize). Pictures take their size in
// reference pixels from a table of sizes
// ({"name": [w, h]}), so hit-testing works without atlases; a picture missing from the table
// is refused as content.
class UiBuilder {
 public:
  static constexpr float kReferenceWidth = 1280;
  static constexpr float kReferenceHeight = 720;

  UiBuilder(Engine& engine, ContentReader sizes) : engine_(engine), sizes_(std::move(sizes)) {}

  static Vec2 Point(const ContentReader& r);  // [x, y]
  Vec2 SizeOf(std::string_view picture) const;
  const Picture* Art(std::string_view picture) const;
  const std::string& Say(std::string_view key) const;  // the player's language's text
  // A label shrinks to the room its parent leaves it down to this share of its size.
  static constexpr float kSmallestShare = 0.7f;

  GameObject* Canvas(std::string name);  // a screen-space root
  // The whole screen in reference pixels: 1280x720, or more along one side.
  Vec2 ScreenSize() const;
  // Scales a picture centred on the reference screen so that it covers the whole screen.
  void Cover(Image* picture) const;
  GameObject* AddElement(GameObject* parent, std::string name, Vec2 at, Vec2 size);
  Image* AddImage(GameObject* parent, std::string name, std::string_view picture, Vec2 at,
                  float scale = 1);
  Text* AddLabel(GameObject* parent, std::string name, std::string text, Vec2 at, float fontSize,
                 Color32 color, Text::Align align = Text::Align::Center);
  GameObject* AddPictureButton(GameObject* parent, std::string name, std::string_view picture,
                               Vec2 at, float scale, std::vector<Button::Binding> onClick);
  // A picture button with a caption on top; the caption is the button's first child.
  GameObject* AddTextButton(GameObject* parent, std::string name, std::string_view picture, Vec2 at,
                            float scale, std::string caption, std::vector<Button::Binding> onClick,
                            float captionSize = 36);

 private:
  Vec2 PixelSize() const;  // the screen
  float FitScale() const;  // reference pixels to screen pixels, the reference screen inside it
  Engine& engine_;
  ContentReader sizes_;
};

// What the menu knows of the host it is played on.
struct MenuHost {
  bool mouse = false;  // the title asks for a click rather than a tap
};

// Builds the menu scene into the running engine from `content` (its override folder first).
// Throws ContentError when a table is refused, among them a briefing reward that differs from
// the battle's coin reward.
void BuildMenuScene(Engine& engine, const AssetsDef& content, MenuHost host = {});

// Registers the menu scene at build index 0 under the name "Menu".
void RegisterMenuScene(Engine& engine, AssetsDef content, MenuHost host = {});

}  // namespace korvane
