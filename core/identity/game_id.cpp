#include "core/identity/game_id.h"

#include "core/config/build_settings.h"
#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/game_object.h"
#include "engine/runtime.h"

namespace zt::core {

namespace {

constexpr std::string_view kTrue = "true";
constexpr std::string_view kFalse = "false";

// Keychain flags are text; an absent entry is not set.
bool KeychainFlag(const platform::Stores& stores, const keys::KeychainKey& key) {
  const auto value = keys::Read(stores, key);
  return value && *value == kTrue;
}

}  // namespace

GameId& GameId::Instance(engine::Runtime& runtime) {
  if (GameId* existing = runtime.instances().Get<GameId>()) return *existing;
  engine::GameObject& go = runtime.CreateObject(std::string(kInstanceObjectName));
  runtime.DontDestroyOnLoad(go);
  GameId* created = go.AddComponent<GameId>();
  // Awake registers it, but waits while a scene is being built: register now so a second
  // call in the same build finds this one.
  if (!runtime.instances().Get<GameId>()) runtime.instances().Register<GameId>(created);
  return *created;
}

void GameId::Awake() {
  engine::Runtime& rt = runtime();
  if (!rt.instances().Get<GameId>()) rt.instances().Register<GameId>(this);
  // The keychain identifier is made on every platform, though only iPhone/iPad uses it.
  GetKeychainRandomUserId();
  mymrxid = GetAndGenerateUserId();
}

void GameId::OnDestroy() { runtime().instances().Unregister<GameId>(this); }

platform::Stores& GameId::stores() const { return StoresOf(runtime()); }

bool GameId::IsIOSBuild() const { return DeviceOf(runtime()).platform == platform::PlatformKind::IPhone; }

bool GameId::BanCheckStopped() const { return QZMrxConfig::Instance(runtime()).stopBanCheck; }

std::string GameId::RandomId(int length) const { return QZCommonAction::Instance(runtime()).GenerateRandomStr_v2(length); }

std::string GameId::GetAndGenerateUserId() {
  platform::Stores& s = stores();
  if (IsIOSBuild()) {
    // The store decides, not the cache: a restore or a data wipe since Awake must count, or
    // two instances would name the player differently.
    std::string id = keys::Read(s, keys::mrxid);
    if (id.empty()) {
      id = RandomId(kUserIdLength);
      keys::Write(s, keys::mrxid, id);
      s.obscured->Save();
    }
    mymrxid = id;
    return id;
  }
  std::string id = keys::Read(s, keys::userid);
  if (!id.empty()) return id;
  id = std::string(kUserIdPrefix) + DeviceIdentifier().substr(0, kDeviceIdPrefixLength);
  keys::Write(s, keys::userid, id);
  s.obscured->Save();
  return id;
}

std::string GameId::DeviceIdentifier() {
  platform::Stores& s = stores();
  std::string id = keys::Read(s, keys::uuid);
  if (!id.empty()) return id;
  id = DeviceOf(runtime()).uniqueIdentifier;
  if (id.size() < kShortestUsableDeviceId) {
    runtime().log().Debug("GameId: the device gives no usable identifier; using a random one");
    id = RandomId(kFallbackDeviceIdLength);
  }
  keys::Write(s, keys::uuid, id);  // saved with "userid" by the caller
  return id;
}

// Setting only creates when the keychain holds none, so reading is setting.
std::string GameId::GetKeychainRandomUserId() { return SetKeychainRandomUserId(); }

std::string GameId::SetKeychainRandomUserId() {
  platform::Stores& s = stores();
  if (auto id = keys::Read(s, keys::keychain::keychainmrxid); id && !id->empty()) return *id;
  std::string id = RandomId(kUserIdLength);
  keys::Write(s, keys::keychain::keychainmrxid, id);
  return id;
}

std::string GameId::GetIDForBanAndNameBan() {
  return IsIOSBuild() ? GetKeychainRandomUserId() : GetAndGenerateUserId();
}

bool GameId::IsExempt(std::string_view userId) const {
  return BuildSettings::Lists(BuildSettingsOf(runtime()).exemptUserIds, userId);
}

void GameId::ChangeToBanned_renew() { WriteBanned(true); }

// Cancelling also clears the flag an earlier version left, which only a cancel may touch.
void GameId::CancelBanned() { WriteBanned(false); }

void GameId::WriteBanned(bool banned) {
  platform::Stores& s = stores();
  if (IsIOSBuild()) {
    if (!banned) {
      keys::Write(s, keys::keychain::ban, kFalse);
      keys::Write(s, keys::bantrue, false);
    }
    keys::Write(s, keys::keychain::banmrx, banned ? kTrue : kFalse);
    keys::Write(s, keys::bantrue_mrx, banned);
  }
  keys::Write(s, keys::ban, banned);
  s.obscured->Save();
}

void GameId::ChangeToNameBanned() { WriteNameBanned(true); }

void GameId::CancelNameBanned() { WriteNameBanned(false); }

void GameId::WriteNameBanned(bool banned) {
  platform::Stores& s = stores();
  if (IsIOSBuild()) {
    keys::Write(s, keys::usernameban, banned);
    keys::Write(s, keys::keychain::usernameban, banned ? kTrue : kFalse);
  } else {
    keys::Write(s, keys::nameban, banned);
  }
  s.obscured->Save();
}

bool GameId::isBanned_renew() const {
  if (BanCheckStopped()) return false;
  const platform::Stores& s = stores();
  if (IsIOSBuild()) return keys::Read(s, keys::bantrue_mrx) || KeychainFlag(s, keys::keychain::banmrx);
  return keys::Read(s, keys::ban);
}

bool GameId::isNameBanned() const {
  if (BanCheckStopped()) return false;
  const platform::Stores& s = stores();
  if (IsIOSBuild()) return keys::Read(s, keys::usernameban) || KeychainFlag(s, keys::keychain::usernameban);
  return keys::Read(s, keys::nameban);
}

platform::ObscuredStoreOptions GameId::ObscuredStoreOptions() {
  platform::ObscuredStoreOptions options;
  for (const auto& flag : {keys::ban, keys::bantrue_mrx, keys::nameban, keys::usernameban, keys::check_reset_ban})
    options.failClosed.push_back({std::string(flag.name), true});
  return options;
}

bool GameId::isBanned_past() const {
  const platform::Stores& s = stores();
  if (IsIOSBuild()) return keys::Read(s, keys::bantrue) || KeychainFlag(s, keys::keychain::ban);
  return keys::Read(s, keys::ban);
}

}  // namespace zt::core
