/*
 * Creates the app data directory and opens the stores on their files, or deletes that directory;
 * file system errors are logged.
 */
#include "platform/profile.h"

#include <system_error>

#include "engine/log.h"

namespace zt::platform {

namespace fs = std::filesystem;

SqliteStores Profile::OpenSqlite(engine::Log& log, const ObscuredStoreOptions& obscured) const {
  std::error_code ec;
  // Only a directory made here gets its permissions set; an existing one keeps its own.
  if (!fs::exists(appDataDir(), ec)) {
    fs::create_directories(appDataDir(), ec);
    // Only the player's own account reads the app data, as on a phone.
    if (!ec) fs::permissions(appDataDir(), fs::perms::owner_all, ec);
    if (ec) log.Error("profile: cannot create " + appDataDir().string() + ": " + ec.message());
  }
  return SqliteStores{
      std::make_shared<SqlitePreferenceStore>(preferencesFile(), log),
      std::make_shared<SqliteObscuredStore>(preferencesFile(), obscuredKeyFile(), log, obscured),
      std::make_shared<SqliteSaveFileStore>(saveFile(), log),
      std::make_shared<SqliteKeychain>(keychainFile(), log),
  };
}

bool Profile::DeleteAppData(engine::Log& log) const {
  std::error_code ec;
  // A directory that does not exist is no error, so a second call also returns true.
  fs::remove_all(appDataDir(), ec);
  if (ec) {
    log.Error("profile: cannot delete " + appDataDir().string() + ": " + ec.message());
    return false;
  }
  log.Info("profile: app data deleted from " + dir_.string());
  return true;
}

}  // namespace zt::platform
