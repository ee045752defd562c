/*
 * Drives the zoom slider: Start centres its range on the device's default, each change goes
 * straight to the camera, and only the decide button stores the value. The default button moves
 * the slider and leaves the stored size alone.
 */
#include "match/stage/ground_setting_director.h"

#include "engine/camera.h"
#include "engine/runtime.h"
#include "engine/ui/slider.h"
#include "match/stage/camera_zoom.h"

namespace zt::match {

namespace {
constexpr std::string_view kTitleScene = "TitleScene";
}  // namespace

float GroundSettingDefaultSize(engine::Runtime& runtime) {
  return DeviceOrthographicSize(ZoomDeviceOf(runtime), GroundSettingDirector::kFallbackSize);
}

void GroundSettingDirector::Start() {
  engine::Runtime& rt = runtime();
  defaultSize = GroundSettingDefaultSize(rt);
  if (!mainCamera) mainCamera = engine::Camera::Main(rt);
  if (!slider) {
    rt.log().Warning("ground setting: no slider");
    return;
  }
  // The range is set before the value, and the value before the listener is added. The direct call
  // at the end then gives the camera its first preview from what the slider really holds.
  slider->SetRange(defaultSize - kSliderReach, defaultSize + kSliderReach);
  slider->SetValueWithoutNotify(StoredOrthographicSize(rt).value_or(defaultSize));
  slider->onValueChanged.AddListener(*this, [this](float value) { SliderValueChanged(value); });
  SliderValueChanged(slider->value());
}

void GroundSettingDirector::SliderValueChanged(float value) {
  if (mainCamera) mainCamera->orthographicSize = value;
}

void GroundSettingDirector::DecideButtonPressed() {
  if (!slider) return;
  StoreOrthographicSize(runtime(), slider->value());
  runtime().LoadScene(kTitleScene);
}

void GroundSettingDirector::DefaultButtonPressed() {
  if (slider) slider->SetValue(defaultSize);
}

}  // namespace zt::match
