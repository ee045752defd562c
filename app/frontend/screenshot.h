// Draws a runtime's current frame into a PNG without a display: a software renderer on a
// surface (no video subsystem, so no EGL driver decides the pixels).
#pragma once

#include <string>

#include "engine/runtime.h"

struct SDL_Surface;

namespace zt::app {

// The frame in a new RGBA surface of the runtime's screen size (the caller frees it);
// nullptr, with a log line, when no surface or renderer could be made.
SDL_Surface* DrawToSurface(engine::Runtime& runtime, const std::string& fontPath);
// False (with a log line) when the surface or the file could not be made.
bool SaveScreenshot(engine::Runtime& runtime, const std::string& fontPath, const std::string& file);

}  // namespace zt::app
