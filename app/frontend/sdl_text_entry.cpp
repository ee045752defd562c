/*
 * Routes typing to the one text field being edited. AfterClick runs once the click has been
 * delivered, reads which field now has the focus and starts or ends the edit; Handle then applies
 * key and text events to that field. The field is held weakly, so one that goes away simply stops
 * receiving text.
 */
#include "app/frontend/sdl_text_entry.h"

#include <string>

#include "engine/transform.h"
#include "engine/ui/input_field.h"

namespace zt::app {

namespace {

// The field a click on `go` reaches: its own or its nearest ancestor's, as clicks find buttons.
engine::InputField* FieldOf(engine::GameObject* go) {
  for (engine::Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
    if (auto* field = t->gameObject().GetComponent<engine::InputField>()) return field;
  return nullptr;
}

// Pops bytes until one that is not a UTF-8 continuation byte: for C3 A9, A9 goes first, then C3
// ends the loop.
void RemoveLastCharacter(std::string& text) {
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text.back());
    text.pop_back();
    if ((c & 0xC0u) != 0x80u) return;  // the lead byte ends one whole character
  }
}

}  // namespace

// Null when the field is gone, its object is destroyed or it lost the focus by itself. The cast
// holds because Focus stores nothing but input fields.
engine::InputField* SdlTextEntry::focused() const {
  auto field = field_.lock();
  auto* f = static_cast<engine::InputField*>(field.get());
  return f && !f->gameObject().destroyed() && f->isFocused() ? f : nullptr;
}

void SdlTextEntry::Focus(engine::InputField* field) {
  if (field == focused()) return;
  // Must come before the two lines below, as it clears `field_` and stops SDL's text input.
  EndEdit();
  field_ = field->weak_from_this();
  SDL_StartTextInput();
}

void SdlTextEntry::EndEdit() {
  if (engine::InputField* f = focused()) f->EndEdit();
  field_.reset();
  SDL_StopTextInput();
}

void SdlTextEntry::AfterClick(engine::GameObject* clicked) {
  engine::InputField* field = FieldOf(clicked);
  // Clicking the field already being edited changes nothing, because Focus returns early.
  if (field && field->isFocused()) Focus(field);
  else if (focused()) EndEdit();
}

bool SdlTextEntry::Handle(const SDL_Event& e) {
  engine::InputField* field = focused();
  if (!field) return false;
  switch (e.type) {
    case SDL_TEXTINPUT: field->SetTextFromUser(field->text() + e.text.text); return true;
    case SDL_TEXTEDITING: return true;  // the input method shows its composition itself
    case SDL_KEYDOWN: break;
    default: return false;
  }
  const SDL_Keycode key = e.key.keysym.sym;
  if (key == SDLK_BACKSPACE) {
    std::string text = field->text();
    RemoveLastCharacter(text);
    field->SetTextFromUser(text);
  } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE) {
    EndEdit();
  } else if (key == SDLK_v && (e.key.keysym.mod & KMOD_CTRL)) {
    if (char* pasted = SDL_GetClipboardText()) {
      field->SetTextFromUser(field->text() + pasted);
      SDL_free(pasted);
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace zt::app
