#include "app/sdl_clipboard.h"

#include <SDL.h>

#include <string>

namespace zt::app {

bool SdlClipboard::SetText(std::string_view text) {
  const std::string copy(text);  // SDL wants a terminated string
  return SDL_SetClipboardText(copy.c_str()) == 0;
}

}  // namespace zt::app
