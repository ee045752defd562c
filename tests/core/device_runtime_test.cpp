/*
 * Checks how CreateDeviceRuntime turns a short description into a working phone with its own
 * screen, identifier, stores, haptics and time zone. Phones come from a preset kind, a profile
 * directory or a complete override, and the tests read the result back through the runtime's
 * services. Two runtimes share nothing unless they are given the same profile directory.
 */
#include "core/device_runtime.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/keys/key_index.h"
#include "core/services.h"
#include "platform/test_support/temp_dir.h"

namespace zt::core {
namespace {

TEST(DeviceRuntime, InMemoryDevicesAreSeparatePhonesWithTheirPresetScreens) {
  auto a = CreateDeviceRuntime({.name = "A", .deviceKind = "iphone-x", .inMemoryStores = true});
  auto b = CreateDeviceRuntime({.name = "B", .deviceKind = "android", .inMemoryStores = true});
  EXPECT_EQ(a->screenSize().x, 1125.0f);
  EXPECT_EQ(a->screenSize().y, 2436.0f);
  EXPECT_EQ(b->screenSize().y, 2400.0f);
  EXPECT_EQ(DeviceOf(*a).platform, platform::PlatformKind::IPhone);
  EXPECT_EQ(DeviceOf(*b).model, "Pixel 7");

  keys::Write(StoresOf(*a), keys::coin_count, 40);
  EXPECT_EQ(keys::Read(StoresOf(*a), keys::coin_count), 40);
  // The coins written on A do not reach B, which still reports the default of 100.
  EXPECT_EQ(keys::Read(StoresOf(*b), keys::coin_count), 100);

  // Distinct, repeatable identifiers: the identity layer builds user ids from them.
  EXPECT_FALSE(DeviceOf(*a).uniqueIdentifier.empty());
  EXPECT_NE(DeviceOf(*a).uniqueIdentifier, DeviceOf(*b).uniqueIdentifier);
  // Nothing was saved by the first A, so the equal identifier has to be derived from the
  // description itself.
  auto again = CreateDeviceRuntime({.name = "A", .deviceKind = "iphone-x", .inMemoryStores = true});
  EXPECT_EQ(DeviceOf(*again).uniqueIdentifier, DeviceOf(*a).uniqueIdentifier);

  HapticsOf(*a).Trigger(platform::HapticKind::Success);
  platform::RecordingHaptics* hapticsA = RecordingHapticsOf(*a);
  platform::RecordingHaptics* hapticsB = RecordingHapticsOf(*b);
  // Guards the two dereferences below.
  ASSERT_TRUE(hapticsA && hapticsB);
  EXPECT_EQ(hapticsA->triggered(), std::vector<platform::HapticKind>{platform::HapticKind::Success});
  EXPECT_EQ(hapticsB->triggered().size(), 0u);
}

// The first runtime lives in an inner block and is gone before the second opens the same
// directory, so the values read later must come from the profile.
TEST(DeviceRuntime, AProfileKeepsItsStoresAndDeviceBetweenRuns) {
  testing::TempDir dir;
  std::string id;
  {
    auto r = CreateDeviceRuntime({.name = "A", .profileDir = dir.path(), .deviceKind = "ipad"});
    keys::Write(StoresOf(*r), keys::PlayerName, "Hana");
    keys::Write(StoresOf(*r), keys::keychain::keychainmrxid, "kc");
    // Saved explicitly before the runtime goes out of scope.
    StoresOf(*r).obscured->Save();
    id = DeviceOf(*r).uniqueIdentifier;
    EXPECT_EQ(DeviceOf(*r).model, "iPad8,1");
    EXPECT_EQ(r->screenSize().x, 1668.0f);
  }
  auto r = CreateDeviceRuntime({.name = "A", .profileDir = dir.path(), .deviceKind = "ipad"});
  EXPECT_EQ(keys::Read(StoresOf(*r), keys::PlayerName), "Hana");
  EXPECT_EQ(keys::Read(StoresOf(*r), keys::keychain::keychainmrxid), "kc");
  EXPECT_EQ(DeviceOf(*r).uniqueIdentifier, id);

  testing::TempDir otherDir;
  auto other = CreateDeviceRuntime({.name = "B", .profileDir = otherDir.path(), .deviceKind = "ipad"});
  // A fresh directory gives the default name, not the one stored in the first profile.
  EXPECT_EQ(keys::Read(StoresOf(*other), keys::PlayerName), "No name");
  EXPECT_NE(DeviceOf(*other).uniqueIdentifier, id);
}

TEST(DeviceRuntime, AnOverrideIsUsedAsItIs) {
  platform::DeviceInfo device;
  device.platform = platform::PlatformKind::Android;
  device.model = "SH-M24";
  device.screenWidth = 1080;
  device.screenHeight = 2340;
  device.uniqueIdentifier = "abc";
  auto r = CreateDeviceRuntime({.name = "A", .inMemoryStores = true, .deviceOverride = device});
  EXPECT_EQ(DeviceOf(*r).model, "SH-M24");
  EXPECT_EQ(DeviceOf(*r).uniqueIdentifier, "abc");
  EXPECT_EQ(r->screenSize().y, 2340.0f);

  // DeviceOf returns the object registered in the services and not a copy, so the change is
  // visible through Require as well.
  DeviceOf(*r).reachability = platform::Reachability::NotReachable;  // a test turns the network off
  EXPECT_EQ(r->services().Require<platform::DeviceInfo>().reachability, platform::Reachability::NotReachable);
}

TEST(DeviceRuntime, TheProfilesTimeZoneIsTheRuntimesAndTheMachinesWhenUnset) {
  testing::TempDir tokyo;
  // Written before the runtime is created from this directory. The temporary stream closes at the
  // end of the statement, so the file is complete by then.
  std::ofstream(tokyo.path() / "device.json") << R"({"uniqueIdentifier": "t", "utcOffsetMinutes": 540})";
  auto r = CreateDeviceRuntime({.name = "A", .profileDir = tokyo.path()});
  EXPECT_EQ(r->timeZone(), engine::TimeZone::FixedOffset(540));
  const auto noonUtc = std::chrono::system_clock::from_time_t(1704110400);  // 2024-01-01T12:00:00Z
  // 12:00 UTC plus 540 minutes is 21:00.
  EXPECT_EQ(r->timeZone().ToLocal(noonUtc).hour, 21);

  auto unset = CreateDeviceRuntime({.name = "B", .inMemoryStores = true});
  EXPECT_EQ(unset->timeZone(), engine::TimeZone::System());
}

// An unrecognised kind is not an error. It falls back to the desktop preset with its 720-pixel
// width.
TEST(DeviceRuntime, AnUnknownKindRunsAsTheDesktop) {
  auto r = CreateDeviceRuntime({.name = "A", .deviceKind = "toaster", .inMemoryStores = true});
  EXPECT_EQ(DeviceOf(*r).model, "desktop");
  EXPECT_EQ(r->screenSize().x, 720.0f);
}

}  // namespace
}  // namespace zt::core
