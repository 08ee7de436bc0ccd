/*
 * Holds requests and answers between game and backend, one of each kind at a time, while typed
 * text accumulates. Each Take call hands over what waits and resets it, so nothing is delivered
 * twice. Closing drops typed and pasted text and a waiting paste request, but leaves copies alone,
 * as they need no open entry.
 */
#include "platform/text_entry.h"

#include <utility>

namespace korvane {

void TextEntry::Open(std::string prompt) {
  open_ = opening_ = true;
  prompt_ = std::move(prompt);
  typed_.clear();
}

void TextEntry::Close() {
  open_ = opening_ = paste_ = false;
  typed_.clear();
  pasted_.reset();
}

std::string TextEntry::TakeTyped() {
  return std::exchange(typed_, {});
}

void TextEntry::Copy(std::string text) {
  copy_ = std::move(text);
  // An untaken answer to an earlier copy would otherwise read as this one's.
  copied_.reset();
}

std::optional<bool> TextEntry::TakeCopied() {
  return std::exchange(copied_, std::nullopt);
}

void TextEntry::Paste() {
  paste_ = open_;
}

std::optional<std::string> TextEntry::TakePasted() {
  return std::exchange(pasted_, std::nullopt);
}

void TextEntry::QueueTyped(std::string_view text) {
  if (open_) typed_ += text;
}

// A later paste replaces one not yet taken, as the field it goes to is replaced.
void TextEntry::QueuePasted(std::string_view text) {
  if (open_) pasted_ = std::string(text);
}

void TextEntry::AnswerCopy(bool copied) {
  copied_ = copied;
}

bool TextEntry::TakeOpening() {
  return std::exchange(opening_, false);
}

std::optional<std::string> TextEntry::TakeCopy() {
  return std::exchange(copy_, std::nullopt);
}

bool TextEntry::TakePaste() {
  return std::exchange(paste_, false);
}

}  // namespace korvane
