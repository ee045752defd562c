// The orthographic size by device, shared by the match camera and the zoom-setting screen:
// iPad 5.75, notched iPhone 7, a tall non-iPhone screen (height/width above 1.8) 7.2, else
// the editor's size. The player's stored "OrthographicSize" replaces it where present.
#pragma once

#include <optional>

#include "platform/device.h"

namespace zt::engine {
class Runtime;
}

namespace zt::match {

struct ZoomDevice {
  platform::PlatformKind platform = platform::PlatformKind::Other;
  bool isIPad = false;
  bool notched = false;      // QZCommonAction.iphonex()
  float heightToWidth = 0.0f;
};

float DeviceOrthographicSize(const ZoomDevice& device, float editorSize);
// The device as the runtime's QZCommonAction sees it.
ZoomDevice ZoomDeviceOf(engine::Runtime& runtime);
// The player's zoom, when it has been set.
std::optional<float> StoredOrthographicSize(engine::Runtime& runtime);
void StoreOrthographicSize(engine::Runtime& runtime, float size);
// The zoom the match camera starts with: the device rule, then the stored zoom.
float StartOrthographicSize(engine::Runtime& runtime, float editorSize);

}  // namespace zt::match
