// The player's identifiers and moderation flags: the user identifier (made up on first use),
// the device and keychain identifiers it comes from, and the ban and name-ban flags. It
// stores and answers only; fetching ban lists and deciding what a ban blocks live elsewhere.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "platform/stores/obscured_store.h"

namespace zt::engine {
class Runtime;
}

namespace zt::platform {
struct Stores;
}

namespace zt::core {

// Not a SingletonComponent: scenes carry their own copy on the object "GameId" next to the
// persistent one, and a copy never destroys itself. All copies read the same stores, so
// they agree on every answer.
class GameId final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "GameId";                  // the scene copy
  static constexpr std::string_view kInstanceObjectName = "GameIdInstance";  // made by Instance

  static constexpr int kUserIdLength = 15;          // "mrxid" and the keychain identifier
  static constexpr int kDeviceIdPrefixLength = 14;  // of the device identifier in "userid"
  static constexpr int kFallbackDeviceIdLength = 10;
  static constexpr size_t kShortestUsableDeviceId = 5;  // 4 characters or fewer are useless
  static constexpr std::string_view kUserIdPrefix = "A";

  // The user identifier, cached when the component awakes. On iPhone/iPad it is kept in step
  // with "mrxid", so a restore that writes the store is what every instance answers next.
  std::string mymrxid;

  // The registered instance; when none exists, a persistent object "GameIdInstance" with
  // the component.
  static GameId& Instance(engine::Runtime& runtime);

  void Awake() override;
  void OnDestroy() override;

  // iPhone/iPad: obscured "mrxid"; elsewhere obscured "userid" made from the device
  // identifier. Created (and saved) on first use.
  std::string GetAndGenerateUserId();
  std::string GetKeychainRandomUserId();
  std::string SetKeychainRandomUserId();
  // What ban lists name: the keychain identifier on iPhone/iPad, the user identifier elsewhere.
  std::string GetIDForBanAndNameBan();
  // The build's exempt list, which the entry gates let through offline or banned.
  bool IsExempt(std::string_view userId) const;

  void ChangeToBanned_renew();
  void ChangeToNameBanned();
  // Also clears the flag an earlier version left.
  void CancelBanned();
  void CancelNameBanned();
  // Both read false while QZMrxConfig.stopBanCheck is set; the flags stay as they are.
  bool isBanned_renew() const;
  bool isNameBanned() const;
  // Not hidden by stopBanCheck: the one-time reset of earlier bans reads it.
  bool isBanned_past() const;

  // How the device's obscured store must treat the ban flags: one that was tampered with or
  // has vanished reads as set, and the one-time reset as done (run again, it would clear the
  // ban that the flag still holds).
  static platform::ObscuredStoreOptions ObscuredStoreOptions();

 private:
  bool IsIOSBuild() const;
  bool BanCheckStopped() const;
  platform::Stores& stores() const;
  void WriteBanned(bool banned);
  void WriteNameBanned(bool banned);
  std::string DeviceIdentifier();
  std::string RandomId(int length) const;
};

}  // namespace zt::core
