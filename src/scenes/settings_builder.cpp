/*
 * Builds the settings panel as a canvas holding a shade, which holds the board with its rows of
 * controls. A SettingsBuilder lives for one call: it makes the board and the SettingsPanel first,
 * because the rows hang from the one and their buttons call the other by method name. Each row
 * returns the text that shows its value, and the panel keeps it. The erase row and its question
 * are built only when a menu object is given.
 */
#include "scenes/settings_builder.h"

#include <string>
#include <string_view>

#include "menu/settings_panel.h"
#include "platform/game_object.h"
#include "platform/ui_elements.h"
#include "platform/words.h"
#include "scenes/menu_scene.h"

namespace korvane {

namespace {

constexpr Color32 kInk{74, 50, 34, 255};  // dark brown on the parchment
constexpr Color32 kTitleInk{255, 244, 214, 255};

class SettingsBuilder {
 public:
  // One document serves both: "sizes" gives the builder its picture sizes, "panel" the places and
  // measures read here.
  SettingsBuilder(Engine& engine, const ContentReader& root)
      : words_(engine.words()), ui_(engine, root.Object("sizes")), layout_(root.Object("panel")) {}

  SettingsPanel* Build(GameObject* menuObject) {
    GameObject* canvas = ui_.Canvas("SettingsCanvas");
    Image* shade = ui_.AddImage(canvas, "SettingsShade", "ui_white", {640, 360});
    // Replaces the picture's own size, so the shade reaches past the reference screen: on a
    // 1600x720 screen it becomes 1600x720 about the centre (640, 360).
    shade->gameObject()->GetComponent<RectTransform>()->size = ui_.ScreenSize();
    shade->color = {0, 0, 0, 160};
    GameObject* s = shade->gameObject();
    // A child of the shade, so hiding the shade hides the board too, and places on it count from
    // its middle.
    board_ = ui_.AddImage(s, "SettingsBoard", "panel_upgrade", {0, 0})->gameObject();
    // On the canvas, not on the shade, so the panel's own object stays active while the shade is
    // hidden. Must come before the first Call, which reads panel_.
    panel_ = canvas->AddComponent<SettingsPanel>();
    panel_->board = s;
    ui_.AddLabel(board_, "SettingsTitle", Say("settings.title"), At("title"), 40, kTitleInk);
    ui_.AddTextButton(board_, "SettingsClose", "btn_close", At("close"),
                      layout_.Float("closeScale", 0.1f), "", {Call("Close")});

    panel_->musicValue = Stepper("music", Say("settings.music"), "Music");
    panel_->soundValue = Stepper("sound", Say("settings.sound"), "Sound");
    panel_->speedValue = Toggle("speed", Say("settings.speed"), "GameSpeed");
    panel_->barsValue = Toggle("bars", Say("settings.bars"), "ColourBars");
    panel_->effectsValue = Toggle("effects", Say("settings.effects"), "FewerEffects");
    // Without a menu object nothing could answer EraseProgress, so the row is left out and
    // `confirm` is not set here.
    if (menuObject) BuildErase(menuObject);
    s->SetActive(false);
    return panel_;
  }

 private:
  const std::string& Say(std::string_view key) const { return words_.Text(key); }
  Vec2 At(std::string_view key) const { return UiBuilder::Point(layout_.Member(key)); }
  Vec2 Row(std::string_view row, std::string_view part) const {
    return UiBuilder::Point(layout_.Object(row).Member(part));
  }
  Button::Binding Call(std::string method, int arg = 0) const {
    return {panel_->gameObject(), std::move(method), arg};
  }
  // A row's label, drawn smaller when a language's words are wider than the room before its
  // control (`room`: "stepper" or "toggle").
  void Label(std::string_view row, const std::string& text, std::string_view room) {
    Text* label = ui_.AddLabel(board_, std::string(row) + "Label", text, Row(row, "label"), 28,
                               kInk, Text::Align::Left);
    const ContentReader widths = layout_.Object("labelWidth");
    // Narrows the room AddLabel measured, which runs to the board's far edge and so across the
    // row's control.
    label->boxWidth = widths.Float(room, 1);
    label->minFontSize = widths.Float("least", 1);
  }
  GameObject* SizedButton(const std::string& name, std::string_view picture, Vec2 at,
                          std::string caption, std::vector<Button::Binding> onClick,
                          std::string_view size) {
    GameObject* b =
        ui_.AddTextButton(board_, name, picture, at, 1, std::move(caption), std::move(onClick), 30);
    // Resizes the button without scaling it, so every caption made here stays at size 30.
    b->GetComponent<RectTransform>()->size = At(size);
    return b;
  }

