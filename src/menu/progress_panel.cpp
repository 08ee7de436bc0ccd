#include "menu/progress_panel.h"

#include <algorithm>
#include <cctype>

#include "menu/erased_progress.h"
#include "menu/progress_keys.h"
#include "menu/scene_names.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/saved_text.h"
#include "platform/scene_manager.h"
#include "platform/settings_store.h"
#include "platform/text_entry.h"
#include "platform/ui_elements.h"
#include "platform/words.h"

namespace korvane {

KORVANE_DEFINE_CLASS(ProgressPanel) {
  KORVANE_METHOD(c, ShowExport);
  KORVANE_METHOD(c, StartImport);
  KORVANE_METHOD(c, Paste);
  KORVANE_METHOD(c, Clear);
  KORVANE_METHOD(c, Restore);
  KORVANE_METHOD(c, Confirm);
  KORVANE_METHOD(c, CloseBoard);
  KORVANE_FIELD(c, restoreButton);
  KORVANE_FIELD(c, board);
  KORVANE_FIELD(c, boardTitle);
  KORVANE_FIELD(c, codeText);
  KORVANE_FIELD(c, messageText);
  KORVANE_FIELD(c, detailText);
  KORVANE_FIELD(c, confirmButton);
  KORVANE_FIELD(c, confirmCaption);
  KORVANE_FIELD(c, pasteButton);
  KORVANE_FIELD(c, clearButton);
  KORVANE_FIELD(c, levelCount);
  KORVANE_FIELD(c, heroCount);
}

namespace {

constexpr std::size_t kMostTyped = 4000;  // a bound on a paste; codes of real stores are short
constexpr std::size_t kGroup = 5;
constexpr float kCodeFont = 36, kCodeWidth = 700;
constexpr size_t kCodeLines = 3;  // the room between the board's title and its message
constexpr float kCodeReadable = 24;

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
  Engine::Get().scenes().Load(kMenuSceneName);
}

}  // namespace

// What a code's progress comes to, as the map and the coin text would show it, in the words
// of `key` ("This code opens level 3 and holds 120 coins.").
std::string ProgressPanel::Summary(std::string_view key, const ProgressEntries& entries) const {
  MemorySettingsStore store;
  ReplaceProgress(store, entries);
  const int newest = std::clamp(store.GetInt(progress_keys::kLevel), 0, levelCount - 1);
  return Engine::Get().words().Count(key, store.GetInt(progress_keys::kCoin),
                                     {{"level", newest + 1}});
}

namespace {
const std::string& Say(std::string_view key) {
  return Engine::Get().words().Text(key);
}
}  // namespace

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
  TextEntry& entry = engine.textEntry();
  // An answer that comes after its board was closed or replaced is dropped.
  if (const auto copied = entry.TakeCopied(); copied && copying_) {
    copying_ = false;
    messageText->text = Say(*copied ? "progress.copied" : "progress.notCopied");
  }
  if (step_ != Step::Typing && step_ != Step::ConfirmImport) return;
  // What a platform prompt answered arrives as typed text; a paste replaces the field.
  const std::string text = entry.TakeTyped();
  const auto pasted = entry.TakePasted();
  if (!text.empty() || pasted) {
    Type(typed_, text);
    if (pasted) {
      typed_.clear();
      Type(typed_, *pasted);
    }
    if (step_ == Step::ConfirmImport) ShowImport();  // an edit asks again
    ShowTyped();
  }
  if (engine.input().KeyWentDown("return")) Confirm();
}

void ProgressPanel::ShowExport() {
  const std::string code = EncodeProgress(Engine::Get().store().Entries());
  ShowBoard(Step::Export, Say("progress.codeTitle"), code, Say("progress.copying"),
            Say("progress.exportHint"), "");
  Engine::Get().textEntry().Copy(code);
  copying_ = true;
}

// Each press starts afresh and opens the entry again, so a platform prompt that was turned away
// comes back.
void ProgressPanel::StartImport() {
  typed_.clear();
  ShowImport();
  Engine::Get().textEntry().Open(Say("progress.prompt"));
}

