// Shorthands for the platform adapters every device runtime carries (core/device_runtime.h),
// so callers need not spell services().Require<...>() each time. Each asserts in debug
// builds when the runtime was not made by CreateDeviceRuntime and nothing was registered.
#pragma once

#include "engine/runtime.h"
#include "platform/device.h"
#include "platform/haptics.h"
#include "platform/stores/stores.h"

namespace zt::core {

inline platform::Stores& StoresOf(engine::Runtime& runtime) { return runtime.services().Require<platform::Stores>(); }
// Mutable: tests and the desktop build change reachability while the game runs.
inline platform::DeviceInfo& DeviceOf(engine::Runtime& runtime) {
  return runtime.services().Require<platform::DeviceInfo>();
}
inline platform::Haptics& HapticsOf(engine::Runtime& runtime) { return runtime.services().Require<platform::Haptics>(); }
// The recording plugin of a device runtime (nullptr when another was registered).
inline platform::RecordingHaptics* RecordingHapticsOf(engine::Runtime& runtime) {
  return dynamic_cast<platform::RecordingHaptics*>(runtime.services().Get<platform::Haptics>());
}

}  // namespace zt::core
