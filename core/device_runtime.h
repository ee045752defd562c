// Builds the runtime of one device: the engine runtime sized to the device's screen, with
// its four stores (a profile directory on disk, or memory), its DeviceInfo, a recording
// haptic plugin, a recording platform leaderboard and an HTTP client (polled each frame) registered in runtime.services(). Two calls with two profiles are two
// phones in one process. Reach the adapters through core/services.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime.h"
#include "platform/device.h"

namespace zt::core {

struct DeviceRuntimeOptions {
  std::string name{};                       // log prefix ("A", "B" in two-client tests)
  std::filesystem::path profileDir{};       // the device's stores and settings (platform/profile.h)
  std::string deviceKind{};                 // "iphone-x", "ipad", "android", "desktop"; empty: the profile's
  uint64_t seed = 0x5eed5eedULL;            // the runtime's shared random generator
  std::shared_ptr<engine::WallClock> clock{};  // time of day; the system clock when empty
  // Stores in memory instead of the profile (also when profileDir is empty); the device
  // then comes from the preset with an identifier made from name and seed.
  bool inMemoryStores = false;
  // Used as it is instead of the preset and the profile's device.json.
  std::optional<platform::DeviceInfo> deviceOverride{};
  // Without an HTTP client every backend, file and report call is skipped with a log line:
  // for tests that must not reach any service.
  bool withHttp = true;
};

// Never fails: stores that cannot be opened log why and read as empty, an unknown device
// kind is logged and becomes "desktop".
std::unique_ptr<engine::Runtime> CreateDeviceRuntime(const DeviceRuntimeOptions& options);

}  // namespace zt::core
