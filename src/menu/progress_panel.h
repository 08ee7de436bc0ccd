#pragma once
// The credits panel's progress buttons: "Export progress" shows the store as a progress code and
// copies it, saying whether the clipboard took it; "Import progress" takes a typed or pasted code
// (a paste replaces what the field held, Clear empties it) and, after a confirmation, puts its
// progress in place of the store's; "Restore erased progress" (shown while a copy is kept)
// brings back what the D key erased. Codes and messages show on a board over the credits; a
// change of progress rebuilds the menu.
#include <string>
#include <string_view>

#include "menu/progress_code.h"
#include "platform/behaviour.h"

namespace korvane {

class GameObject;
class Text;

class ProgressPanel : public Behaviour {
  KORVANE_CLASS(ProgressPanel)
 public:
  GameObject* restoreButton = nullptr;  // shown while erased progress is kept
  GameObject* board = nullptr;          // shown over the credits
  Text* boardTitle = nullptr;
  Text* codeText = nullptr;  // the code shown, or the code typed so far
  Text* messageText = nullptr;
  Text* detailText = nullptr;
  GameObject* confirmButton = nullptr;  // Import, then Replace; or Restore
  Text* confirmCaption = nullptr;
  GameObject* pasteButton = nullptr;
  GameObject* clearButton = nullptr;
  int levelCount = 1;  // the map's levels: the newest open one is never shown past the last
  int heroCount = 0;   // the heroes the shop sells: an imported code owns no other

  void OnActivate() override;
  void OnFrame() override;

  void ShowExport();
  void StartImport();
  void Paste();
  void Clear();
  void Restore();
  void Confirm();
  void CloseBoard();

 private:
  enum class Step { None, Export, Typing, ConfirmImport, ConfirmRestore };
  void ShowBoard(Step step, std::string title, std::string code, std::string message,
                 std::string detail, std::string confirm);
  void ShowImport();
  void ShowTyped();
  void ShowCode(std::string code);
  std::string Summary(std::string_view key, const ProgressEntries& entries) const;
  ProgressLimits Limits() const;
  void Tell(std::string message, std::string detail);

  Step step_ = Step::None;
  bool copying_ = false;  // the code shown waits for the clipboard's answer
  std::string typed_;     // the import's code characters, without spaces or dashes
};

}  // namespace korvane
