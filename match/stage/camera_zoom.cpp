/*
 * Picks the orthographic size from the device and from the player's stored choice.
 * StartOrthographicSize tries the stored size first and falls back to the device rule, so a
 * missing or rejected value ends in the same default. StoreOrthographicSize writes without a range
 * check; the limits are applied on reading.
 */
#include "match/stage/camera_zoom.h"

#include <cmath>
#include <string>

#include "core/config/qz_common_action.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/runtime.h"

namespace zt::match {

namespace {

constexpr float kIPadSize = 5.75f;
constexpr float kNotchedIPhoneSize = 7.0f;
constexpr float kTallScreenSize = 7.2f;
constexpr float kTallScreenRatioAbove = 1.8f;
constexpr float kMinStoredSize = 1.0f;
constexpr float kMaxStoredSize = 50.0f;

}  // namespace

float DeviceOrthographicSize(const ZoomDevice& device, float editorSize) {
  // The iPhone branch returns before the ratio is looked at, so a tall iPhone without a notch
  // keeps the editor's size. Elsewhere 2400 x 1080 (2.22) gives 7.2, while 1920 x 1080 (1.78)
  // keeps the editor's size.
  if (device.platform == platform::PlatformKind::IPhone) {
    if (device.isIPad) return kIPadSize;
    if (device.notched) return kNotchedIPhoneSize;
    return editorSize;
  }
  return device.heightToWidth > kTallScreenRatioAbove ? kTallScreenSize : editorSize;
}

ZoomDevice ZoomDeviceOf(engine::Runtime& runtime) {
  const core::QZCommonAction& common = core::QZCommonAction::Instance(runtime);
  // Filled by position, so the order must follow the fields of ZoomDevice.
  return {core::DeviceOf(runtime).platform, common.isIPad(), common.iphonex(), common.GetScreenTateYokoRation()};
}

std::optional<float> StoredOrthographicSize(engine::Runtime& runtime) {
  const platform::Stores& stores = core::StoresOf(runtime);
  if (!core::keys::Has(stores, core::keys::OrthographicSize)) return std::nullopt;
  const float size = core::keys::ReadOr(stores, core::keys::OrthographicSize, 0.0f);
  // A size the slider can never give (an edited store) would show nothing or everything.
  if (!std::isfinite(size) || size < kMinStoredSize || size > kMaxStoredSize) {
    runtime.log().Warning("stage: ignoring stored OrthographicSize " + std::to_string(size));
    return std::nullopt;
  }
  return size;
}

void StoreOrthographicSize(engine::Runtime& runtime, float size) {
  platform::Stores& stores = core::StoresOf(runtime);
  core::keys::Write(stores, core::keys::OrthographicSize, size);
  stores.obscured->Save();
}

float StartOrthographicSize(engine::Runtime& runtime, float editorSize) {
  if (auto stored = StoredOrthographicSize(runtime)) return *stored;
  return DeviceOrthographicSize(ZoomDeviceOf(runtime), editorSize);
}

}  // namespace zt::match
