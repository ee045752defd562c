// The four local stores of one device, registered together with its runtime.
#pragma once

#include <memory>

#include "platform/stores/keychain.h"
#include "platform/stores/obscured_store.h"
#include "platform/stores/preference_store.h"
#include "platform/stores/save_file_store.h"

namespace zt::platform {

struct Stores {
  std::shared_ptr<PreferenceStore> prefs;
  std::shared_ptr<ObscuredStore> obscured;
  std::shared_ptr<SaveFileStore> saveFile;
  std::shared_ptr<Keychain> keychain;
};

// What restoring a backup and deleting the local data both start with: the preference and
// obscured stores cleared (and that saved), the save file deleted. The keychain stays.
inline void EraseAppData(Stores& stores) {
  stores.prefs->DeleteAll();
  stores.obscured->DeleteAll();
  stores.obscured->Save();
  stores.saveFile->DeleteFile();
}

}  // namespace zt::platform
