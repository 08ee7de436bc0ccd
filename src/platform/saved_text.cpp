/*
 * Holds one text in memory, loaded from its file at construction and copied to disk at each write.
 */
#include "platform/saved_text.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/log.h"
#include "platform/settings_store.h"

namespace korvane {

FileSavedText::FileSavedText(std::string path) : path_(std::move(path)) {
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return;
  std::ifstream in(path_, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file sets the fail bit on `text`, not on `in`, so it loads as "" without a log line.
  if (!in) {
    Log::Write("settings: cannot read " + path_ + "; it is left as it is");
    return;
  }
  text_ = text.str();
}

void FileSavedText::Write(std::string_view text) {
  text_ = text;
  if (text.empty()) {
    std::error_code ec;
    // Removing a file that is already absent leaves `ec` clear, so a repeated erase logs nothing.
    std::filesystem::remove(path_, ec);
    if (ec) Log::Write("settings: could not remove " + path_ + " (" + ec.message() + ")");
    return;
  }
  if (const std::string error = ReplaceFileAtomically(path_, text); !error.empty())
    Log::Write("settings: could not save " + path_ + " (" + error +
               "); it is kept in memory for this run only");
}

}  // namespace korvane
