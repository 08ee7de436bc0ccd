/*
 * Keeps a text in memory and mirrors it to one file, read once at construction and replaced or
 * removed on each write.
 */
#include "platform/saved_text.h"

#include <filesystem>
#include <system_error>

#include "platform/log.h"
#include "platform/settings_store.h"

namespace korvane {

FileSavedText::FileSavedText(std::string path) : path_(std::move(path)) {
  std::string text;
  bool missing = false;
  const std::string error = ReadRegularFile(path_, kMostBytes, text, missing);
  // A file that does not exist is no failure: the text stays empty and nothing is logged.
  if (missing) return;
  if (!error.empty()) {
    Log::Write("settings: cannot read " + path_ + " (" + error + "); it is left as it is");
    return;
  }
  text_ = std::move(text);
}

std::string FileSavedText::Write(std::string_view text) {
  text_ = text;
  std::string error;
  if (text.empty()) {
    std::error_code ec;
    // Removing a file already gone sets no error, so writing empty text twice succeeds.
    std::filesystem::remove(path_, ec);
    if (ec) error = "remove " + path_ + ": " + ec.message();
  } else {
    error = ReplaceFileAtomically(path_, text);
  }
  if (!error.empty())
    Log::Write("settings: could not save " + path_ + " (" + error +
               "); it is kept in memory for this run only");
  return error;
}

}  // namespace korvane
