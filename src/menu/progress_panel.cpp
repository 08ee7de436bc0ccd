#include "menu/progress_panel.h"

#include <algorithm>
#include <cctype>

#include "menu/erased_progress.h"
#include "menu/progress_keys.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/saved_text.h"
#include "platform/scene_manager.h"
#include "platform/settings_store.h"
#include "platform/text_entry.h"
#include "platform/ui_elements.h"

namespace korvane {

KORVANE_DEFINE_CLASS(ProgressPanel) {
  c.Method("ShowExport", &ProgressPanel::ShowExport);
  c.Method("StartImport", &ProgressPanel::StartImport);
  c.Method("Paste", &ProgressPanel::Paste);
  c.Method("Restore", &ProgressPanel::Restore);
  c.Method("Confirm", &ProgressPanel::Confirm);
  c.Method("CloseBoard", &ProgressPanel::CloseBoard);
  c.Field("restoreButton", &ProgressPanel::restoreButton);
  c.Field("board", &ProgressPanel::board);
  c.Field("boardTitle", &ProgressPanel::boardTitle);
  c.Field("codeText", &ProgressPanel::codeText);
  c.Field("messageText", &ProgressPanel::messageText);
  c.Field("detailText", &ProgressPanel::detailText);
  c.Field("confirmButton", &ProgressPanel::confirmButton);
  c.Field("confirmCaption", &ProgressPanel::confirmCaption);
  c.Field("pasteButton", &ProgressPanel::pasteButton);
  c.Field("levelCount", &ProgressPanel::levelCount);
  c.Field("heroCount", &ProgressPanel::heroCount);
}

namespace {

constexpr std::size_t kMostTyped = 4000;  // a bound on a paste; codes of real stores are short
constexpr std::size_t kGroup = 5;
constexpr float kCodeFont = 36, kCodeWidth = 700;

bool Continues(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;  // a later byte of a UTF-8 character
}

std::string Grouped(const std::string& symbols) {
  std::string out;
  std::size_t shown = 0;
  for (const char c : symbols) {
    if (!Continues(c) && shown++ > 0 && (shown - 1) % kGroup == 0) out += '-';
    out += c;
  }
  return out;
}

// Letters and digits go in, in capitals, and '\b' takes the last character back; spaces,
// dashes and other ASCII are left out, and a paste's look-alikes are read as what they stand
// for. A letter no code has, and any character beyond ASCII, is kept, so the reader can name it.
void Type(std::string& typed, const std::string& text) {
  for (const char c : PlainCodeText(text)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\b') {
      while (!typed.empty() && Continues(typed.back())) typed.pop_back();
      if (!typed.empty()) typed.pop_back();
    }
    if (typed.size() >= kMostTyped) continue;
    if (std::isalnum(byte)) typed += static_cast<char>(std::toupper(byte));
    if (byte >= 0x80) typed += c;
  }
}

void Rebuild() {
  Engine::Get().textEntry().Close();
  Engine::Get().scenes().Load("Menu");
}

}  // namespace

// What a code's progress comes to, as the map and the coin text would show it.
std::string ProgressPanel::Summary(const ProgressEntries& entries) const {
  MemorySettingsStore store;
  ReplaceProgress(store, entries);
  const int newest = std::clamp(store.GetInt(progress_keys::kLevel), 0, levelCount - 1);
  return "opens level " + std::to_string(newest + 1) + " and holds " +
         std::to_string(store.GetInt(progress_keys::kCoin)) + " coins";
}

ProgressLimits ProgressPanel::Limits() const {
  return {levelCount, heroCount};
}

void ProgressPanel::OnActivate() {
  restoreButton->SetActive(HasErasedProgress(Engine::Get().erasedProgress()));
  if (step_ == Step::None) board->SetActive(false);
}

void ProgressPanel::OnFrame() {
  Engine& engine = Engine::Get();
  // The menu's D key may have kept a copy this frame.
  if (engine.input().KeyWentDown("D")) OnActivate();
  if (step_ != Step::Typing && step_ != Step::ConfirmImport) return;
  // What a platform prompt answered, or a paste, arrives as typed text.
  const std::string text = engine.textEntry().TakeTyped();
  if (!text.empty()) {
    Type(typed_, text);
    if (step_ == Step::ConfirmImport) ShowImport();  // an edit asks again
    ShowTyped();
  }
  if (engine.input().KeyWentDown("return")) Confirm();
}

