/*
 * Turns one options record into a ready engine runtime. The runtime is created first because its
 * log is needed to choose the device and open the stores. The device record then sets screen size
 * and time zone before it is moved into the services, where later code finds it beside the stores
 * and the recording adapters. The HTTP client and its pump come last, and only on request.
 */
#include "core/device_runtime.h"

#include <array>

#include "core/http_pump.h"
#include "core/identity/game_id.h"
#include "engine/log.h"
#include "engine/random.h"
#include "platform/haptics.h"
#include "platform/http.h"
#include "platform/platform_leaderboard.h"
#include "platform/profile.h"
#include "platform/stores/memory/memory_stores.h"

namespace zt::core {

namespace {

// A stable identifier per (name, seed), so two in-memory phones of one test differ and a
// rerun of the test gets the same ones.
std::string MemoryDeviceIdentifier(const std::string& name, uint64_t seed) {
  // Hashing the name first lets runtimes that share a seed still differ; an empty name leaves the
  // starting value, so the seed alone decides.
  uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a
  for (unsigned char c : name) h = (h ^ c) * 0x100000001b3ULL;
  engine::Random random(h ^ seed);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  // Each draw gives one hex digit from its low four bits: a draw ending in 0x2b yields 11, "b".
  for (int i = 0; i < 32; ++i) id.push_back(kHex[random.NextU32() & 15]);
  return id;
}

platform::DeviceInfo ChooseDevice(const DeviceRuntimeOptions& options, bool inMemory, engine::Log& log) {
  // An override keeps its own identifier; name and seed are not applied to it.
  if (options.deviceOverride) return *options.deviceOverride;
  if (!inMemory) return platform::LoadDeviceInfo(options.profileDir, options.deviceKind, log);
  const std::string kind = options.deviceKind.empty() ? "desktop" : options.deviceKind;
  auto device = platform::DevicePreset(kind);
  if (!device) {
    log.Warning("device: unknown device kind \"" + kind + "\"; using desktop");
    device = platform::DevicePreset("desktop");
  }
  device->uniqueIdentifier = MemoryDeviceIdentifier(options.name, options.seed);
  return *device;
}

}  // namespace

std::unique_ptr<engine::Runtime> CreateDeviceRuntime(const DeviceRuntimeOptions& options) {
  engine::RuntimeOptions runtimeOptions;
  runtimeOptions.name = options.name;
  runtimeOptions.seed = options.seed;
  runtimeOptions.clock = options.clock;
  auto runtime = std::make_unique<engine::Runtime>(runtimeOptions);
  engine::Log& log = runtime->log();

  // One flag steers both device and stores, so an empty profileDir never reaches the disk loaders.
  const bool inMemory = options.inMemoryStores || options.profileDir.empty();
  platform::DeviceInfo device = ChooseDevice(options, inMemory, log);
  runtime->SetScreenSize({static_cast<float>(device.screenWidth), static_cast<float>(device.screenHeight)});
  // Tests for presence, not value: 540 gives a fixed UTC+9, and 0 is still a fixed zone.
  runtime->SetTimeZone(device.utcOffsetMinutes ? engine::TimeZone::FixedOffset(*device.utcOffsetMinutes)
                                               : engine::TimeZone::System());

  // The stores keep a reference to the runtime's log; the services die before it.
  platform::Stores stores = inMemory ? platform::MakeMemoryStores()
                                     : platform::OpenStores(options.profileDir, log, GameId::ObscuredStoreOptions());
  runtime->services().Set(std::make_shared<platform::Stores>(std::move(stores)));
  runtime->services().Set(std::make_shared<platform::DeviceInfo>(std::move(device)));
  runtime->services().Set<platform::Haptics>(std::make_shared<platform::RecordingHaptics>());
  runtime->services().Set<platform::PlatformLeaderboard>(std::make_shared<platform::RecordingPlatformLeaderboard>());
  if (options.withHttp) {
    runtime->services().Set(std::make_shared<platform::HttpClient>(&runtime->log()));
    HttpPump::Instance(*runtime);
  }
  return runtime;
}

}  // namespace zt::core
