// What the game knows of the device it runs on: platform, model, identifier, system
// language, screen, safe area, reachability and app version. Read from the profile's
// settings ("device.json") over a preset, and freely overridable in tests, so every
// device-shape rule can be exercised on a desktop.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math.h"

namespace zt::engine {
class Log;
}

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
  // Pixels, origin at the bottom-left corner of the screen (centre and size).
  engine::Rect safeArea{{562.5f, 1218.0f}, {1125.0f, 2436.0f}};
  Reachability reachability = Reachability::ViaLocalArea;
  std::string appVersion = "1.0.0";
  // The local time zone as minutes east of UTC (Tokyo 540); empty: the machine's own zone.
  // CreateDeviceRuntime gives it to the runtime, whose timeZone() the game reads.
  std::optional<int> utcOffsetMinutes;
};

// Presets by the command line's device kinds: "iphone-x", "ipad", "android", "desktop".
std::optional<DeviceInfo> DevicePreset(std::string_view kind);

// Names as the settings file spells them ("ja", "en", "de", "ko", "fr", "es", "zh-Hant",
// "other"). Reading ignores case and a region ("en-US"); "zh-TW" and "zh-HK" are
// traditional Chinese, any other Chinese is Other. Unknown codes give nothing.
std::optional<SystemLanguage> SystemLanguageFromCode(std::string_view code);
std::string_view SystemLanguageCode(SystemLanguage language);

// The device of a profile: the preset `kind` (empty: the settings file's "device", else
// "desktop"; unknown: logged, "desktop"), then every field the settings file
// DIR/device.json gives, all optional:
//   {"device": "iphone-x", "platform": "IPhone|Android|Other", "model": "iPhone10,3",
//    "uniqueIdentifier": "...", "systemLanguage": "ja", "screenWidth": 1125,
//    "screenHeight": 2436, "safeArea": {"x": 0, "y": 102, "width": 1125, "height": 2202},
//    "reachability": "NotReachable|ViaCarrier|ViaLocalArea", "appVersion": "1.0.0",
//    "utcOffsetMinutes": 540}
// A changed screen without a "safeArea" gets a full-screen safe area. A bad field is
// logged and skipped; a file that is not a JSON object is logged and the preset is used
// as it is (and the file is left alone). Without a "uniqueIdentifier" member a random one is
// made and written back, so the profile keeps it; "" means a device that refuses to give one.
DeviceInfo LoadDeviceInfo(const std::filesystem::path& profileDir, std::string_view kind, engine::Log& log);

}  // namespace zt::platform
