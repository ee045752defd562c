// Typing into the interface's text fields from SDL: while a field has the focus, SDL's text
// input runs (so an input method can compose Japanese), committed text goes into the field,
// the text being composed is kept for drawing, Backspace deletes a character, and Return,
// Escape or a press anywhere else ends the edit. Ctrl+V pastes the clipboard's text.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/runtime.h"
#include "engine/ui/input_field.h"

namespace zt::app {

// The field's text with the typed-but-uncommitted `composition` at its end.
std::string ShownFieldText(const engine::InputField& field, std::string_view composition);
// `text` without its last character (a whole UTF-8 sequence).
std::string WithoutLastCharacter(std::string_view text);
// Committed text without control characters, which no name or keyword may hold.
std::string PrintableText(std::string_view text);

class SdlTextInput {
 public:
  // SDL starts text input with its video on a desktop; here it runs only while a field is focused.
  SdlTextInput() { SDL_StopTextInput(); }
  // True when the event was typing for the focused field.
  bool Handle(const SDL_Event& event);
  // The pointer went down on `target` (nullptr: on nothing): a press off the focused field
  // ends its edit, before any click can focus another.
  void PointerPressed(engine::GameObject* target);
  // Once a frame: follows the field the interface focused, and SDL's text input with it.
  void Update(engine::Runtime& runtime);

  engine::InputField* focused() const;
  const std::string& composition() const { return composition_; }

 private:
  void EndEdit();

  std::weak_ptr<engine::Component> field_;
  std::string composition_;
  bool sdlTextInput_ = false;
};

}  // namespace zt::app
