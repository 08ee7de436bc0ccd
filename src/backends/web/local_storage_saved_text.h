#pragma once
// A text kept beside the browser's settings store in a local storage entry of its own, outside
// the store's "korvane/" keys (such as "korvane-erased" for erased progress).
#include <string>

#include "platform/saved_text.h"

namespace korvane {

class LocalStorageSavedText : public SavedText {
 public:
  explicit LocalStorageSavedText(std::string key);  // reads the entry if present
  std::string Read() const override { return text_; }
  std::string Write(std::string_view text) override;  // a refused write is logged; kept for the run

 private:
  std::string key_, text_;
};

}  // namespace korvane
