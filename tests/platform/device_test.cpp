/*
 * Checks how a device description is put together: a named preset supplies platform, model, screen
 * and safe area, and the fields of a profile's device.json then replace single values. The first
 * tests call the preset and language lookups directly, while the fixture tests load from a
 * temporary directory, usually after writing device.json there, and compare the result, the log
 * lines and the file left behind. The file is output as well as input, because loading a profile
 * that has no identifier writes one into it.
 */
#include "platform/device.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/log.h"
#include "platform/test_support/temp_dir.h"

namespace zt::platform {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before LoadDeviceInfo reads it.
void WriteFile(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

TEST(DevicePreset, EachKindHasItsPlatformModelAndScreen) {
  struct Case {
    const char* kind;
    PlatformKind platform;
    const char* model;
    int width, height;
    // False means only that the safe area's height differs from the screen's; the bounds checks in
    // the loop make sure that it is smaller and not larger.
    bool fullSafeArea;
  };
  const Case cases[] = {
      {"iphone-x", PlatformKind::IPhone, "iPhone10,3", 1125, 2436, false},
      {"ipad", PlatformKind::IPhone, "iPad8,1", 1668, 2388, false},
      {"android", PlatformKind::Android, "Pixel 7", 1080, 2400, true},
      {"desktop", PlatformKind::Other, "desktop", 720, 1280, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const auto d = DevicePreset(c.kind);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->platform, c.platform);
    EXPECT_EQ(d->model, c.model);
    EXPECT_EQ(d->screenWidth, c.width);
    EXPECT_EQ(d->screenHeight, c.height);
    EXPECT_EQ(d->safeArea.size.y == static_cast<float>(c.height), c.fullSafeArea);
    // The safe area lies inside the screen.
    EXPECT_GE(d->safeArea.center.y - d->safeArea.size.y / 2, 0.0f);
    // The safe area is held as centre and size, so its edges are the centre plus and minus half
    // the size.
    EXPECT_LE(d->safeArea.center.y + d->safeArea.size.y / 2, static_cast<float>(c.height));
    EXPECT_EQ(d->safeArea.size.x, static_cast<float>(c.width));
    // Presets carry no identifier; LoadDeviceInfo supplies it for each profile.
    EXPECT_TRUE(d->uniqueIdentifier.empty());
  }
  // The notch of the iPhone X preset: neither the full height nor 20 or 40 pixels short.
  const float safe = DevicePreset("iphone-x")->safeArea.size.y;
  EXPECT_NE(safe, 2436.0f - 20.0f);
  EXPECT_NE(safe, 2436.0f - 40.0f);
  // Kinds match as whole names: the start of "iphone-x" is not enough.
  EXPECT_FALSE(DevicePreset("iphone"));
  EXPECT_FALSE(DevicePreset(""));
}

TEST(SystemLanguageCode, ReadsCodesWithRegionsAndCase) {
  struct Case {
    const char* code;
    // Other and no value are different answers: "zh-Hans" is a known code without a language of
    // its own here, while "klingon" is not recognised at all.
    std::optional<SystemLanguage> language;
  };
  const Case cases[] = {
      {"ja", SystemLanguage::Japanese},       {"ja-JP", SystemLanguage::Japanese},
      {"EN", SystemLanguage::English},        {"en_GB", SystemLanguage::English},
      {"de", SystemLanguage::German},         {"ko-KR", SystemLanguage::Korean},
      {"fr", SystemLanguage::French},         {"es-419", SystemLanguage::Spanish},
      {"zh-Hant", SystemLanguage::ChineseTraditional}, {"zh-TW", SystemLanguage::ChineseTraditional},
      {"zh-Hant-HK", SystemLanguage::ChineseTraditional}, {"zh-Hans", SystemLanguage::Other},
      {"zh", SystemLanguage::Other},          {"other", SystemLanguage::Other},
      {"klingon", std::nullopt},              {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SystemLanguageFromCode(c.code), c.language) << c.code;

  // Each language's own code must read back as the same language, Other included, or a written
  // setting would change when loaded.
  for (auto l : {SystemLanguage::Japanese, SystemLanguage::English, SystemLanguage::German, SystemLanguage::Korean,
                 SystemLanguage::French, SystemLanguage::Spanish, SystemLanguage::ChineseTraditional,
                 SystemLanguage::Other})
    EXPECT_EQ(SystemLanguageFromCode(SystemLanguageCode(l)), l) << SystemLanguageCode(l);
}

// The leading :: is needed: inside zt::platform a plain "testing" finds zt::testing, the namespace
// of TempDir, and not GoogleTest's.
class DeviceSettings : public ::testing::Test {
 protected:
  fs::path File() const { return dir_.path() / "device.json"; }

  testing::TempDir dir_;
  engine::Log log_{"test"};
  // Declared after log_ because it is constructed from it; members are built in this order and
  // destroyed in reverse.
  engine::LogCapture capture_{log_};
};

TEST_F(DeviceSettings, AFreshProfileGetsAnIdentifierItKeeps) {
  const DeviceInfo first = LoadDeviceInfo(dir_.path(), "android", log_);
  EXPECT_EQ(first.model, "Pixel 7");
  EXPECT_GE(first.uniqueIdentifier.size(), 15u);  // long enough for "A" + 14 characters
  EXPECT_NE(ReadFile(File()).find(first.uniqueIdentifier), std::string::npos);

  // The second load must take the identifier from the file written by the first. Another directory
  // must get a different one, so it cannot be derived from the device kind alone.
  EXPECT_EQ(LoadDeviceInfo(dir_.path(), "android", log_).uniqueIdentifier, first.uniqueIdentifier);
  testing::TempDir other;
  EXPECT_NE(LoadDeviceInfo(other.path(), "android", log_).uniqueIdentifier, first.uniqueIdentifier);
}

TEST_F(DeviceSettings, FieldsOverrideThePresetAndTheIdentifierIsAddedToThem) {
  WriteFile(File(), R"({"device": "ipad", "systemLanguage": "ja", "model": "iPad13,4",
                        "reachability": "NotReachable", "appVersion": "2.3.1",
                        "screenWidth": 2048, "screenHeight": 2732})");
  // With an empty kind the file's "device" chooses the preset, and the other fields are then laid
  // over it.
  const DeviceInfo d = LoadDeviceInfo(dir_.path(), "", log_);
  EXPECT_EQ(d.platform, PlatformKind::IPhone);  // from the "ipad" preset
  EXPECT_EQ(d.model, "iPad13,4");
  EXPECT_EQ(d.systemLanguage, SystemLanguage::Japanese);
  EXPECT_EQ(d.reachability, Reachability::NotReachable);
  EXPECT_EQ(d.appVersion, "2.3.1");
  EXPECT_EQ(d.screenWidth, 2048);
  EXPECT_EQ(d.screenHeight, 2732);
  EXPECT_EQ(d.safeArea.size.y, 2732.0f);  // a new screen without a safe area is all safe
  EXPECT_FALSE(d.uniqueIdentifier.empty());
  // Adding the identifier rewrites the file, and the fields that were already there must survive
  // that.
  const std::string kept = ReadFile(File());
  EXPECT_NE(kept.find("iPad13,4"), std::string::npos);
  EXPECT_NE(kept.find(d.uniqueIdentifier), std::string::npos);

  // The command line's kind wins over the file's "device"; the file's fields still apply.
  const DeviceInfo asAndroid = LoadDeviceInfo(dir_.path(), "android", log_);
  EXPECT_EQ(asAndroid.platform, PlatformKind::Android);
  EXPECT_EQ(asAndroid.model, "iPad13,4");
  EXPECT_EQ(asAndroid.uniqueIdentifier, d.uniqueIdentifier);
}

TEST_F(DeviceSettings, SafeAreaIsGivenFromItsBottomLeftCorner) {
  WriteFile(File(), R"({"uniqueIdentifier": "x", "safeArea": {"x": 0, "y": 100, "width": 1080, "height": 2200}})");
  const DeviceInfo d = LoadDeviceInfo(dir_.path(), "android", log_);
  // The corner form becomes centre and size: 0 + 1080 / 2 = 540 across and 100 + 2200 / 2 = 1200
  // up.
  EXPECT_EQ(d.safeArea.center.x, 540.0f);
  EXPECT_EQ(d.safeArea.center.y, 1200.0f);
  EXPECT_EQ(d.safeArea.size.y, 2200.0f);
}

TEST_F(DeviceSettings, BadFieldsAreLoggedAndSkipped) {
  // The fields fail in different ways: wrong type, negative size, unknown name, and an array in
  // place of an object. The valid identifier beside them must still be taken.
  WriteFile(File(), R"({"uniqueIdentifier": "id", "screenWidth": "wide", "screenHeight": -3,
                        "platform": "Windows", "systemLanguage": "xx", "safeArea": [1, 2], "model": 5})");
  const DeviceInfo d = LoadDeviceInfo(dir_.path(), "iphone-x", log_);
  const DeviceInfo preset = *DevicePreset("iphone-x");
  EXPECT_EQ(d.screenWidth, preset.screenWidth);
  EXPECT_EQ(d.screenHeight, preset.screenHeight);
  EXPECT_EQ(d.platform, preset.platform);
  EXPECT_EQ(d.model, preset.model);
  // The safe area keeps the preset's height too, since neither the refused screen size nor the
  // refused array may touch it.
  EXPECT_EQ(d.safeArea.size.y, preset.safeArea.size.y);
  EXPECT_EQ(d.uniqueIdentifier, "id");
  for (const char* field : {"screenWidth", "screenHeight", "platform", "systemLanguage", "safeArea", "model"})
    EXPECT_TRUE(capture_.Contains(std::string("\"") + field + "\" ignored")) << field;
}

TEST_F(DeviceSettings, TheTimeZoneIsAnOffsetWithinTheWorldsZones) {
  struct Case {
    const char* member;  // the "utcOffsetMinutes" member as written, or nothing
    std::optional<int> expected;
  };
  // The accepted range is -720 to 840 with both ends included, so -721 and 841 are the first
  // values outside it. The last number is the largest unsigned 64-bit value; narrowed carelessly
  // it would become -1, which lies inside the range.
  for (const Case& c : {Case{nullptr, std::nullopt}, Case{"540", 540}, Case{"-300", -300}, Case{"-720", -720},
                        Case{"840", 840}, Case{"0", 0}, Case{"841", std::nullopt}, Case{"-721", std::nullopt},
                        Case{"\"540\"", std::nullopt}, Case{"5.5", std::nullopt},
                        Case{"18446744073709551615", std::nullopt}}) {
    SCOPED_TRACE(c.member ? c.member : "absent");
    const std::string member = c.member ? std::string(R"(, "utcOffsetMinutes": )") + c.member : "";
    WriteFile(File(), R"({"uniqueIdentifier": "id")" + member + "}");
    // A capture for each case keeps the check below tied to the lines of its own load.
    engine::LogCapture lines(log_);
    EXPECT_EQ(LoadDeviceInfo(dir_.path(), "iphone-x", log_).utcOffsetMinutes, c.expected);
    // A missing member is normal and logs nothing; the message is due only when a member was given
    // and refused.
    EXPECT_EQ(lines.Contains("\"utcOffsetMinutes\" ignored"), c.member && !c.expected);
  }
}

TEST_F(DeviceSettings, MalformedJsonGivesThePresetAndLeavesTheFileAlone) {
  // One text is cut off, one is valid JSON but an array, and one is no JSON.
  for (const char* text : {"{\"model\": \"x\",", "[1, 2]", "not json at all"}) {
    SCOPED_TRACE(text);
    WriteFile(File(), text);
    const DeviceInfo d = LoadDeviceInfo(dir_.path(), "iphone-x", log_);
    EXPECT_EQ(d.model, "iPhone10,3");
    EXPECT_EQ(d.screenHeight, 2436);
    // No identifier is made up here, because keeping it would mean overwriting a file the user may
    // want to repair.
    EXPECT_TRUE(d.uniqueIdentifier.empty());
    EXPECT_TRUE(capture_.Contains("is not a JSON object"));
    EXPECT_EQ(ReadFile(File()), text);
  }
}

TEST_F(DeviceSettings, AnEmptyIdentifierStandsForADeviceThatGivesNone) {
  WriteFile(File(), R"({"uniqueIdentifier": ""})");
  EXPECT_TRUE(LoadDeviceInfo(dir_.path(), "android", log_).uniqueIdentifier.empty());
  // A present but empty identifier counts as given: unlike a missing one it is not replaced, and
  // the file stays as it was.
  EXPECT_EQ(ReadFile(File()), R"({"uniqueIdentifier": ""})");
}

TEST_F(DeviceSettings, AnUnknownKindFallsBackToDesktop) {
  // No device.json exists here, so the model can only come from the fallback preset.
  const DeviceInfo d = LoadDeviceInfo(dir_.path(), "toaster", log_);
  EXPECT_EQ(d.model, "desktop");
  EXPECT_TRUE(capture_.Contains("unknown device kind \"toaster\""));
}

}  // namespace
}  // namespace zt::platform
