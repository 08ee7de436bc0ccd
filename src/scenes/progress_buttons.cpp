/*
 * Fills the credits panel with buttons for exporting, importing and restoring progress and for
 * changing the language, then lays a hidden board over them for codes and messages. Presses find
 * their way by name: each binding holds the credits panel and a method name, so the components
 * that answer must sit on that object. The ProgressPanel is added first and is handed pointers to
 * the texts and buttons as they are made. Places and sizes come from the layout, words from the
 * player's language.
 */
#include "scenes/progress_buttons.h"

#include <string>

#include "menu/language_switch.h"
#include "menu/progress_panel.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/words.h"

namespace korvane {
namespace {

// Light enough (about 244 of 255 by the builder's measure) that AddLabel outlines it; the brown
// below stays plain.
const Color32 kCream{255, 244, 214, 255};
const Color32 kBrown{74, 50, 34, 255};

// A wide button stretched to the size the layout gives it; its caption keeps its own size.
GameObject* SizedButton(UiBuilder& ui, GameObject* parent, std::string name,
                        std::string_view picture, const ContentReader& place, std::string caption,
                        Button::Binding onClick, float captionSize) {
  // Built at scale 1 and resized through its rectangle, because a scale on the object would
  // stretch the caption with it.
  GameObject* o =
      ui.AddTextButton(parent, std::move(name), picture, UiBuilder::Point(place.Member("at")), 1,
                       std::move(caption), {std::move(onClick)}, captionSize);
  // Has to follow AddTextButton, which first gives the rectangle the picture's size from the
  // table.
  o->GetComponent<RectTransform>()->size = UiBuilder::Point(place.Member("size"));
  return o;
}

}  // namespace

void BuildProgressButtons(UiBuilder& ui, GameObject* creditPanel, const ContentReader& layout,
                          const ProgressLimits& limits) {
  auto* panel = creditPanel->AddComponent<ProgressPanel>();
  panel->levelCount = limits.levels;
  panel->heroCount = limits.heroes;
  const auto call = [creditPanel](std::string method) {
    return Button::Binding{creditPanel, std::move(method), 0};
  };
  const ContentReader buttons = layout.Object("buttons");
  const float caption = buttons.Float("caption", 8);
  SizedButton(ui, creditPanel, "ExportProgressButton", "btn_wide", buttons.Object("export"),
              ui.Say("progress.export"), call("ShowExport"), caption);
  SizedButton(ui, creditPanel, "ImportProgressButton", "btn_wide", buttons.Object("import"),
              ui.Say("progress.import"), call("StartImport"), caption);
  panel->restoreButton = SizedButton(ui, creditPanel, "RestoreProgressButton", "btn_wide_blue",
                                     buttons.Object("restore"), ui.Say("progress.restoreErased"),
                                     call("Restore"), caption);

  // Until the settings panel holds it, the language is chosen here.
  const Words& words = Engine::Get().words();
  // Put on the same object the button below calls, since bindings made by `call` reach nothing but
  // the credits panel.
  creditPanel->AddComponent<LanguageSwitch>();
  // The caption is filled in once, with the name of the language spoken while the panel is built.
  SizedButton(ui, creditPanel, "LanguageButton", "btn_wide", buttons.Object("language"),
              words.Fill("credits.language", {{"language", words.spoken().name}}), call("Next"),
              caption);

  const ContentReader b = layout.Object("board");
  GameObject* board =
      ui.AddImage(creditPanel, "ProgressBoard", "panel_credits", {0, 0})->gameObject();
  const float text = b.Float("textSize", 8);
  const auto at = [&b](std::string_view key) { return UiBuilder::Point(b.Member(key)); };
  panel->board = board;
  // The title, code, message and detail start empty; the panel holds their pointers so that they
  // can be written later.
  panel->boardTitle =
      ui.AddLabel(board, "ProgressTitle", "", at("title"), b.Float("titleSize", 8), kCream);
  panel->codeText = ui.AddLabel(board, "ProgressCode", "", at("code"), 30, kBrown);
  panel->messageText = ui.AddLabel(board, "ProgressMessage", "", at("message"), text, kBrown);
  panel->detailText = ui.AddLabel(board, "ProgressDetail", "", at("detail"), text, kBrown);
  panel->confirmButton = SizedButton(ui, board, "ProgressConfirm", "btn_wide_green",
                                     b.Object("confirm"), "", call("Confirm"), caption);
  // Relies on AddTextButton making the caption the button's first child: a child added before it
  // would be taken for the text.
  panel->confirmCaption = panel->confirmButton->children()[0]->GetComponent<Text>();
  panel->pasteButton = SizedButton(ui, board, "ProgressPaste", "btn_wide_blue", b.Object("paste"),
                                   ui.Say("progress.paste"), call("Paste"), caption);
  panel->clearButton = SizedButton(ui, board, "ProgressClear", "btn_wide", b.Object("clear"),
                                   ui.Say("progress.clear"), call("Clear"), caption);
  ui.AddTextButton(board, "ProgressClose", "btn_close", at("close"), b.Float("closeScale", 0.1f),
                   "", {call("CloseBoard")});
  // Hidden only once everything on it is built and handed over; left active, it would cover the
  // credits from the start.
  board->SetActive(false);
}

}  // namespace korvane
