// A text field. Code sets the text with SetText; the front end (or a test) delivers what the
// player typed with SetTextFromUser and calls EndEdit when the player leaves the field. The
// character limit counts characters (code points), never cutting one in half.
#pragma once

#include <string>
#include <string_view>

#include "engine/ui/event.h"
#include "engine/ui/selectable.h"

namespace zt::engine {

class InputField : public Selectable {
 public:
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;
  std::string placeholder;  // shown while the text is empty
  bool readOnly = false;

  const std::string& text() const { return text_; }
  // Cut to the limit; onValueChanged hears about a change, as it does for typing.
  void SetText(std::string_view text);
  void SetTextWithoutNotify(std::string_view text);
  // Typing: refused (false) unless the field is interactable, active and not read-only.
  bool SetTextFromUser(std::string_view text);
  // The player leaves the field: onEndEdit hears the final text.
  void EndEdit();

  // Focus for the keyboard; only an interactable field takes it.
  bool ActivateInputField();
  bool isFocused() const { return focused_; }

  // 0 means no limit. A lower limit cuts the current text.
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);

  // Characters (code points) of a UTF-8 text.
  static size_t CharacterCount(std::string_view text);

 private:
  std::string Limited(std::string_view text) const;
  void Assign(std::string_view text, bool notify);

  std::string text_;
  int characterLimit_ = 0;
  bool focused_ = false;
};

}  // namespace zt::engine
