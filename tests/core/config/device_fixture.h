// A phone for the configuration and localisation tests: an in-memory device runtime with a
// device described field by field, so each device-shape rule can be set up in one line.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/device_runtime.h"
#include "core/services.h"
#include "platform/device.h"

namespace zt::core::testing {

struct DeviceSpec {
  platform::PlatformKind platform = platform::PlatformKind::IPhone;
  std::string model = "iPhone14,5";
  int width = 1170;
  int height = 2532;
  float safeAreaHeight = -1.0f;  // below 0: the whole screen
  platform::SystemLanguage language = platform::SystemLanguage::English;
  std::optional<int> utcOffsetMinutes{};  // empty: the machine's zone
};

inline platform::DeviceInfo MakeDeviceInfo(const DeviceSpec& spec) {
  platform::DeviceInfo info;
  info.platform = spec.platform;
  info.model = spec.model;
  info.systemLanguage = spec.language;
  info.screenWidth = spec.width;
  info.screenHeight = spec.height;
  const float w = static_cast<float>(spec.width);
  const float h = spec.safeAreaHeight < 0.0f ? static_cast<float>(spec.height) : spec.safeAreaHeight;
  info.safeArea = {{w * 0.5f, h * 0.5f}, {w, h}};
  info.utcOffsetMinutes = spec.utcOffsetMinutes;
  return info;
}

inline std::unique_ptr<engine::Runtime> MakePhone(const DeviceSpec& spec = {},
                                                  std::shared_ptr<engine::WallClock> clock = {},
                                                  std::string name = "T") {
  DeviceRuntimeOptions options;
  options.name = std::move(name);
  options.inMemoryStores = true;
  options.deviceOverride = MakeDeviceInfo(spec);
  options.clock = std::move(clock);
  auto rt = CreateDeviceRuntime(options);
  rt->log().SetLevel(engine::LogLevel::Warning);  // quiet; tests that read lines lower it
  return rt;
}

// The component T of the active object `name`; a test that cannot find it stops here.
template <class T>
T& ComponentOf(engine::Runtime& rt, const char* name) {
  engine::GameObject* go = rt.Find(name);
  T* component = go ? go->GetComponent<T>() : nullptr;
  if (!component) {
    ADD_FAILURE() << "no such component on an active object named \"" << name << "\"";
    std::abort();
  }
  return *component;
}

}  // namespace zt::core::testing
