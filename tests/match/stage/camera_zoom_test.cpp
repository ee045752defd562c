/*
 * Checks how the match camera's size follows from the device and the stored value, and how the
 * zoom-setting screen changes that value. The start-size cases load the stage and read its main
 * camera; the other tests open the setting scene and work its slider and buttons. Both sides meet
 * in the OrthographicSize key: deciding on the screen writes it, and the next stage load reads it.
 * A stored size must therefore be written before a scene loads, while the controls are used only
 * after its first frame has run.
 */
#include "match/stage/camera_zoom.h"

#include <gtest/gtest.h>

#include <cmath>

#include <optional>
#include <string>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "match/stage/ground_setting_director.h"
#include "stage_fixture.h"

namespace zt::match {
namespace {

using namespace zt::match::testing;

// An empty `stored` leaves the key unwritten, which differs from 0.0f: that value is written and
// must then be ignored.
struct ZoomCase {
  const char* name;
  DeviceSpec device;
  std::optional<float> stored;
  float expected;
};

class CameraZoom : public ::testing::TestWithParam<ZoomCase> {};

// The match camera's size once the scene has started.
TEST_P(CameraZoom, StartSize) {
  const ZoomCase& c = GetParam();
  StageWorld world(c.device);
  // Has to come before Load, since the size is settled while the scene starts.
  if (c.stored) core::keys::Write(world.stores(), core::keys::OrthographicSize, *c.stored);
  world.Load();
  auto* camera = world.object(stage_names::kMainCamera).GetComponent<engine::Camera>();
  EXPECT_FLOAT_EQ(camera->orthographicSize, c.expected);
}

// On Android the height-to-width ratio decides: 2340/1080 is about 2.17 and gives 7.2, while
// 1920/1080 is about 1.78 and gives 6.0. Exactly 1.8 also gives 6.0, so the limit itself is not
// yet tall. The names become test names and must stay unique, with letters, digits and underscores
// only.
INSTANTIATE_TEST_SUITE_P(
    Devices, CameraZoom,
    ::testing::Values(ZoomCase{"ipad", IPadSpec(), std::nullopt, 5.75f},
                      ZoomCase{"notched_iphone", NotchedIPhoneSpec(), std::nullopt, 7.0f},
                      ZoomCase{"plain_iphone_editor_size", PlainIPhoneSpec(), std::nullopt, 6.0f},
                      // A tall iPhone without a notch still takes the editor's size: the
                      // ratio rule is for the other platforms.
                      ZoomCase{"tall_plain_iphone", {platform::PlatformKind::IPhone, "iPhone", 1000, 2000, 2000},
                               std::nullopt, 6.0f},
                      ZoomCase{"android_tall", AndroidSpec(1080, 2340), std::nullopt, 7.2f},
                      ZoomCase{"android_ratio_1_78", AndroidSpec(1080, 1920), std::nullopt, 6.0f},
                      ZoomCase{"android_ratio_exactly_1_8", AndroidSpec(1000, 1800), std::nullopt, 6.0f},
                      ZoomCase{"desktop", DesktopSpec(), std::nullopt, 6.0f},
                      ZoomCase{"stored_wins_on_ipad", IPadSpec(), 8.0f, 8.0f},
                      ZoomCase{"stored_wins_on_android", AndroidSpec(1080, 2340), 8.0f, 8.0f},
                      ZoomCase{"stored_wins_on_notched", NotchedIPhoneSpec(), 4.6f, 4.6f},
                      // A value the slider cannot give is an edited store: the device rule stays.
                      ZoomCase{"stored_zero_ignored", IPadSpec(), 0.0f, 5.75f},
                      ZoomCase{"stored_negative_ignored", AndroidSpec(1080, 2340), -3.0f, 7.2f}),
    [](const ::testing::TestParamInfo<ZoomCase>& p) { return std::string(p.param.name); });

// ---- zoom-setting screen --------------------------------------------------------------

struct SettingScreen {
  // Owns the runtime. The three pointers below refer to objects of the setting scene, so the tests
  // go through `world` once another scene has been loaded.
  StageWorld world;
  engine::Slider* slider = nullptr;
  engine::Camera* camera = nullptr;
  GroundSettingDirector* director = nullptr;