  // A volume: down, the figure, up.
  Text* Stepper(std::string_view row, const std::string& label, const char* method) {
    Label(row, label, "stepper");
    const Vec2 c = Row(row, "control");
    const float step = layout_.Float("stepper", 0);
    const std::string n(row);
    // Both buttons call the same method and differ only in the argument, -1 or 1. With the control
    // at x = 100 and a step of 70 they stand at 30 and 170.
    ui_.AddPictureButton(board_, n + "Down", "btn_minus", {c.x - step, c.y}, 0.75f,
                         {Call(method, -1)});
    ui_.AddPictureButton(board_, n + "Up", "btn_plus", {c.x + step, c.y}, 0.75f, {Call(method, 1)});
    // The starting text also sets the rectangle's width: three characters at size 32 give 32 * 0.6
    // * 4 = 76.8.
    return ui_.AddLabel(board_, n + "Value", "100", c, 32, kInk);
  }

  // A choice of two that the button flips; its caption says what holds.
  Text* Toggle(std::string_view row, const std::string& label, const char* method) {
    Label(row, label, "toggle");
    GameObject* b = SizedButton(std::string(row) + "Toggle", "btn_wide_blue", Row(row, "control"),
                                "", {Call(method)}, "toggleSize");
    // Found by the name AddTextButton gives every caption; renaming it there would break this
    // lookup.
    return b->FindChild("Caption")->GetComponent<Text>();
  }

  // The question and its answers replace nothing: they show beneath the rows while asked.
  void BuildErase(GameObject* menuObject) {
    Label("erase", Say("settings.erase"), "toggle");
    SizedButton("EraseAsk", "btn_wide", Row("erase", "control"), Say("settings.eraseButton"),
                {Call("AskErase")}, "eraseSize");
    // A holder without size at the board's middle: its children use the board's coordinates, and
    // one SetActive shows or hides them together. The question finds no room to measure in it, so
    // it keeps its full size.
    GameObject* q = ui_.AddElement(board_, "EraseQuestion", {0, 0}, {0, 0});
    ui_.AddLabel(q, "EraseQuestionText", Say("settings.eraseQuestion"), At("question"), 26, kInk);
    // Two objects answer this press: the menu erases the progress, and the panel closes.
    ui_.AddTextButton(q, "EraseConfirm", "btn_wide_green", At("confirm"), 1,
                      Say("settings.eraseButton"),
                      {{menuObject, "EraseProgress", 0}, Call("Close")}, 30)
        ->GetComponent<RectTransform>()
        ->size = At("answerSize");
    ui_.AddTextButton(q, "EraseKeep", "btn_wide_blue", At("keep"), 1, Say("settings.keep"),
                      {Call("KeepProgress")}, 30)
        ->GetComponent<RectTransform>()
        ->size = At("answerSize");
    q->SetActive(false);
    panel_->confirm = q;
  }

  const Words& words_;
  UiBuilder ui_;
  ContentReader layout_;
  GameObject* board_ = nullptr;
  SettingsPanel* panel_ = nullptr;
};

}  // namespace

SettingsPanel* BuildSettingsPanel(Engine& engine, const ContentReader& settings,
                                  GameObject* menuObject) {
  return SettingsBuilder(engine, settings).Build(menuObject);
}

}  // namespace korvane
