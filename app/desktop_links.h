// Links on the desktop: `--open-url` first offers its link to the game already running on
// the profile; the game in its window listens on the profile's link socket, copies
// invitations to SDL's clipboard, and handles the link it was started with once the title
// is up.
#pragma once

#include <optional>

#include "app/command_line.h"
#include "engine/runtime.h"

namespace zt::app {

// With --open-url: the exit code when the running game took the link (0) or refused it (1);
// nothing when no game runs on the profile and this process should start one.
std::optional<int> HandLinkToRunningGame(const GameOptions& options);

// Before the window opens.
void SetUpDesktopLinks(engine::Runtime& runtime, const GameOptions& options);

}  // namespace zt::app