  explicit SettingScreen(const DeviceSpec& spec, std::optional<float> stored = std::nullopt) : world(spec) {
    if (stored) core::keys::Write(world.stores(), core::keys::OrthographicSize, *stored);
    // Deciding leads to "TitleScene", so a bare one is registered with a marker object by which a
    // test can tell that it was loaded.
    world.rt->RegisterScene("TitleScene", [](engine::Runtime& r) { r.CreateObject("TitleMarker"); });
    RegisterGroundSettingScene(*world.rt);
    world.rt->LoadSceneNow(kGroundSettingSceneName);
    // One frame lets the scene's Start methods run, so that the slider's range and the camera's
    // size are set before a test reads them.
    world.rt->Tick(1.0f / 60.0f);
    slider = world.rt->Find("Slider")->GetComponent<engine::Slider>();
    camera = engine::Camera::Main(*world.rt);
    director = world.rt->FindObjectOfType<GroundSettingDirector>();
  }
  engine::Button& button(std::string_view name) { return *world.rt->Find(name)->GetComponent<engine::Button>(); }
};

// `start` is both the slider's first value and the camera's first size when nothing is stored.
struct SliderCase {
  const char* name;
  DeviceSpec device;
  float min, max, start;
};

class GroundSettingSlider : public ::testing::TestWithParam<SliderCase> {};

TEST_P(GroundSettingSlider, RangeAroundTheDefault) {
  const SliderCase& c = GetParam();
  SettingScreen screen(c.device);
  ASSERT_NE(screen.slider, nullptr);
  EXPECT_NEAR(screen.slider->minValue(), c.min, 1e-5f);
  EXPECT_NEAR(screen.slider->maxValue(), c.max, 1e-5f);
  EXPECT_FLOAT_EQ(screen.slider->value(), c.start);
  EXPECT_FLOAT_EQ(screen.camera->orthographicSize, c.start);
}

// The start values equal the sizes CameraZoom expects for the same devices, so an untouched slider
// shows the zoom a match would use.
INSTANTIATE_TEST_SUITE_P(
    Devices, GroundSettingSlider,
    ::testing::Values(SliderCase{"android_1080x1920", AndroidSpec(1080, 1920), 4.8f, 7.2f, 6.0f},
                      SliderCase{"android_1080x2340", AndroidSpec(1080, 2340), 6.0f, 8.4f, 7.2f},
                      SliderCase{"ipad", IPadSpec(), 4.55f, 6.95f, 5.75f},
                      SliderCase{"notched_iphone", NotchedIPhoneSpec(), 5.8f, 8.2f, 7.0f},
                      SliderCase{"plain_iphone", PlainIPhoneSpec(), 4.8f, 7.2f, 6.0f}),
    [](const ::testing::TestParamInfo<SliderCase>& p) { return std::string(p.param.name); });

// 5.1 lies inside this device's 4.8 to 7.2 and differs from its default of 6.0, so a match can
// only come from the store.
TEST(GroundSetting, StartsAtTheStoredSize) {
  SettingScreen screen(AndroidSpec(1080, 1920), 5.1f);
  EXPECT_FLOAT_EQ(screen.slider->value(), 5.1f);
  EXPECT_FLOAT_EQ(screen.camera->orthographicSize, 5.1f);
}

TEST(GroundSetting, SliderPreviewsOnTheCamera) {
  SettingScreen screen(AndroidSpec(1080, 1920));
  ASSERT_TRUE(screen.slider->SetValueFromUser(6.9f));
  EXPECT_FLOAT_EQ(screen.camera->orthographicSize, 6.9f);
  // Moving the slider stores nothing until the player decides.
  EXPECT_FALSE(core::keys::Has(screen.world.stores(), core::keys::OrthographicSize));
}

// As a player meets it: a press on the track and a drag move the handle and the preview.
TEST(GroundSetting, DraggingTheHandleChangesTheZoomItPreviews) {
  SettingScreen screen(AndroidSpec(1080, 1920));
  engine::Runtime& rt = *screen.world.rt;
  engine::GameObject& sliderObject = *rt.Find("Slider");
  const auto track = sliderObject.GetComponent<engine::Image>()->screenRect();
  ASSERT_TRUE(track);
  // The rectangle gives centre and size, so the left edge is half a width back; the pointer
  // positions below are fractions of the width from there.
  const float left = track->center.x - track->size.x * 0.5f;
  engine::Transform* handle = sliderObject.transform().Find("Handle");
  ASSERT_NE(handle, nullptr) << "the slider has a handle to take";
  // The default 6.0 is the middle of 4.8 to 7.2, and the handle's local x is counted from the
  // middle of the track.
  EXPECT_NEAR(handle->localPosition().x, 0.0f, 1.0f) << "at the default, half way";
  // Press, move and release each get a frame of their own, so the slider sees a drag and not only
  // its end. The press lands on the handle at half way.
  rt.input().PressMouse({left + track->size.x * 0.5f, track->center.y});
  rt.Tick(1.0f / 60.0f);
  rt.input().MoveMouse({left + track->size.x * 0.25f, track->center.y});
  rt.Tick(1.0f / 60.0f);
  rt.input().ReleaseMouse({left + track->size.x * 0.25f, track->center.y});
  rt.Tick(1.0f / 60.0f);
  // A quarter of the way along a range of 2.4 is 4.8 + 0.6 = 5.4.
  EXPECT_NEAR(screen.slider->value(), 4.8f + 0.25f * 2.4f, 0.02f);
  EXPECT_FLOAT_EQ(screen.camera->orthographicSize, screen.slider->value());
  // A quarter along the track is 0.25 of its width left of the middle; the bound of 0.2 leaves
  // some slack.
  EXPECT_LT(handle->localPosition().x, -track->size.x * 0.2f) << "the handle followed the pointer";
}

// Every caption stands out from what it sits on.
TEST(GroundSetting, TheButtonsCaptionsCanBeRead) {
  SettingScreen screen(AndroidSpec(1080, 1920));
  // Weights the channels by how bright the eye finds them, green the most. They add up to 1, so
  // black gives 0 and white 1, and the gap of 0.4 is measured on that scale.
  auto luminance = [](engine::Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
  for (std::string_view name : {"DecideButton", "DefaultButton"}) {
    engine::GameObject& button = *screen.world.rt->Find(name);
    const engine::Color back = button.GetComponent<engine::Image>()->color;
    const engine::Color ink = button.transform().Find("Text")->gameObject().GetComponent<engine::Label>()->color;
    EXPECT_GT(std::abs(luminance(back) - luminance(ink)), 0.4f) << name;
  }
}

TEST(GroundSetting, DecideStoresTheValueAndReturnsToTheTitle) {
  SettingScreen screen(AndroidSpec(1080, 1920));
  screen.slider->SetValueFromUser(5.3f);
  ASSERT_TRUE(screen.button("DecideButton").Click());
  screen.world.rt->Tick(1.0f / 60.0f);
  // The fallback 0.0f differs from 5.3, so a key that was never written fails here too.
  EXPECT_FLOAT_EQ(core::keys::ReadOr(screen.world.stores(), core::keys::OrthographicSize, 0.0f), 5.3f);
  EXPECT_NE(screen.world.rt->Find("TitleMarker"), nullptr);
}

// Starts from a stored 6.5 to show that the button goes back to the iPad's own 5.75 and not to the
// size the screen opened with.
TEST(GroundSetting, DefaultPutsTheSliderAndCameraBack) {
  SettingScreen screen(IPadSpec(), 6.5f);
  ASSERT_TRUE(screen.button("DefaultButton").Click());
  EXPECT_FLOAT_EQ(screen.slider->value(), 5.75f);
  EXPECT_FLOAT_EQ(screen.camera->orthographicSize, 5.75f);
  // Default alone does not store; deciding afterwards stores the default.
  EXPECT_FLOAT_EQ(core::keys::ReadOr(screen.world.stores(), core::keys::OrthographicSize, 0.0f), 6.5f);
  // The slider was moved by the button and not by the player, yet its value is what gets stored,
  // replacing 6.5.
  screen.button("DecideButton").Click();
  EXPECT_FLOAT_EQ(core::keys::ReadOr(screen.world.stores(), core::keys::OrthographicSize, 0.0f), 5.75f);
}

// Follows the size all the way round: the stage loads in the same runtime and so reads the same
// stores. 7.9 is within this phone's 5.8 to 8.2 and differs from the 7.0 its device rule would
// give.
TEST(GroundSetting, DecidedSizeIsTheMatchCameraSize) {
  SettingScreen screen(NotchedIPhoneSpec());
  screen.slider->SetValueFromUser(7.9f);
  screen.button("DecideButton").Click();
  screen.world.Load();
  EXPECT_FLOAT_EQ(screen.world.object(stage_names::kMainCamera).GetComponent<engine::Camera>()->orthographicSize, 7.9f);
}

}  // namespace
}  // namespace zt::match
