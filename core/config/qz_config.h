// Device checks for the sharing layer: whether this device may record animated pictures.
// A check on the device record alone, so it needs no runtime or single instance.
#pragma once

#include "platform/device.h"

namespace zt::core::QZConfig {

class Config {
 public:
  // False on the oldest small-screen models (iPhone 5 family, iPod, 640 x 960 and
  // 768 x 1024 screens), true otherwise.
  static bool IsEnabledMegacool(const platform::DeviceInfo& device);
};

}  // namespace zt::core::QZConfig
