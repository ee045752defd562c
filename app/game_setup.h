// Builds the game's runtime from the command line: the device profile, the room service
// client for --rooms, the animal templates and every scene (boot, title, game, zoom
// setting), with the interface language of --lang applied.
#pragma once

#include <memory>

#include "app/command_line.h"
#include "core/device_runtime.h"
#include "engine/runtime.h"
#include "match/match_client.h"

namespace zt::app {

// nullptr (after a log line on stderr) when the game cannot run, e.g. no animal content.
std::unique_ptr<engine::Runtime> CreateGameRuntime(const GameOptions& options);

// The same game on an in-memory device that reaches no service: no HTTP client, and the
// room service `rooms` makes (an in-process one). For pictures of screens in a known state.
std::unique_ptr<engine::Runtime> CreateOfflineRuntime(const GameOptions& options, core::DeviceRuntimeOptions device,
                                                      const match::RoomServiceFactory& rooms);

}  // namespace zt::app
