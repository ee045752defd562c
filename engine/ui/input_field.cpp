/*
 * Passes each change of text, from code, typing or a new limit, through Assign, which cuts it to
 * the limit, stores it and only then tells the listeners.
 */
#include "engine/ui/input_field.h"

namespace zt::engine {
namespace {

// In UTF-8 the bytes after a character's first have the form 10xxxxxx, so skipping them counts
// code points: the two bytes C3 A9 count once.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

}  // namespace

size_t InputField::CharacterCount(std::string_view text) {
  size_t count = 0;
  for (char c : text)
    if (!IsContinuationByte(c)) ++count;
  return count;
}

std::string InputField::Limited(std::string_view text) const {
  if (characterLimit_ <= 0) return std::string(text);
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsContinuationByte(text[i])) continue;
    // Reached only at the start of a character, so the cut never falls inside one: with limit 2,
    // "aéb" is cut before byte 3.
    if (chars == static_cast<size_t>(characterLimit_)) return std::string(text.substr(0, i));
    ++chars;
  }
  return std::string(text);
}

void InputField::Assign(std::string_view text, bool notify) {
  std::string limited = Limited(text);
  if (limited == text_) return;
  text_ = std::move(limited);
  if (!notify) return;
  const std::string value = text_;  // a listener may change the text again
  onValueChanged.Invoke(value);
}

void InputField::SetText(std::string_view text) { Assign(text, true); }

void InputField::SetTextWithoutNotify(std::string_view text) { Assign(text, false); }

bool InputField::SetTextFromUser(std::string_view text) {
  if (!IsInteractable() || readOnly) return false;
  Assign(text, true);
  return true;
}

void InputField::EndEdit() {
  focused_ = false;
  const std::string value = text_;
  onEndEdit.Invoke(value);
}

bool InputField::ActivateInputField() {
  focused_ = IsInteractable() && !readOnly;
  return focused_;
}

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = limit < 0 ? 0 : limit;
  // The view refers to text_ itself; Assign builds the cut copy before it overwrites text_.
  Assign(text_, true);
}

}  // namespace zt::engine
