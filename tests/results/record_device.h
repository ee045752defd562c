// One phone for the result tests: a device runtime with in-memory stores (or a profile on
// disk), a hand-driven wall clock and a time zone of its own.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/device_runtime.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/time.h"
#include "platform/stores/memory/memory_stores.h"
#include "results/result_recorder.h"

namespace zt::results {
namespace keys = core::keys;
}  // namespace zt::results

namespace zt::results::testing {

// 2026-12-24T14:30:00Z: 23:30 in Tokyo, 09:30 in New York.
inline engine::TimePoint ChristmasEveAfternoonUtc() {
  return std::chrono::sys_days{std::chrono::December / 24 / 2026} + std::chrono::hours(14) + std::chrono::minutes(30);
}

inline constexpr int kTokyo = 9 * 60;
inline constexpr int kNewYork = -5 * 60;

struct RecordDevice {
  std::shared_ptr<engine::ManualWallClock> clock;
  std::unique_ptr<engine::Runtime> rt;

  // No zone: the one of the profile's device.json (or the machine's).
  explicit RecordDevice(std::optional<int> utcOffsetMinutes = kTokyo, std::string name = "A",
                        const std::filesystem::path& profileDir = {})
      : clock(std::make_shared<engine::ManualWallClock>(ChristmasEveAfternoonUtc(), false)) {
    rt = core::CreateDeviceRuntime(
        {.name = std::move(name), .profileDir = profileDir, .clock = clock, .inMemoryStores = profileDir.empty()});
    if (utcOffsetMinutes) rt->SetTimeZone(engine::TimeZone::FixedOffset(*utcOffsetMinutes));
    rt->log().SetLevel(engine::LogLevel::Warning);
  }

  platform::Stores& stores() { return core::StoresOf(*rt); }
  ResultRecorder recorder() { return ResultRecorder(*rt); }
  // Saves counted by the in-memory obscured store; -1 for a store on disk.
  int saves() {
    auto* memory = dynamic_cast<platform::MemoryObscuredStore*>(stores().obscured.get());
    return memory ? memory->saveCount() : -1;
  }
  template <class T>
  auto Get(const keys::RecordBase<T>& base, const keys::RecordScope& scope) {
    return keys::Read(stores(), keys::RecordKey(base, scope));
  }
  template <class T>
  void Put(const keys::RecordBase<T>& base, const keys::RecordScope& scope, T value) {
    keys::Write(stores(), keys::RecordKey(base, scope), value);
  }
};

}  // namespace zt::results::testing
