/*
 * Runs QZCommonAction against simulated phones and compares its answers with tables of expected
 * values. Each test builds a runtime with MakePhone, takes the instance that belongs to it, and
 * then asks about screen shape, haptics, icon names, random strings or links. The device
 * description, key stores, interface language and services hang off that runtime, so a test steers
 * an answer by changing one of them and asking again. Table tests build a new runtime for each
 * row, which keeps one row's state out of the next. The runtime has to outlive the references
 * taken from it.
 */
#include "core/config/qz_common_action.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "core/config/build_settings.h"
#include "core/config/qz_config.h"
#include "core/keys/key_index.h"
#include "core/localisation/localize_manager.h"
#include "device_fixture.h"
#include "platform/links.h"

namespace zt::core {
namespace {

using platform::HapticKind;
using platform::PlatformKind;
using platform::SystemLanguage;
using testing::DeviceSpec;
using testing::MakePhone;

// ---- device shape ------------------------------------------------------------------

struct ShapeCase {
  // Printed when a check fails, since the loop reports the same source line for each row.
  const char* what;
  // Fields a row leaves out keep the defaults of DeviceSpec, which describe an iPhone.
  DeviceSpec device;
  // Four expected answers follow, for iphonex(), isTablet(), isIPhoneMini() and
  // IsIphoneDynamicIsland(). The rows are positional, so reordering these fields would silently
  // change their meaning.
  bool notch;
  bool tablet;
  bool mini;
  bool island;
};

// The rows pin how size, model and safe area combine. A phone held sideways counts as a tablet:
// 1125 / 2436 is about 0.46, far below a portrait phone's ratio. For an unlisted size the safe
// area decides: 2600 - 2480 leaves 120 pixels and means a notch, while the 40 pixels of a status
// bar (1334 - 1294) do not. An iPad never gets a notch or island in these rows, even on a phone's
// listed size.
TEST(QZCommonActionShape, NotchTabletMiniAndIslandTables) {
  const ShapeCase cases[] = {
      {"iPhone X portrait", {.model = "iPhone10,3", .width = 1125, .height = 2436}, true, false, false, false},
      {"iPhone X landscape", {.model = "iPhone10,3", .width = 2436, .height = 1125}, true, true, false, false},
      {"iPhone 12 portrait", {.model = "iPhone13,2", .width = 1170, .height = 2532}, true, false, false, false},
      // 2532 x 1170 is missing from the size list: its full-screen safe area says no notch.
      {"iPhone 12 landscape, full safe area", {.model = "iPhone13,2", .width = 2532, .height = 1170}, false, true, false, false},
      {"iPhone 12 landscape, inset safe area",
       {.model = "iPhone13,2", .width = 2532, .height = 1170, .safeAreaHeight = 1107}, true, true, false, false},
      {"iPhone 12 mini", {.model = "iPhone13,1", .width = 1080, .height = 2340}, true, false, true, false},
      {"iPhone 13 mini at 2338", {.model = "iPhone14,4", .width = 1080, .height = 2338, .safeAreaHeight = 2338},
       false, false, true, false},
      {"iPhone 14 Pro", {.model = "iPhone15,2", .width = 1179, .height = 2556}, true, false, false, true},
      {"iPhone 14 Pro Max landscape", {.model = "iPhone15,3", .width = 2796, .height = 1290}, true, true, false, true},
      {"iPhone 8, status bar of 40", {.model = "iPhone10,1", .width = 750, .height = 1334, .safeAreaHeight = 1294},
       false, false, false, false},
      {"iPhone 8, status bar of 20", {.model = "iPhone10,1", .width = 750, .height = 1334, .safeAreaHeight = 1314},
       false, false, false, false},
      {"unlisted phone with a cutout", {.model = "iPhone99,1", .width = 1200, .height = 2600, .safeAreaHeight = 2480},
       true, false, false, false},
      {"iPad on a listed size", {.model = "iPad13,1", .width = 1125, .height = 2436}, false, true, false, false},
      {"iPad with an island size", {.model = "iPad13,1", .width = 1179, .height = 2556}, false, true, false, false},
      {"iPad with an inset safe area", {.model = "iPad8,1", .width = 1668, .height = 2388, .safeAreaHeight = 2300},
       false, true, false, false},
      {"4:3 screen, any model", {.model = "iPhone13,2", .width = 1536, .height = 2048}, false, true, false, false},
      {"Android mini size", {.platform = PlatformKind::Android, .model = "Pixel 5", .width = 1080, .height = 2340},
       true, false, false, false},
      {"Android island size", {.platform = PlatformKind::Android, .model = "Pixel X", .width = 1179, .height = 2556},
       true, false, false, true},
  };
  for (const ShapeCase& c : cases) {
    // Held in a local for the whole iteration, because the reference below points into this
    // runtime.
    auto rt = MakePhone(c.device);
    const QZCommonAction& common = QZCommonAction::Instance(*rt);
    EXPECT_EQ(common.iphonex(), c.notch) << c.what;
    EXPECT_EQ(common.isTablet(), c.tablet) << c.what;
    EXPECT_EQ(common.isIPhoneMini(), c.mini) << c.what;
    EXPECT_EQ(common.IsIphoneDynamicIsland(), c.island) << c.what;
  }
}

// The ratio is taken from pixels: 2532 / 1170 gives 2.164 and 2048 / 1536 gives 1.333.
TEST(QZCommonActionShape, RatioIsHeightOverWidth) {
  auto rt = MakePhone({.width = 1170, .height = 2532});
  EXPECT_NEAR(QZCommonAction::Instance(*rt).GetScreenTateYokoRation(), 2.164f, 0.001f);
  // Changes the live device instead of building a new phone, so the second check also shows that
  // the ratio is not remembered from the first call.
  DeviceOf(*rt).screenWidth = 1536;
  DeviceOf(*rt).screenHeight = 2048;
  EXPECT_NEAR(QZCommonAction::Instance(*rt).GetScreenTateYokoRation(), 1.333f, 0.001f);
}

// The OS string follows the platform and not the model, so iPod and iPad rows still expect "iOS".
// The Megacool answer does depend on the model, but the Android and Other rows both expect it to
// be on.
TEST(QZCommonActionShape, PlatformStringAndMegacool) {
  const struct {
    DeviceSpec device;
    const char* os;
    bool megacool;
  } cases[] = {
      {{.platform = PlatformKind::IPhone, .model = "iPhone13,2"}, "iOS", true},
      {{.platform = PlatformKind::IPhone, .model = "iPhone5,2"}, "iOS", false},
      {{.platform = PlatformKind::IPhone, .model = "iPod9,1"}, "iOS", false},
      {{.platform = PlatformKind::IPhone, .model = "iPad3,1", .width = 768, .height = 1024}, "iOS", false},
      {{.platform = PlatformKind::IPhone, .model = "iPhone4,1", .width = 640, .height = 960}, "iOS", false},
      {{.platform = PlatformKind::Android, .model = "Pixel 7"}, "Android", true},
      {{.platform = PlatformKind::Other, .model = "desktop"}, "other", true},
  };
  for (const auto& c : cases) {
    auto rt = MakePhone(c.device);
    EXPECT_EQ(QZCommonAction::Instance(*rt).GetOSString(), c.os) << c.device.model;
    // This check takes the device description directly and needs no QZCommonAction instance.
    EXPECT_EQ(QZConfig::Config::IsEnabledMegacool(DeviceOf(*rt)), c.megacool) << c.device.model;
  }
}

// ---- haptics -----------------------------------------------------------------------

TEST(QZCommonActionHaptics, OnlyOnIPhoneAndOnlyWhileSwitchedOn) {
  auto iphone = MakePhone();
  QZCommonAction& common = QZCommonAction::Instance(*iphone);
  platform::RecordingHaptics* recorded = RecordingHapticsOf(*iphone);
  // Stops the test here if the runtime has no recording haptics, because the next line
  // dereferences the pointer.
  ASSERT_NE(recorded, nullptr);
  const platform::RecordingHaptics& haptics = *recorded;

  // 0 and 6 are the two ends of the accepted range, and the recorder keeps them in call order.
  common.HapticAction(0);
  common.HapticAction(6);
  EXPECT_EQ(haptics.triggered(), (std::vector{HapticKind::SelectionChange, HapticKind::Failure}))
      << "on by default";
  // One step past either end, 7 and -1, must add nothing, so the count stays at the two earlier
  // entries.
  common.HapticAction(7);
  common.HapticAction(-1);
  EXPECT_EQ(haptics.triggered().size(), 2u) << "unknown kinds are ignored";

  // The switch is read from the store on each call. The same instance obeys it at once, and kind
  // 1, which lies inside the range, is dropped.
  keys::Write(StoresOf(*iphone), keys::isUseHaptic, 0);
  common.HapticAction(1);
  EXPECT_EQ(haptics.triggered().size(), 2u);

  auto android = MakePhone({.platform = PlatformKind::Android, .model = "Pixel 7"});
  QZCommonAction::Instance(*android).HapticAction(1);
  platform::RecordingHaptics* androidHaptics = RecordingHapticsOf(*android);
  // The Android phone has a recorder as well, so an empty list means that HapticAction held the
  // call back and not that nobody was recording.
  ASSERT_NE(androidHaptics, nullptr);
  EXPECT_TRUE(androidHaptics->triggered().empty());
}

// ---- language checks and icon names -------------------------------------------------

TEST(QZCommonActionLanguage, SystemLanguageChecksIgnoreTheInterfaceLanguage) {
  // System and interface language are set to different values on purpose. With both on Korean, the
  // test could not tell which one the checks read.
  auto rt = MakePhone({.language = SystemLanguage::Korean});
  LocalizeManager::Instance(*rt).language = MRXLanguage::Japanese;
  const QZCommonAction& common = QZCommonAction::Instance(*rt);
  EXPECT_TRUE(common.IsKorean());
  EXPECT_FALSE(common.IsJapanese());
}

// The two languages are separate inputs because the icon number decides which of them is
// consulted.
struct IconCase {
  int icon;
  MRXLanguage interfaceLanguage;
  SystemLanguage system;
  const char* name;
};

// Up to icon 16 only the interface language matters: icon 1 with a German interface on a Japanese
// system is "Nilpferd". From 17 on the system language takes part, so icon 17 with a Japanese
// interface on an English system stays "Leopard". A German system alone does not select the German
// name, as icon 20 shows with "Kangaroo". Numbers outside 0 to 20 give "No name".
TEST(QZCommonActionIconNames, InterfaceLanguageUpTo16SystemLanguageFrom17) {
  using L = MRXLanguage;
  using S = SystemLanguage;
  const IconCase cases[] = {
      {0, L::English, S::English, "Giraffe"},
      {0, L::Deutsch, S::English, "Giraffe"},
      {1, L::Deutsch, S::Japanese, "Nilpferd"},
      {4, L::Korean, S::English, "북극곰"},
      {8, L::Japanese, S::English, "ウミガメ"},
      {11, L::French, S::Japanese, "Lion"},
      {16, L::Japanese, S::English, "ウマ"},
      {16, L::Spanish, S::Korean, "Horse"},
      // 17 and 18: Korean system wins; Japanese system unless the interface is German.
      {17, L::Japanese, S::English, "Leopard"},
      {17, L::English, S::Japanese, "ヒョウ"},
      {17, L::Deutsch, S::Japanese, "Leopard"},
      {17, L::Korean, S::English, "Leopard"},
      {18, L::English, S::Korean, "고릴라"},
      {18, L::Deutsch, S::Korean, "고릴라"},
      // 19 and 20: Korean system, then a German interface, then a Japanese system.
      {19, L::Deutsch, S::Japanese, "Schuhschnabel"},
      {19, L::Deutsch, S::Korean, "넓적부리황새"},
      {19, L::Japanese, S::Japanese, "ハシビロコウ"},
      {20, L::Japanese, S::English, "Kangaroo"},
      {20, L::English, S::German, "Kangaroo"},
      {20, L::Deutsch, S::English, "Känguru"},
      {21, L::Japanese, S::Japanese, "No name"},
      {-1, L::English, S::English, "No name"},
  };
  for (const IconCase& c : cases) {
    auto rt = MakePhone({.language = c.system});
    // MakePhone is given only the system language, so the interface language is set on this
    // runtime's manager before the name is asked for.
    LocalizeManager::Instance(*rt).language = c.interfaceLanguage;
    EXPECT_EQ(QZCommonAction::Instance(*rt).ReturnPlayerAnimalNameFromIconNumber(c.icon), c.name)
        << "icon " << c.icon << ", interface " << static_cast<int>(c.interfaceLanguage) << ", system "
        << static_cast<int>(c.system);
  }
}

// ---- random strings ----------------------------------------------------------------

void ExpectDrawnFrom(const std::string& s, std::string_view alphabet, size_t length) {
  // Both checks are non-fatal, so a wrong length still lets the loop name each foreign character.
  // An empty string passes when the expected length is 0.
  EXPECT_EQ(s.size(), length);
  for (char ch : s) EXPECT_NE(alphabet.find(ch), std::string_view::npos) << "'" << ch << "' in " << s;
}

// The 57 characters match the 62 ASCII letters and digits less the five that are banned below.
TEST(QZCommonActionRandom, AlphabetsAndLengths) {
  EXPECT_EQ(QZCommonAction::passwordChars.size(), 57u);
  EXPECT_EQ(QZCommonAction::passwordChars_simple.size(), 26u);
  for (char banned : std::string_view("0loIO"))
    EXPECT_EQ(QZCommonAction::passwordChars.find(banned), std::string_view::npos) << banned;

  auto rt = MakePhone();
  QZCommonAction& common = QZCommonAction::Instance(*rt);
  std::set<char> seenFull, seenSimple;
  // 200 rounds give 3000 full and 1200 simple characters, roughly 50 per letter of each alphabet
  // if the draws are even. A letter missing from the sets then points to an unreachable index, not
  // to bad luck.
  for (int i = 0; i < 200; ++i) {
    const std::string full = common.GenerateRandomStr_v2(15);
    const std::string simple = common.GenerateRandomStr_Simple(6);
    ExpectDrawnFrom(full, QZCommonAction::passwordChars, 15);
    ExpectDrawnFrom(simple, QZCommonAction::passwordChars_simple, 6);
    seenFull.insert(full.begin(), full.end());
    seenSimple.insert(simple.begin(), simple.end());
  }
  EXPECT_EQ(seenFull.size(), 57u) << "every character is reachable";
  EXPECT_EQ(seenSimple.size(), 26u);
  ExpectDrawnFrom(common.GenerateRandomStr(10), QZCommonAction::passwordChars, 10);
  // Zero and negative lengths both end in an empty string and not in an error.
  EXPECT_EQ(common.GenerateRandomStr(0), "");
  EXPECT_EQ(common.GenerateRandomStr_v2(-3), "");
}

TEST(QZCommonActionRandom, V2AndSimpleDrawFromTheSharedGeneratorTheClockOneDoesNot) {
  // The third argument is the seed. Two phones with the same seed must hand out the same sequence.
  auto a = MakePhone({}, {}, "same");
  auto b = MakePhone({}, {}, "same");
  EXPECT_EQ(QZCommonAction::Instance(*a).GenerateRandomStr_v2(16), QZCommonAction::Instance(*b).GenerateRandomStr_v2(16))
      << "equal seeds give equal shared draws";
  // Both phones have used up the same 16-character draw by now, so their next six simple
  // characters are expected to match too.
  const std::string before = QZCommonAction::Instance(*a).GenerateRandomStr_Simple(6);
  QZCommonAction::Instance(*a).GenerateRandomStr(40);
  EXPECT_EQ(QZCommonAction::Instance(*b).GenerateRandomStr_Simple(6), before)
      << "the clock-seeded draw leaves the shared generator alone";
}

// ---- links and restore values ------------------------------------------------------

TEST(QZCommonActionLinks, OpensTheConfiguredPagesAndTheStoreOfThePlatform) {
  // Four different addresses, so that a mixed-up link shows in the recorded list.
  BuildSettings settings;
  settings.privacyPolicyUrl = "https://p.example";
  settings.appStoreUrl = "https://ios.example";
  settings.playStoreUrl = "https://android.example";
  settings.socialPageUrl = "https://social.example";
  const struct {
    PlatformKind platform;
    std::vector<std::string> opened;
  } cases[] = {
      {PlatformKind::IPhone, {"https://p.example", "https://ios.example", "https://social.example"}},
      {PlatformKind::Android, {"https://p.example", "https://android.example", "https://social.example"}},
      {PlatformKind::Other, {"https://p.example", "https://social.example"}},
  };
  for (const auto& c : cases) {
    auto rt = MakePhone({.platform = c.platform});
    SetBuildSettings(*rt, settings);
    auto links = std::make_shared<platform::RecordingLinks>();
    // The test keeps its own shared pointer to the recorder so that it can read the opened
    // addresses afterwards.
    rt->services().Set<platform::Links>(links);
    QZCommonAction& common = QZCommonAction::Instance(*rt);
    common.OpenPrivacyPolicy();
    common.OpenStorePage();
    common.OpenMyTwitter();
    // Comparing the whole list checks order and count as well. On PlatformKind::Other the store
    // call adds nothing, which leaves two entries instead of three.
    EXPECT_EQ(links->opened(), c.opened) << static_cast<int>(c.platform);
  }
}

TEST(QZCommonActionLinks, WithoutAnAdapterTheAddressIsLogged) {
  auto rt = MakePhone();
  // The level has to let Info lines through, or the capture could miss the address.
  rt->log().SetLevel(engine::LogLevel::Info);
  rt->log().SetSink({});
  engine::LogCapture lines(rt->log());
  QZCommonAction::Instance(*rt).OpenPrivacyPolicy();
  EXPECT_TRUE(lines.Contains(BuildSettingsOf(*rt).privacyPolicyUrl));
}

// The end time must come from the runtime's clock and not from the machine's, so the clock is
// pinned to a fixed moment and compared exactly.
TEST(QZCommonAction, RestoreTimeStartsAtCreation) {
  const auto start = std::chrono::system_clock::from_time_t(1700000000);
  auto rt = MakePhone({}, std::make_shared<engine::ManualWallClock>(start, false));
  QZCommonAction& common = QZCommonAction::Instance(*rt);
  EXPECT_EQ(common.gameObject().name(), "QZCommonAction");
  EXPECT_EQ(common.hikitsugiEndDatatime, start);
  EXPECT_EQ(common.hikitsugiRandomString, "");
  EXPECT_FALSE(common.isLeaderboardBan());
  // Written after the instance exists and after a first answer of false, so the ban has to be read
  // from the store at each call.
  keys::Write(StoresOf(*rt), keys::leaderboard_ban, true);
  EXPECT_TRUE(common.isLeaderboardBan());
}

}  // namespace
}  // namespace zt::core
