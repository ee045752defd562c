// One phone for the economy tests: a device runtime with in-memory stores, no HTTP unless
// asked, and a hand-driven wall clock.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "core/device_runtime.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/time.h"
#include "platform/stores/memory/memory_stores.h"

namespace zt::economy {
namespace keys = core::keys;
}  // namespace zt::economy

namespace zt::economy::testing {

struct EconomyDevice {
  std::shared_ptr<engine::ManualWallClock> clock;
  std::unique_ptr<engine::Runtime> rt;

  explicit EconomyDevice(uint64_t seed = 0x5eed5eedULL, bool withHttp = false)
      : clock(std::make_shared<engine::ManualWallClock>(
            std::chrono::sys_days{std::chrono::December / 24 / 2026} + std::chrono::hours(3), false)) {
    rt = core::CreateDeviceRuntime(
        {.name = "A", .seed = seed, .clock = clock, .inMemoryStores = true, .withHttp = withHttp});
    rt->log().SetLevel(engine::LogLevel::Warning);
  }

  platform::Stores& stores() { return core::StoresOf(*rt); }
  int saves() { return dynamic_cast<platform::MemoryObscuredStore&>(*stores().obscured).saveCount(); }
};

}  // namespace zt::economy::testing
