/*
 * Answers device questions from the runtime's DeviceInfo record, triggers haptics, draws random
 * strings and opens links. The shape checks compare raw pixel sizes and the model string, so they
 * give the same answer for as long as that record is unchanged. User settings such as the haptic
 * switch are read from the stores at the time of the call, not cached. The link openers take their
 * addresses from the build settings and meet in OpenLink, which finds or registers the link
 * adapter.
 */
#include "core/config/qz_common_action.h"

#include <array>
#include <cmath>
#include <memory>

#include "core/config/build_settings.h"
#include "core/config/icon_animal_names.h"
#include "core/keys/key_index.h"
#include "core/localisation/localize_manager.h"
#include "core/services.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "platform/links.h"

namespace zt::core {

namespace {

using platform::PlatformKind;

// Screens of notched phones, width x height, both orientations where the phone reports both.
constexpr std::array<std::array<int, 2>, 15> kNotchScreens{{
    {2436, 1125}, {1125, 2436}, {1242, 2688}, {2688, 1242}, {828, 1792}, {1792, 828}, {1170, 2532},
    {1284, 2778}, {2778, 1284}, {1080, 2340}, {2340, 1080}, {1179, 2556}, {2556, 1179}, {1290, 2796},
    {2796, 1290},
}};

// Status-bar insets that do not count as a notch.
constexpr std::array<float, 3> kPlainSafeAreaInsets{0.0f, 20.0f, 40.0f};

// These four rows also stand in kNotchScreens, so a screen that matches here passes iphonex() as
// well; a new row belongs in both tables.
constexpr std::array<std::array<int, 2>, 4> kDynamicIslandScreens{{
    {1179, 2556}, {2556, 1179}, {1290, 2796}, {2796, 1290},
}};

// Compared with height over width: 2048 / 1536 = 1.33 counts as a tablet, 1920 / 1080 = 1.78 does
// not.
constexpr float kTabletRatioBelow = 1.55f;

// Width and height must both match exactly and are not swapped, so a size seen in both
// orientations needs two rows.
template <size_t N>
bool ScreenIn(const std::array<std::array<int, 2>, N>& table, int width, int height) {
  for (const auto& size : table)
    if (size[0] == width && size[1] == height) return true;
  return false;
}

// Each character is an independent draw, so repeats are possible. The indexing relies on Range
// leaving out its upper bound, the alphabet's size.
std::string RandomString(engine::Random& random, std::string_view alphabet, int length) {
  std::string out;
  // Must come before the cast below: a length of -1 would become a huge size_t in reserve.
  if (length <= 0) return out;
  out.reserve(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i)
    out.push_back(alphabet[static_cast<size_t>(random.Range(0, static_cast<int>(alphabet.size())))]);
  return out;
}

bool ModelIsIPad(const platform::DeviceInfo& device) { return device.model.find("iPad") != std::string::npos; }

}  // namespace

void QZCommonAction::OnInstanceAwake() { hikitsugiEndDatatime = runtime().wallClock().Now(); }

const platform::DeviceInfo& QZCommonAction::device() const { return DeviceOf(runtime()); }

void QZCommonAction::HapticAction(int hapticType) {
  // The number is checked before the cast so that only declared kinds reach the overload below;
  // Failure has the highest number, 6, so 7 or -1 is logged and dropped.
  if (hapticType < 0 || hapticType > static_cast<int>(platform::HapticKind::Failure)) {
    runtime().log().Debug("HapticAction: unknown haptic kind " + std::to_string(hapticType));
    return;
  }
  HapticAction(static_cast<platform::HapticKind>(hapticType));
}

void QZCommonAction::HapticAction(platform::HapticKind kind) {
  if (device().platform != PlatformKind::IPhone) return;
  // Read on each call, so a changed setting applies to the very next haptic.
  if (keys::Read(StoresOf(runtime()), keys::isUseHaptic) != 1) return;
  HapticsOf(runtime()).Trigger(kind);
}

std::string QZCommonAction::GetOSString() const {
  switch (device().platform) {
    case PlatformKind::IPhone: return "iOS";
    case PlatformKind::Android: return "Android";
    case PlatformKind::Other: break;
  }
  return "other";
}

float QZCommonAction::GetScreenTateYokoRation() const {
  const auto& d = device();
  // A missing screen size yields 0 instead of a division by zero.
  if (d.screenWidth <= 0) return 0.0f;
  return static_cast<float>(d.screenHeight) / static_cast<float>(d.screenWidth);
}

bool QZCommonAction::isIPad() const { return ModelIsIPad(device()); }

bool QZCommonAction::isTablet() const { return isIPad() || GetScreenTateYokoRation() < kTabletRatioBelow; }

// The iPad test comes first because a later step could otherwise accept one. A listed screen size
// settles the answer next; for the rest, the safe area's height decides. With a screen 1334 high
// and a safe area of 1314, the difference of 20 is a plain status bar and the result is false; a
// difference of 141 matches no plain inset and gives true. The platform is not tested, so Android
// devices go through the same steps.
bool QZCommonAction::iphonex() const {
  const auto& d = device();
  if (ModelIsIPad(d)) return false;
  if (ScreenIn(kNotchScreens, d.screenWidth, d.screenHeight)) return true;
  const float screenHeight = static_cast<float>(d.screenHeight);
  // The half-pixel tolerance absorbs rounding in the float safe area; an exact comparison could
  // miss a plain inset.
  for (float inset : kPlainSafeAreaInsets)
    if (std::fabs(d.safeArea.size.y - (screenHeight - inset)) < 0.5f) return false;
  return true;
}

bool QZCommonAction::isIPhoneMini() const {
  const auto& d = device();
  // The platform value IPhone covers iPads too, so the model string has to rule them out.
  if (d.platform != PlatformKind::IPhone || ModelIsIPad(d)) return false;
  return d.screenWidth == 1080 && (d.screenHeight == 2338 || d.screenHeight == 2340);
}

bool QZCommonAction::IsIphoneDynamicIsland() const {
  const auto& d = device();
  return !ModelIsIPad(d) && ScreenIn(kDynamicIslandScreens, d.screenWidth, d.screenHeight);
}

bool QZCommonAction::IsJapanese() const { return device().systemLanguage == platform::SystemLanguage::Japanese; }

bool QZCommonAction::IsKorean() const { return device().systemLanguage == platform::SystemLanguage::Korean; }

bool QZCommonAction::isLeaderboardBan() const { return keys::Read(StoresOf(runtime()), keys::leaderboard_ban); }

// The generator is local to the call, so the shared one does not advance and the result does not
// follow from the runtime's seed. The two variants below draw from the shared generator and
// therefore shift whatever is drawn from it afterwards.
std::string QZCommonAction::GenerateRandomStr(int length) const {
  engine::Random fresh = engine::ClockSeededRandom();
  return RandomString(fresh, passwordChars, length);
}

std::string QZCommonAction::GenerateRandomStr_v2(int length) const {
  return RandomString(runtime().random(), passwordChars, length);
}

std::string QZCommonAction::GenerateRandomStr_Simple(int length) const {
  return RandomString(runtime().random(), passwordChars_simple, length);
}

std::string QZCommonAction::ReturnPlayerAnimalNameFromIconNumber(int iconNumber) const {
  // The interface language can differ from the system language, and the name lookup receives both.
  const MRXLanguage language = LocalizeManager::Instance(runtime()).language;
  return std::string(IconAnimalName(iconNumber, language, device().systemLanguage));
}

void QZCommonAction::OpenPrivacyPolicy() { OpenLink(BuildSettingsOf(runtime()).privacyPolicyUrl); }

void QZCommonAction::OpenStorePage() {
  const BuildSettings& settings = BuildSettingsOf(runtime());
  switch (device().platform) {
    case PlatformKind::IPhone: OpenLink(settings.appStoreUrl); break;
    case PlatformKind::Android: OpenLink(settings.playStoreUrl); break;
    case PlatformKind::Other: break;
  }
}

void QZCommonAction::OpenMyTwitter() { OpenLink(BuildSettingsOf(runtime()).socialPageUrl); }

void QZCommonAction::OpenLink(const std::string& url) {
  engine::Runtime& rt = runtime();
  platform::Links* links = rt.services().Get<platform::Links>();
  // A runtime without a link adapter gets the recording one, which logs what it was asked.
  if (!links) links = &rt.services().Set<platform::Links>(std::make_shared<platform::RecordingLinks>(&rt.log()));
  links->Open(url);
}

}  // namespace zt::core
