// Typing into the game's text fields in the window. A click that focuses an InputField
// starts SDL's text input (the desktop's input method composes Japanese in its own window);
// committed text and pasted text go into the field as the player's typing, Backspace takes
// the last character away, and Return, Escape or a click elsewhere ends the edit.
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/runtime.h"

namespace zt::engine {
class InputField;
}

namespace zt::app {

class SdlTextEntry {
 public:
  // SDL starts text input with its video on a desktop; here it runs only while a field is focused.
  SdlTextEntry() { SDL_StopTextInput(); }
  // True when the event was typing for the focused field and nothing else should read it.
  bool Handle(const SDL_Event& event);
  // After a click: `clicked` is the element the click landed on, or null.
  void AfterClick(engine::GameObject* clicked);

  engine::InputField* focused() const;

 private:
  void Focus(engine::InputField* field);
  void EndEdit();

  std::weak_ptr<engine::Component> field_;
};

}  // namespace zt::app
