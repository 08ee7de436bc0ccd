#pragma once
// One text the game keeps beside its settings store, such as the copy of erased progress: a
// file replaced whole and atomically on the desktop, a local storage entry in the browser.
#include <string>
#include <string_view>

namespace korvane {

class SavedText {
 public:
  virtual ~SavedText() = default;
  virtual std::string Read() const = 0;  // "" when nothing is kept
  // Durable at once; "" removes it. Returns "", or why the text does not last (it is then kept
  // in memory for the run).
  virtual std::string Write(std::string_view text) = 0;
};

// Keeps the text for the run only; for tests and runs that must leave nothing on disk.
class MemorySavedText : public SavedText {
 public:
  std::string Read() const override { return text_; }
  std::string Write(std::string_view text) override {
    text_ = text;
    return {};
  }

 private:
  std::string text_;
};

// A file of its own; a failure to read or write is told on the log, naming the file, and the
// text is kept in memory for the run. A file that is not a regular one (a FIFO, a device) or
// is larger than any copy is left as it is and not read.
class FileSavedText : public SavedText {
 public:
  static constexpr std::size_t kMostBytes = 1 << 20;

  explicit FileSavedText(std::string path);  // reads the file if present
  std::string Read() const override { return text_; }
  std::string Write(std::string_view text) override;

 private:
  std::string path_;
  std::string text_;
};

}  // namespace korvane
