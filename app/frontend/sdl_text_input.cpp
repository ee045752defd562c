/*
 * Follows whichever field the interface has focused and feeds it SDL's typing. Update, run each
 * frame, adopts or drops the field and switches SDL's text input to match; Handle sends committed
 * text to it and keeps uncommitted text apart in `composition_`. PointerPressed ends the edit
 * early when the press lands elsewhere.
 */
#include "app/frontend/sdl_text_input.h"

#include "engine/ui/graphic.h"

namespace zt::app {

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Takes the first live field that is focused and interactable; the walk itself cannot stop early,
// so later objects are skipped.
engine::InputField* FocusedField(engine::Runtime& runtime) {
  engine::InputField* found = nullptr;
  runtime.ForEachObject([&](engine::GameObject& go) {
    if (found || go.destroyed()) return;
    if (auto* f = go.GetComponent<engine::InputField>(); f && f->isFocused() && f->IsInteractable()) found = f;
  });
  return found;
}

}  // namespace

std::string ShownFieldText(const engine::InputField& field, std::string_view composition) {
  return field.text() + std::string(composition);
}

// Steps back over continuation bytes, then over the lead byte: 61 E3 81 82 becomes 61. Empty text
// stays empty.
std::string WithoutLastCharacter(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && IsContinuation(text[end - 1])) --end;
  if (end > 0) --end;
  return std::string(text.substr(0, end));
}

// Works byte by byte, yet keeps UTF-8 whole, since its multi-byte sequences use only bytes from
// 0x80 up. A pasted "a", newline, "b" becomes "ab".
std::string PrintableText(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7F) out.push_back(c);
  }
  return out;
}

// Does not ask whether the field still has the focus; Update compares that each frame.
engine::InputField* SdlTextInput::focused() const {
  auto c = field_.lock();
  return c && !c->gameObject().destroyed() ? static_cast<engine::InputField*>(c.get()) : nullptr;
}

void SdlTextInput::EndEdit() {
  engine::InputField* field = focused();
  // Cleared before the field's own EndEdit runs, so by then this object already reports no focused
  // field and no composition.
  field_.reset();
  composition_.clear();
  if (field && field->isFocused()) field->EndEdit();
}

bool SdlTextInput::Handle(const SDL_Event& e) {
  engine::InputField* field = focused();
  if (!field) return false;
  switch (e.type) {
    case SDL_TEXTINPUT:
      // The committed text takes the place of what was being composed, which would otherwise be
      // shown twice.
      composition_.clear();
      field->SetTextFromUser(field->text() + PrintableText(e.text.text));
      return true;
    case SDL_TEXTEDITING:
      composition_ = PrintableText(e.edit.text);
      return true;
    case SDL_KEYDOWN:
      switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE:
          // While composing, the input method deletes within its own text.
          if (composition_.empty()) field->SetTextFromUser(WithoutLastCharacter(field->text()));
          return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_ESCAPE:
          if (!composition_.empty()) return true;  // the input method's own Return commits its text
          EndEdit();
          return true;
        case SDLK_v:
          if (!(e.key.keysym.mod & KMOD_CTRL)) return false;
          if (char* pasted = SDL_GetClipboardText()) {
            field->SetTextFromUser(field->text() + PrintableText(pasted));
            SDL_free(pasted);
          }
          return true;
        default: return false;
      }
    default: return false;
  }
}

void SdlTextInput::PointerPressed(engine::GameObject* target) {
  engine::InputField* field = focused();
  // Only the field's own object counts as a press on it; a null target or any other object ends
  // the edit.
  if (field && (!target || &field->gameObject() != target)) EndEdit();
}

void SdlTextInput::Update(engine::Runtime& runtime) {
  engine::InputField* current = focused();
  if (current && !current->IsInteractable()) EndEdit();  // its panel closed
  engine::InputField* now = FocusedField(runtime);
  // Asks focused() again because the EndEdit above may have just cleared it.
  if (now != focused()) {
    if (focused()) EndEdit();
    if (now) field_ = now->weak_from_this();
    composition_.clear();
  }
  const bool wanted = focused() != nullptr;
  // SDL is called only when the wanted state changes, not every frame.
  if (wanted == sdlTextInput_) return;
  sdlTextInput_ = wanted;
  if (!wanted) {
    SDL_StopTextInput();
    return;
  }
  // The input method's candidate window opens next to the field.
  if (auto* graphic = focused()->gameObject().GetComponent<engine::Graphic>()) {
    if (const auto rect = graphic->screenRect()) {
      // On a screen 600 high, a field centred at y 500 and 40 tall has its top at 600 - 520 = 80.
      const float top = runtime.screenSize().y - (rect->center.y + rect->size.y / 2);  // SDL counts from the top
      SDL_Rect r{static_cast<int>(rect->center.x - rect->size.x / 2), static_cast<int>(top),
                 static_cast<int>(rect->size.x), static_cast<int>(rect->size.y)};
      SDL_SetTextInputRect(&r);
    }
  }
  SDL_StartTextInput();
}

}  // namespace zt::app
