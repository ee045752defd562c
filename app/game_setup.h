// Builds the game's runtime from the command line: the device profile, the room service
// client for --rooms, the animal templates and every scene (boot, title, game, zoom
// setting), with the interface language of --lang applied.
#pragma once

#include <memory>

#include "app/command_line.h"
#include "engine/runtime.h"

namespace zt::app {

// nullptr (after a log line on stderr) when the game cannot run, e.g. no animal content.
std::unique_ptr<engine::Runtime> CreateGameRuntime(const GameOptions& options);

}  // namespace zt::app
