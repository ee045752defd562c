// One device profile on disk: a directory holding the app's data (preferences, obscured
// values and their key, the save file), the keychain beside it and the device settings.
// Deleting the app data, as uninstalling does on a phone, leaves the keychain and device.
//
//   DIR/appdata/prefs.sqlite      preference store and obscured store (two tables)
//   DIR/appdata/obscured.key      the obscured store's key and index mark (0600)
//   DIR/appdata/savefile.sqlite   the save file (absent until something is saved)
//   DIR/keychain.sqlite           the keychain
//   DIR/device.json               device settings and identifier (platform/device.h)
#pragma once

#include <filesystem>
#include <memory>

#include "platform/stores/sqlite/sqlite_keychain.h"
#include "platform/stores/sqlite/sqlite_obscured_store.h"
#include "platform/stores/sqlite/sqlite_preference_store.h"
#include "platform/stores/sqlite/sqlite_save_file_store.h"
#include "platform/stores/stores.h"

namespace zt::engine {
class Log;
}

namespace zt::platform {

// The on-disk stores with their concrete types, for tools that list them.
struct SqliteStores {
  std::shared_ptr<SqlitePreferenceStore> prefs;
  std::shared_ptr<SqliteObscuredStore> obscured;
  std::shared_ptr<SqliteSaveFileStore> saveFile;
  std::shared_ptr<SqliteKeychain> keychain;

  Stores AsStores() const { return Stores{prefs, obscured, saveFile, keychain}; }
};

class Profile {
 public:
  explicit Profile(std::filesystem::path dir) : dir_(std::move(dir)) {}

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path appDataDir() const { return dir_ / "appdata"; }
  std::filesystem::path preferencesFile() const { return appDataDir() / "prefs.sqlite"; }
  std::filesystem::path obscuredKeyFile() const { return appDataDir() / "obscured.key"; }
  std::filesystem::path saveFile() const { return appDataDir() / "savefile.sqlite"; }
  std::filesystem::path keychainFile() const { return dir_ / "keychain.sqlite"; }
  std::filesystem::path deviceSettingsFile() const { return dir_ / "device.json"; }

  // Creates the directories as needed and opens the four stores. Never fails: a store
  // that cannot be opened logs why and reads as empty. The stores keep `log` and must not
  // outlive it. `obscured` names the keys that fail closed (platform/stores/obscured_store.h).
  SqliteStores OpenSqlite(engine::Log& log, const ObscuredStoreOptions& obscured = {}) const;
  Stores OpenStores(engine::Log& log, const ObscuredStoreOptions& obscured = {}) const {
    return OpenSqlite(log, obscured).AsStores();
  }

  // Removes the app data, keeping the keychain and the device settings. Close the
  // profile's stores first (an open store would keep writing into removed files). The
  // game's own "delete local data" clears the stores in place instead.
  bool DeleteAppData(engine::Log& log) const;

 private:
  std::filesystem::path dir_;
};

inline Stores OpenStores(const std::filesystem::path& dir, engine::Log& log, const ObscuredStoreOptions& obscured = {}) {
  return Profile(dir).OpenStores(log, obscured);
}

}  // namespace zt::platform
