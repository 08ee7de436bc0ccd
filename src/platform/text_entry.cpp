/*
 * Passes text and requests between the game and the backend through fields that each Take call
 * empties, so nothing is delivered twice.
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
  // A copy not yet taken survives closing, while an untaken opening or paste is dropped.
  open_ = opening_ = paste_ = false;
  typed_.clear();
}

std::string TextEntry::TakeTyped() {
  return std::exchange(typed_, {});
}

void TextEntry::Copy(std::string text) {
  copy_ = std::move(text);
}

void TextEntry::Paste() {
  paste_ = open_;
}

void TextEntry::QueueTyped(std::string_view text) {
  if (open_) typed_ += text;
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
