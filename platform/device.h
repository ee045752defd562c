// What the game knows of the device it runs on: platform, model, identifier, system
// language, screen, safe area, reachability and app version. Read from the profile's
// settings ("device.json") over a preset, and freely overridable in tests, so every
// device-shape rule can be exercised on a desktop.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/math.h"

namespace zt::platform {

enum class PlatformKind { IPhone, Android, Other };  // IPhone covers iPhone and iPad builds

enum class SystemLanguage { Japanese, English, German, Korean, French, Spanish, ChineseTraditional, Other };

enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };

struct DeviceInfo {
  PlatformKind platform = PlatformKind::Other;
  std::string model = "desktop";
  std::string uniqueIdentifier;  // may be empty on devices that refuse to give one
  SystemLanguage systemLanguage = SystemLanguage::English;
  int screenWidth = 1125;        // pixels
  int screenHeight = 2436;
  engine::Rect safeArea{{562.5f, 1218.0f}, {1125.0f, 2436.0f}};  // pixels
  Reachability reachability = Reachability::ViaLocalArea;
  std::string appVersion = "1.0.0";
};

// Presets by the command line's device kinds: "iphone-x", "ipad", "android", "desktop".
std::optional<DeviceInfo> DevicePreset(std::string_view kind);

// Names as the settings file spells them ("ja", "en", "de", "ko", "fr", "es", "zh-Hant").
std::optional<SystemLanguage> SystemLanguageFromCode(std::string_view code);
std::string_view SystemLanguageCode(SystemLanguage language);

}  // namespace zt::platform
