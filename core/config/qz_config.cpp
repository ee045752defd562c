/*
 * Turns a device away when its model contains a listed name or its width and height equal a listed
 * size.
 */
#include "core/config/qz_config.h"

namespace zt::core::QZConfig {

bool Config::IsEnabledMegacool(const platform::DeviceInfo& device) {
  const std::string& model = device.model;
  if (model.find("iPhone5,") != std::string::npos || model.find("iPod") != std::string::npos) return false;
  const int w = device.screenWidth, h = device.screenHeight;
  if ((w == 640 && h == 960) || (w == 768 && h == 1024)) return false;
  return true;
}

}  // namespace zt::core::QZConfig
