#pragma once
// A line of text typed or pasted by the player, and text copied out for them: a mailbox between
// game code and the backend. The game opens the entry and takes what arrives; the backend feeds
// it (typed characters, the answer of a prompt of the platform's own, the clipboard's text for a
// paste) and carries out copies and pastes where the platform has a clipboard, answering each
// copy with whether the clipboard took it. A Backspace arrives in the typed text as '\b', so
// that it takes back what was typed before it; Return arrives as the input's key "return". The
// headless backend serves nothing: tests and the runner's `text` lines answer for it.
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

class TextEntry {
 public:
  // Game side.
  void Open(std::string prompt);  // starts taking text; the prompt says what is wanted
  void Close();
  bool open() const { return open_; }
  std::string TakeTyped();                  // what arrived since the last take
  void Copy(std::string text);              // asks for the text to go on the clipboard
  std::optional<bool> TakeCopied();         // the clipboard's answer to the last copy, once it came
  void Paste();                             // asks for the clipboard's text
  std::optional<std::string> TakePasted();  // the clipboard's text, once a paste brought it

  // Backend side.
  void QueueTyped(std::string_view text);   // dropped while the entry is closed
  void QueuePasted(std::string_view text);  // a paste's text; dropped while the entry is closed
  void AnswerCopy(bool copied);             // whether the clipboard took the last copy
  const std::string& prompt() const { return prompt_; }
  bool TakeOpening();  // true once after each Open: when a platform prompt is shown
  std::optional<std::string> TakeCopy();
  bool TakePaste();

 private:
  bool open_ = false, opening_ = false, paste_ = false;
  std::string prompt_, typed_;
  std::optional<std::string> copy_, pasted_;
  std::optional<bool> copied_;
};

}  // namespace korvane