void ProgressPanel::ShowExport() {
  const std::string code = EncodeProgress(Engine::Get().store().Entries());
  Engine::Get().textEntry().Copy(code);
  ShowBoard(Step::Export, "Your progress code", code, "Copied where this device allows it.",
            "Enter it on another device with Import progress.", "");
}

// Each press starts afresh and opens the entry again, so a platform prompt that was turned away
// comes back.
void ProgressPanel::StartImport() {
  typed_.clear();
  ShowImport();
  Engine::Get().textEntry().Open("Paste or type your Korvane progress code");
}

void ProgressPanel::ShowImport() {
  ShowBoard(Step::Typing, "Import progress", "", "Type or paste a progress code,",
            "then press Import.", "Import");
  ShowTyped();
  pasteButton->SetActive(true);
}

void ProgressPanel::Paste() {
  Engine::Get().textEntry().Paste();
}

void ProgressPanel::Restore() {
  ProgressEntries kept;
  const std::string fault = DecodeProgress(Engine::Get().erasedProgress().Read(), kept);
  if (!fault.empty()) {
    ShowBoard(Step::Export, "Restore erased progress", "",
              "The erased progress cannot be brought back:", fault, "");
    return;
  }
  ShowBoard(Step::ConfirmRestore, "Restore erased progress", "",
            "The erased progress " + Summary(kept) + ".",
            "Bring it back in place of your progress now?", "Restore");
}

void ProgressPanel::Confirm() {
  Engine& engine = Engine::Get();
  if (step_ == Step::Typing) {
    ProgressEntries entries;
    const std::string fault = DecodeProgress(typed_, entries);
    if (!fault.empty()) {
      Say("This code cannot be used:", fault);
      return;
    }
    const std::string adjusted = KeepWithinLimits(entries, Limits());
    step_ = Step::ConfirmImport;
    confirmCaption->text = "Replace";
    Say("This code " + Summary(entries) + ".",
        adjusted.empty() ? "Replace your progress with it? Restore brings yours back."
                         : "Brought within the game: " + adjusted + ". Replace your progress?");
  } else if (step_ == Step::ConfirmImport) {
    const std::string fault =
        ImportProgressCode(engine.store(), engine.erasedProgress(), typed_, Limits());
    if (!fault.empty()) {
      Say("This code cannot be used:", fault);
      return;
    }
    Rebuild();
  } else if (step_ == Step::ConfirmRestore) {
    const std::string fault = RestoreErasedProgress(engine.store(), engine.erasedProgress());
    if (!fault.empty()) {
      Say("The erased progress cannot be brought back:", fault);
      return;
    }
    Rebuild();
  }
}

void ProgressPanel::CloseBoard() {
  step_ = Step::None;
  typed_.clear();
  Engine::Get().textEntry().Close();
  board->SetActive(false);
}

void ProgressPanel::ShowBoard(Step step, std::string title, std::string code, std::string message,
                              std::string detail, std::string confirm) {
  step_ = step;
  boardTitle->text = std::move(title);
  ShowCode(std::move(code));
  Say(std::move(message), std::move(detail));
  confirmButton->SetActive(!confirm.empty());
  confirmCaption->text = std::move(confirm);
  pasteButton->SetActive(false);
  if (step != Step::Typing) Engine::Get().textEntry().Close();
  board->SetActive(true);
}

void ProgressPanel::ShowTyped() {
  ShowCode(typed_.empty() ? "_" : Grouped(typed_));
}

// A long code gets a smaller font, so that it stays on the board.
void ProgressPanel::ShowCode(std::string code) {
  codeText->text = std::move(code);
  codeText->fontSize =
      std::min(kCodeFont, kCodeWidth / (0.6f * static_cast<float>(codeText->text.size() + 1)));
}

void ProgressPanel::Say(std::string message, std::string detail) {
  messageText->text = std::move(message);
  detailText->text = std::move(detail);
}

}  // namespace korvane