void ProgressPanel::ShowImport() {
  ShowBoard(Step::Typing, Say("progress.import"), "", Say("progress.typeCode"),
            Say("progress.thenImport"), Say("progress.importButton"));
  ShowTyped();
  pasteButton->SetActive(true);
  clearButton->SetActive(true);
}

void ProgressPanel::Paste() {
  Engine::Get().textEntry().Paste();
}

// The field empties and the board asks for a code again, whatever it said of the last one.
void ProgressPanel::Clear() {
  typed_.clear();
  ShowImport();
}

void ProgressPanel::Restore() {
  ProgressEntries kept;
  const std::string fault = DecodeProgress(Engine::Get().erasedProgress().Read(), kept);
  if (!fault.empty()) {
    ShowBoard(Step::Export, Say("progress.restoreErased"), "", Say("progress.cannotRestore"), fault,
              "");
    return;
  }
  ShowBoard(Step::ConfirmRestore, Say("progress.restoreErased"), "",
            Summary("progress.erasedHolds", kept), Say("progress.bringBack"),
            Say("progress.restoreButton"));
}

void ProgressPanel::Confirm() {
  Engine& engine = Engine::Get();
  if (step_ == Step::Typing) {
    ProgressEntries entries;
    const std::string fault = DecodeProgress(typed_, entries);
    if (!fault.empty()) {
      Tell(Say("progress.cannotUse"), fault);
      return;
    }
    const std::string adjusted = KeepWithinLimits(entries, Limits());
    step_ = Step::ConfirmImport;
    confirmCaption->text = Say("progress.replaceButton");
    Tell(Summary("progress.codeHolds", entries),
         adjusted.empty()
             ? Say("progress.replaceAsk")
             : Engine::Get().words().Fill("progress.adjusted", {{"changes", adjusted}}));
  } else if (step_ == Step::ConfirmImport) {
    const std::string fault =
        ImportProgressCode(engine.store(), engine.erasedProgress(), typed_, Limits());
    if (!fault.empty()) {
      Tell(Say("progress.cannotUse"), fault);
      return;
    }
    Rebuild();
  } else if (step_ == Step::ConfirmRestore) {
    const std::string fault = RestoreErasedProgress(engine.store(), engine.erasedProgress());
    if (!fault.empty()) {
      Tell(Say("progress.cannotRestore"), fault);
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
  copying_ = false;
  boardTitle->text = std::move(title);
  ShowCode(std::move(code));
  Tell(std::move(message), std::move(detail));
  confirmButton->SetActive(!confirm.empty());
  confirmCaption->text = std::move(confirm);
  pasteButton->SetActive(false);
  clearButton->SetActive(false);
  if (step != Step::Typing) Engine::Get().textEntry().Close();
  board->SetActive(true);
}

void ProgressPanel::ShowTyped() {
  ShowCode(typed_.empty() ? "_" : Grouped(typed_));
}

// A long code is shown whole: on the fewest lines (three at most, broken after a group's dash)
// at which it reads at kCodeReadable or more, else at the largest font its longest line allows.
void ProgressPanel::ShowCode(std::string code) {
  const auto fontFor = [](size_t longest) {
    return std::min(kCodeFont, kCodeWidth / (0.6f * static_cast<float>(longest + 1)));
  };
  std::string best = code;
  float bestFont = fontFor(code.size());
  for (size_t lines = 2; lines <= kCodeLines && bestFont < kCodeReadable; ++lines) {
    const size_t goal = (code.size() + lines - 1) / lines;
    std::string broken;
    size_t lineStart = 0, longest = 0;
    for (size_t i = 0; i < code.size(); ++i) {
      broken += code[i];
      if (code[i] == '-' && i + 1 - lineStart >= goal && i + 1 < code.size()) {
        longest = std::max(longest, i + 1 - lineStart);
        broken += '\n';
        lineStart = i + 1;
      }
    }
    longest = std::max(longest, code.size() - lineStart);
    if (fontFor(longest) > bestFont) {
      bestFont = fontFor(longest);
      best = std::move(broken);
    }
  }
  codeText->text = std::move(best);
  codeText->fontSize = bestFont;
}

void ProgressPanel::Tell(std::string message, std::string detail) {
  messageText->text = std::move(message);
  detailText->text = std::move(detail);
}

}  // namespace korvane
