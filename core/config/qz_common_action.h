// Helpers every scene uses: haptic feedback, the platform string, device-shape and system
// language checks, random strings for identifiers and backup passwords, icon-animal names,
// store and page links, and the values a restore carries to the next login.
#pragma once

#include <string>
#include <string_view>

#include "engine/singleton.h"
#include "engine/time.h"
#include "platform/device.h"
#include "platform/haptics.h"

namespace zt::core {

class QZCommonAction final : public engine::SingletonComponent<QZCommonAction> {
 public:
  static constexpr std::string_view kInstanceObjectName = "QZCommonAction";

  // No "0", "l", "o", "I" or "O": these strings are read and typed by people.
  static constexpr std::string_view passwordChars = "123456789abcdefghijkmnpqrstuvwxyzQWERTYUPLKJHGFDSAZXCVBNM";
  static constexpr std::string_view passwordChars_simple = "23456789WERTYPKJHGFDAXVBNM";

  bool successend = false;                   // the running or last match ended by a fall
  std::string hikitsugiRandomString;         // identifies the backup being made or restored
  std::string hikitsugiEndGeneratedStrings;  // comma-separated strings of restored backups
  engine::TimePoint hikitsugiEndDatatime{};  // when the last restore finished; creation time at first
  std::string deviceName;
  std::string deviceModel;

  // Kinds by number: 0 selection change, 1 light, 2 medium, 3 heavy impact, 4 success,
  // 5 warning, 6 failure. Only on iPhone/iPad and only while "isUseHaptic" is 1.
  void HapticAction(int hapticType);
  void HapticAction(platform::HapticKind kind);

  // "iOS", "Android" or "other".
  std::string GetOSString() const;
  // Screen height over width, in pixels.
  float GetScreenTateYokoRation() const;
  bool isIPad() const;
  bool isTablet() const;
  // A screen notch or a rounded safe area.
  bool iphonex() const;
  bool isIPhoneMini() const;
  bool IsIphoneDynamicIsland() const;
  // The device's system language, not the interface language.
  bool IsJapanese() const;
  bool IsKorean() const;
  bool isLeaderboardBan() const;

  // `length` characters drawn uniformly from passwordChars with a fresh clock-seeded generator.
  std::string GenerateRandomStr(int length) const;
  // The same alphabet from the runtime's shared generator.
  std::string GenerateRandomStr_v2(int length) const;
  // passwordChars_simple from the runtime's shared generator.
  std::string GenerateRandomStr_Simple(int length) const;

  // The localised name of a profile animal; "No name" for an unknown number.
  std::string ReturnPlayerAnimalNameFromIconNumber(int iconNumber) const;

  void OpenPrivacyPolicy();
  // The App Store page on iPhone/iPad, the Play Store page on Android, nothing elsewhere.
  void OpenStorePage();
  void OpenMyTwitter();

 protected:
  void OnInstanceAwake() override;

 private:
  const platform::DeviceInfo& device() const;
  void OpenLink(const std::string& url);
};

}  // namespace zt::core
