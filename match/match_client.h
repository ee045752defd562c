// One call that makes a device ready to play matches: its runtime (stores, device, haptics),
// the animal templates, the game scene, the room service adapter in its services and the
// pump that polls it. Two calls are two phones; the caller loads "GameScene" to search.
#pragma once

#include <functional>
#include <memory>

#include "core/device_runtime.h"
#include "engine/runtime.h"
#include "platform/room_service.h"

namespace zt::match {

// Makes the device's room service adapter; it may log through the runtime's logger.
using RoomServiceFactory = std::function<std::shared_ptr<platform::RoomService>(engine::Runtime&)>;

// Registers everything a match needs on an existing runtime; false when the animal
// catalogue could not be loaded (no match can be played then).
bool SetUpMatchRuntime(engine::Runtime& runtime, const RoomServiceFactory& roomService);

// CreateDeviceRuntime followed by SetUpMatchRuntime; nullptr when the set-up failed.
std::unique_ptr<engine::Runtime> CreateMatchClient(const core::DeviceRuntimeOptions& options,
                                                   const RoomServiceFactory& roomService);

}  // namespace zt::match
