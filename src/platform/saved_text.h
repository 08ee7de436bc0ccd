#pragma once
// One text the game keeps beside its settings store, such as the copy of erased progress: a
// file replaced whole and atomically on the desktop, a local storage entry in the browser.
#include <string>
#include <string_view>

namespace korvane {

class SavedText {
 public:
  virtual ~SavedText() = default;
  virtual std::string Read() const = 0;           // "" when nothing is kept
  virtual void Write(std::string_view text) = 0;  // durable at once; "" removes it
};

// Keeps the text for the run only; for tests and runs that must leave nothing on disk.
class MemorySavedText : public SavedText {
 public:
  std::string Read() const override { return text_; }
  void Write(std::string_view text) override { text_ = text; }

 private:
  std::string text_;
};

// A file of its own; a failure to read or write is told on the log, naming the file, and the
// text is kept in memory for the run.
class FileSavedText : public SavedText {
 public:
  explicit FileSavedText(std::string path);  // reads the file if present
  std::string Read() const override { return text_; }
  void Write(std::string_view text) override;

 private:
  std::string path_;
  std::string text_;
};

}  // namespace korvane
